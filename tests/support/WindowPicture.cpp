/*
 * Captures a window's pixels from the screen into a top-down RGB Picture and saves them as a PNG.
 * The whole encoder is in this file. EncodePng filters each row, Deflate packs the result into a
 * single zlib block with the fixed Huffman codes, and PutChunk frames each part with its length
 * and CRC-32. SavePictureIfAsked writes a file only when an environment variable names a folder.
 */
#include "WindowPicture.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Bits into bytes, lowest bit first, as deflate packs them.
class BitWriter {
public:
    // Value bits go lowest first into the current byte, starting at its lowest free bit: Bits(1,1)
    // then Bits(1,2) make the byte 3.
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            m_byte |= static_cast<uint8_t>(((value >> i) & 1u) << m_used);
            if (++m_used == 8)
                Flush();
        }
    }
    // A Huffman code goes out with its first bit highest.
    void Code(uint32_t code, int length)
    {
        // Code 110 of length 3 reverses to 011, so the stream gets 1, 1, 0.
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    std::vector<uint8_t> Finish()
    {
        // A partial last byte is padded with zero high bits, and the buffer is moved out.
        if (m_used > 0)
            Flush();
        return std::move(m_bytes);
    }

private:
    void Flush()
    {
        m_bytes.push_back(m_byte);
        m_byte = 0;
        m_used = 0;
    }
    std::vector<uint8_t> m_bytes;
    uint8_t m_byte = 0;
    int m_used = 0;
};

// The fixed Huffman code of a literal or length symbol (0 to 287).
void WriteSymbol(BitWriter& out, uint32_t symbol)
{
    // Fixed codes: 0 to 143 take 8 bits from 00110000, 144 to 255 take 9 bits from 110010000, 256
    // to 279 take 7 bits from 0, and 280 to 287 take 8 bits from 11000000. For example, 'A' (65)
    // becomes 0x71 in 8 bits.
    if (symbol < 144)
        out.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        out.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        out.Code(symbol - 256, 7);
    else
        out.Code(0xC0 + symbol - 280, 8);
}

// The smallest value a symbol or code covers, and the number of extra bits that follow it.
struct Range {
    uint32_t base;
    int extra;
};

// Lengths 3 to 258 (symbols 257 to 285) and distances 1 to 32768 (codes 0 to 29).
constexpr std::array<Range, 29> kLengths = {{{3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},
                                             {9, 0},   {10, 0},  {11, 1},  {13, 1},  {15, 1},  {17, 1},
                                             {19, 2},  {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},
                                             {51, 3},  {59, 3},  {67, 4},  {83, 4},  {99, 4},  {115, 4},
                                             {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}}};
constexpr std::array<Range, 30> kDistances = {
    {{1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},     {13, 2},
     {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},    {129, 6},   {193, 6},
     {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},  {1537, 9},  {2049, 10}, {3073, 10},
     {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13}}};

template <size_t N>
size_t RangeIndex(const std::array<Range, N>& ranges, uint32_t value)
{
    // Finds the last entry whose base is at most the value. Length 12 lands on {11, 1} at index 8,
    // which gives symbol 265 with one extra bit of value 1.
    size_t i = N - 1;
    while (ranges[i].base > value)
        --i;
    return i;
}

// A zlib stream: one deflate block with the fixed codes, matches found through a hash of the next
// three bytes (a bounded search, so the work stays linear), and the Adler-32 sum.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    constexpr size_t kWindow = 32768;
    constexpr size_t kMaxMatch = 258;
    constexpr int kTries = 32;
    constexpr size_t kHashSize = 1 << 15;
    // head holds the latest position for each hash, and previous links each position to the older
    // one with the same hash.
    std::vector<int64_t> head(kHashSize, -1);
    std::vector<int64_t> previous(data.size(), -1);
    // The hash needs three bytes, so every caller checks at + 2 < size.
    auto hash = [&](size_t at) {
        return ((static_cast<size_t>(data[at]) << 10) ^ (static_cast<size_t>(data[at + 1]) << 5) ^ data[at + 2]) &
               (kHashSize - 1);
    };
    auto insert = [&](size_t at) {
        if (at + 2 < data.size()) {
            const size_t h = hash(at);
            previous[at] = head[h];
            head[h] = static_cast<int64_t>(at);
        }
    };

    BitWriter out;
    out.Bits(1, 1);  // the last block
    // The block type 01 is written as the 2-bit value 1, low bit first.
    out.Bits(1, 2);  // fixed codes
    size_t at = 0;
    while (at < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (at + 2 < data.size()) {
            int64_t candidate = head[hash(at)];
            for (int tries = 0; candidate >= 0 && tries < kTries; ++tries) {
                const auto from = static_cast<size_t>(candidate);
                // Chain positions only get older, so once one is out of the window, all the rest
                // are too.
                if (at - from > kWindow)
                    break;
                // A match may run into the bytes it copies, which deflate allows; it is capped at
                // 258 and at the end of the data.
                const size_t limit = std::min(kMaxMatch, data.size() - at);
                size_t length = 0;
                while (length < limit && data[from + length] == data[at + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = at - from;
                    if (length == limit)
                        break;
                }
                candidate = previous[from];
            }
        }
        // Matches shorter than three cannot be coded, so a literal is written instead.
        if (bestLength >= 3) {
            const size_t l = RangeIndex(kLengths, static_cast<uint32_t>(bestLength));
            WriteSymbol(out, static_cast<uint32_t>(257 + l));
            out.Bits(static_cast<uint32_t>(bestLength) - kLengths[l].base, kLengths[l].extra);
            const size_t d = RangeIndex(kDistances, static_cast<uint32_t>(bestDistance));
            // Distance codes are fixed 5-bit codes: distance 100 is code 13 (base 97) with the
            // extra value 3 in 5 bits.
            out.Code(static_cast<uint32_t>(d), 5);
            out.Bits(static_cast<uint32_t>(bestDistance) - kDistances[d].base, kDistances[d].extra);
            // Every covered position is hashed, so later matches can start inside this one.
            for (size_t i = 0; i < bestLength; ++i)
                insert(at + i);
            at += bestLength;
        } else {
            WriteSymbol(out, data[at]);
            insert(at);
            ++at;
        }
    }
    WriteSymbol(out, 256);

    // Adler-32 over the uncompressed data: "a" gives a = 98 and b = 98, so the sum is 0x00620062,
    // stored high byte first.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // Deflate with a 32K window and no preset dictionary; 0x7801 is a multiple of 31, as the
    // header check requires.
    std::vector<uint8_t> stream = {0x78, 0x01};
    const std::vector<uint8_t> block = out.Finish();
    stream.insert(stream.end(), block.begin(), block.end());
    const uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<uint8_t>(adler >> shift));
    return stream;
}

// The reflected CRC-32 used by PNG, computed bytewise from a table; the caller inverts the result,
// and passing a running crc lets calls be chained.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts after the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

// Copies from the screen, so anything covering the window is captured too; hence the window is
// brought to the front and repainted first. The result is an empty picture if the handle is not a
// window or the window has no area.
Picture CaptureWindow(HWND window)
{
    Picture picture;
    if (!IsWindow(window))
        return picture;
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    // Wine hands what a window drew to the display while the thread waits for messages.
    for (int i = 0; i < 8; ++i)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so row 0 is the window's top.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        // A 24-bit DIB row is padded to 4 bytes: width 5 needs 15 bytes and takes 16.
        const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
        picture.width = w;
        picture.height = h;
        picture.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(bits) + stride * static_cast<size_t>(y);
            uint8_t* to = picture.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
            for (int x = 0; x < w; ++x) {
                // The DIB stores blue, green, red; the picture stores red, green, blue.
                to[x * 3] = row[x * 3 + 2];
                to[x * 3 + 1] = row[x * 3 + 1];
                to[x * 3 + 2] = row[x * 3];
            }
        }
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

std::vector<uint8_t> EncodePng(const Picture& picture)
{
    // Each row with the filter that leaves the smallest differences: none, left or above.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    std::vector<uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * static_cast<size_t>(picture.height));
    std::vector<uint8_t> candidate(rowBytes);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.rgb.data() + static_cast<size_t>(y) * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        uint8_t bestFilter = 0;
        uint64_t bestCost = UINT64_MAX;
        std::vector<uint8_t> best;
        // The cost is the sum of each byte's size read as signed. Left means the same channel one
        // pixel back, and on the first row the above filter equals none. Ties keep the earlier
        // filter. For a row of grey 128 pixels, none costs 128 per byte, while left costs 128 only
        // on the first pixel's bytes, so left wins.
        for (uint8_t filter : {0, 1, 2}) {
            uint64_t cost = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                const uint8_t left = i >= 3 ? row[i - 3] : 0;
                const uint8_t up = above ? above[i] : 0;
                const uint8_t value = static_cast<uint8_t>(row[i] - (filter == 1 ? left : filter == 2 ? up : 0));
                candidate[i] = value;
                cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(value)));
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best = candidate;
            }
        }
        filtered.push_back(bestFilter);
        filtered.insert(filtered.end(), best.begin(), best.end());
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(picture.width));
    PutBigEndian(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits per channel, RGB, no interlace
    // IHDR holds width and height high byte first, then depth, colour type, compression, filter
    // and interlace.
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", Deflate(filtered));
    PutChunk(png, "IEND", {});
    return png;
}

// Returns false when nothing was captured, the file cannot be created, or not every byte was
// written; an existing file is replaced.
bool SaveWindowPicture(HWND window, const std::wstring& path)
{
    const Picture picture = CaptureWindow(window);
    if (picture.rgb.empty())
        return false;
    const std::vector<uint8_t> png = EncodePng(picture);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
                    written == png.size();
    CloseHandle(file);
    return ok;
}

void SavePictureIfAsked(HWND window, const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"LABELSUITE_PICTURES", folder, MAX_PATH);
    // A result of 0 means the variable is unset or empty, and MAX_PATH or more means it did not
    // fit the buffer; either way nothing is saved.
    if (length == 0 || length >= MAX_PATH)
        return;
    SaveWindowPicture(window, std::wstring(folder) + L"\\" + name);
}
