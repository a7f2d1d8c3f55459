#!/usr/bin/env python3
"""Writes the tool's pictures: small 24-bit BMP drawings and the application icon.

The top-left pixel of every picture is the background colour, which the dialogs draw as
transparent. Run from this folder; the outputs are committed."""
import struct

BACK = (255, 0, 255)      # magenta: never part of a drawing
PAPER = (255, 255, 255)
LINE = (0, 0, 0)
LABEL = (255, 236, 160)
MARK = (40, 40, 40)
ARROW = (0, 90, 200)


def canvas(w, h):
    return [[BACK] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, fill=None, edge=LINE):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = x in (x0, x1) or y in (y0, y1)
            if border and edge is not None:
                img[y][x] = edge
            elif fill is not None:
                img[y][x] = fill


def hline(img, x0, x1, y, c=ARROW):
    for x in range(x0, x1 + 1):
        img[y][x] = c


def vline(img, x, y0, y1, c=ARROW):
    for y in range(y0, y1 + 1):
        img[y][x] = c


def write_bmp(name, img):
    h, w = len(img), len(img[0])
    rows = b''
    for y in range(h - 1, -1, -1):
        row = b''.join(bytes((b, g, r)) for (r, g, b) in img[y])
        rows += row + b'\0' * ((4 - len(row) % 4) % 4)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(name, 'wb') as f:
        f.write(header + info + rows)


def strip(labels=True, marks=False):
    """A vertical strip of media: labels on a liner, marks on its back, or plain tape."""
    img = canvas(60, 100)
    rect(img, 10, 0, 49, 99, fill=PAPER)
    if labels:
        for top in (4, 37, 70):
            rect(img, 14, top, 45, top + 26, fill=LABEL)
    if marks:
        for top in (20, 60):
            rect(img, 46, top, 49, top + 5, fill=MARK, edge=MARK)
    return img


def dimension(vertical_from, vertical_to, negative=False):
    """An arrow picture for lengths A and B; a negative length B points the other way."""
    img = canvas(30, 100)
    vline(img, 15, vertical_from, vertical_to)
    tip = vertical_from if negative else vertical_to
    step = 1 if negative else -1
    for i in range(5):
        hline(img, 15 - i, 15 + i, tip + step * i)
    hline(img, 8, 22, vertical_from)
    hline(img, 8, 22, vertical_to)
    return img


def head():
    """The print head above the media, the frame of every media picture."""
    img = canvas(100, 24)
    rect(img, 4, 4, 95, 19, fill=(200, 200, 200))
    hline(img, 10, 89, 16, LINE)
    return img


def advanced():
    """The offsets of the print area on a label, for the advanced settings."""
    img = canvas(120, 90)
    rect(img, 10, 10, 109, 79, fill=LABEL)
    rect(img, 30, 28, 95, 70, fill=PAPER, edge=ARROW)
    hline(img, 10, 30, 49)
    vline(img, 62, 10, 28)
    return img


def write_icon(name):
    images = []
    for size in (32, 16):
        img = [[(0, 0, 0, 0)] * size for _ in range(size)]
        m = size // 8
        for y in range(m, size - m):
            for x in range(m + size // 8, size - m - size // 8):
                edge = y in (m, size - m - 1) or x in (m + size // 8, size - m - size // 8 - 1)
                img[y][x] = (0, 0, 0, 255) if edge else (255, 255, 255, 255)
        for y in range(size // 4, size - size // 4, max(2, size // 8)):
            for x in range(m + size // 8 + 2, size - m - size // 8 - 2):
                img[y][x] = (0, 90, 200, 255)
        xor = b''.join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
        stride = ((size + 31) // 32) * 4
        andmask = b''
        for row in reversed(img):
            bits = 0
            line = b''
            for x, (_, _, _, a) in enumerate(row):
                bits = (bits << 1) | (1 if a == 0 else 0)
                if x % 8 == 7:
                    line += bytes((bits,))
                    bits = 0
            andmask += line + b'\0' * (stride - len(line))
        info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        images.append((size, info + xor + andmask))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(name, 'wb') as f:
        f.write(out)


write_bmp('head.bmp', head())                                   # 130
write_bmp('labels.bmp', strip(labels=True))                     # 131
write_bmp('tape.bmp', strip(labels=False))                      # 132
write_bmp('marks.bmp', strip(labels=False, marks=True))         # 144
write_bmp('length_a.bmp', dimension(20, 80))                    # 143
write_bmp('length_b.bmp', dimension(30, 70))                    # 147
write_bmp('length_b_marks.bmp', dimension(30, 70, True))        # 148
write_bmp('length_b_negative.bmp', dimension(20, 60, True))     # 149
write_bmp('advanced.bmp', advanced())                           # 140
write_icon('papertool.ico')                                     # 128
