#!/usr/bin/env python3
"""Writes the installer's pictures: 24-bit BMP drawings, the header band and the icon.

Run from this folder; the outputs are committed."""
import math
import struct

WHITE = (255, 255, 255)
INK = (40, 48, 60)
BODY = (200, 206, 214)
PAPER = (255, 250, 225)
ACCENT = (0, 110, 190)
RED = (200, 40, 40)
SCREEN = (120, 170, 220)
TOP = (255, 255, 255)      # header gradient, top row
BOTTOM = (196, 220, 242)   # header gradient, bottom row
RULE = (0, 110, 190)       # header line under the band


def canvas(w, h, c=WHITE):
    return [[c] * w for _ in range(h)]


def put(img, x, y, c):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = c


def rect(img, x0, y0, x1, y1, fill=None, edge=INK):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = x in (x0, x1) or y in (y0, y1)
            if border and edge is not None:
                put(img, x, y, edge)
            elif fill is not None:
                put(img, x, y, fill)


def line(img, x0, y0, x1, y1, c=INK, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        for dx in range(width):
            for dy in range(width):
                put(img, x + dx, y + dy, c)


def arc(img, cx, cy, r, a0, a1, c=ACCENT, width=2):
    for i in range(int(r * (a1 - a0) / 2) + 8):
        a = math.radians(a0 + (a1 - a0) * i / (int(r * (a1 - a0) / 2) + 7))
        for w in range(width):
            put(img, round(cx + (r + w) * math.cos(a)), round(cy - (r + w) * math.sin(a)), c)


def gradient(y, h):
    t = y / (h - 1)
    return tuple(round(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3))


def printer(img, x, y, w, h):
    """A label printer seen from the front: body, paper slot and a label coming out on top."""
    rect(img, x + w // 4, y, x + 3 * w // 4, y + h // 3, fill=PAPER)
    rect(img, x, y + h // 3, x + w, y + h, fill=BODY)
    line(img, x + w // 5, y + h // 3 + 3, x + 4 * w // 5, y + h // 3 + 3)
    rect(img, x + w - 7, y + h - 6, x + w - 4, y + h - 4, fill=ACCENT, edge=ACCENT)


def computer(img, x, y, w, h):
    rect(img, x, y, x + w, y + 2 * h // 3, fill=SCREEN)
    rect(img, x + w // 2 - 2, y + 2 * h // 3, x + w // 2 + 2, y + h - 3, fill=BODY)
    rect(img, x + w // 4, y + h - 3, x + 3 * w // 4, y + h, fill=BODY)


def bluetooth(img, cx, cy, s, c=ACCENT):
    """The runic B: a vertical stroke with two arrow heads to its right."""
    line(img, cx, cy - s, cx, cy + s, c, 2)
    line(img, cx, cy - s, cx + s // 2, cy - s // 2, c, 2)
    line(img, cx + s // 2, cy - s // 2, cx - s // 2, cy + s // 2, c, 2)
    line(img, cx, cy + s, cx + s // 2, cy + s // 2, c, 2)
    line(img, cx + s // 2, cy + s // 2, cx - s // 2, cy - s // 2, c, 2)


def waves(img, cx, cy, c=ACCENT):
    for r in (5, 10, 15):
        arc(img, cx, cy, r, 45, 135, c)
    rect(img, cx - 1, cy - 1, cx + 1, cy + 1, fill=c, edge=c)


def connection(kind):
    img = canvas(126, 48)
    computer(img, 6, 8, 34, 32)
    printer(img, 84, 6, 36, 36)
    if kind == 'usb':
        line(img, 42, 30, 82, 30, INK, 2)
        rect(img, 56, 25, 68, 35, fill=ACCENT, edge=INK)
    elif kind == 'lan':
        line(img, 42, 30, 82, 30, ACCENT, 3)
        rect(img, 58, 24, 66, 36, fill=BODY, edge=INK)
    elif kind == 'wireless':
        waves(img, 62, 36)
    elif kind == 'bluetooth':
        bluetooth(img, 62, 24, 12)
    return img


def usb_cable():
    img = canvas(121, 201)
    printer(img, 20, 120, 80, 70)
    line(img, 60, 20, 60, 145, INK, 3)
    rect(img, 52, 6, 69, 24, fill=ACCENT, edge=INK)
    rect(img, 56, 0, 65, 6, fill=BODY, edge=INK)
    return img


def no_device():
    img = canvas(45, 53)
    printer(img, 4, 18, 36, 32)
    line(img, 14, 2, 30, 16, RED, 3)
    line(img, 30, 2, 14, 16, RED, 3)
    return img


def bluetooth_pairing():
    img = canvas(107, 122)
    computer(img, 10, 6, 50, 44)
    printer(img, 40, 70, 60, 48)
    bluetooth(img, 82, 30, 14)
    return img


def wifi_off():
    img = canvas(128, 99)
    printer(img, 10, 30, 70, 64)
    waves(img, 104, 30)
    line(img, 88, 6, 120, 38, RED, 3)
    return img


def wifi_off_menu():
    """A front-panel display with its menu open: the wireless item chosen and switched off."""
    img = canvas(164, 56)
    rect(img, 2, 2, 161, 53, fill=(60, 70, 80))
    rect(img, 8, 8, 155, 47, fill=(190, 220, 170), edge=INK)
    for row, top in enumerate((12, 24, 36)):
        fill = ACCENT if row == 1 else INK
        rect(img, 14, top, 90, top + 6, fill=fill, edge=fill)
    rect(img, 110, 24, 146, 31, fill=WHITE, edge=INK)
    rect(img, 111, 25, 127, 30, fill=RED, edge=RED)
    return img


def header_band():
    img = canvas(1, 54)
    for y in range(54):
        img[y][0] = gradient(y, 54)
    img[52][0] = img[53][0] = RULE
    return img


def header_logo():
    img = canvas(162, 54)
    for y in range(54):
        for x in range(162):
            img[y][x] = gradient(y, 54)
        if y >= 52:
            img[y] = [RULE] * 162
    printer(img, 104, 8, 44, 38)
    for i, top in enumerate((12, 22, 32)):
        rect(img, 14 + 8 * i, top, 90, top + 5, fill=ACCENT if i == 0 else BODY, edge=None)
    return img


def bmp_bytes(img, with_file_header=True):
    h, w = len(img), len(img[0])
    rows = b''
    for y in range(h - 1, -1, -1):
        row = b''.join(bytes((b, g, r)) for (r, g, b) in img[y])
        rows += row + b'\0' * ((4 - len(row) % 4) % 4)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
    return header + info + rows


def write_bmp(name, img):
    with open(name, 'wb') as f:
        f.write(bmp_bytes(img))


def icon_image(size):
    """A 32-bit icon entry: the printer on a transparent background, with its AND mask."""
    img = canvas(size, size, None)
    drawing = canvas(size, size, WHITE)
    printer(drawing, 1, 1, size - 3, size - 3)
    for y in range(size):
        for x in range(size):
            inside = (drawing[y][x] != WHITE) or (size // 4 + 1 <= x <= 3 * size // 4 - 1 and
                                                   1 <= y <= (size - 3) // 3 + 1)
            img[y][x] = drawing[y][x] if inside else None
    pixels = b''
    mask = b''
    stride = ((size + 31) // 32) * 4
    for y in range(size - 1, -1, -1):
        bits = 0
        row = b''
        for x in range(size):
            c = img[y][x]
            if c is None:
                row += b'\0\0\0\0'
                bits |= 1 << (size - 1 - x) if size <= 32 else 0
            else:
                row += bytes((c[2], c[1], c[0], 255))
        pixels += row
        mask += bits.to_bytes((size + 7) // 8, 'big').ljust(stride, b'\0')
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + pixels + mask


def write_icon(name, sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(name, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    for kind in ('usb', 'lan', 'wireless', 'bluetooth'):
        write_bmp(f'connect_{kind}.bmp', connection(kind))
    write_bmp('usb_cable.bmp', usb_cable())
    write_bmp('no_device.bmp', no_device())
    write_bmp('bluetooth_pairing.bmp', bluetooth_pairing())
    write_bmp('wifi_off.bmp', wifi_off())
    write_bmp('wifi_off_menu.bmp', wifi_off_menu())
    write_bmp('header_band.bmp', header_band())
    write_bmp('header_logo.bmp', header_logo())
    write_icon('installer.ico', (16, 32))
