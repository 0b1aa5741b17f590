/*
 * Implements memory device contexts and bitmaps in process memory. A GdiDC holds one selected
 * bitmap and a stretch mode, and each non-stock bitmap points back through selected_in to the one
 * context holding it; SelectObject, DeleteDC and DeleteObject keep that link consistent, so a
 * bitmap is in at most one context and cannot be deleted while selected. Bitmaps come from
 * CreateDIBSection or CreateBitmap, both through NewBitmap's size check. BitBlt and StretchBlt
 * copy between the bitmaps selected into two contexts, reading through SourceView when both are
 * the same bitmap.
 */
#include "WinGdi.h"

#include <algorithm>
#include <cstring>
#include <new>

// The context starts with the shared stock bitmap, and SelectObject only ever replaces it with
// another bitmap, so it is not null after CreateCompatibleDC.
struct GdiDC {
    HBITMAP bitmap;
    int stretch_mode = BLACKONWHITE;
};

namespace {
// Larger requests are refused rather than allocated: no picture this program draws comes near.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

// Made once on first use and never freed; its stock flag makes DeleteObject succeed without
// deleting and stops SelectObject and DeleteDC from setting its selected_in, so any number of
// contexts can hold it.
HBITMAP StockBitmap() {
    static GdiBitmap* stock = [] {
        auto* bitmap = new GdiBitmap(1, 1, false);
        bitmap->stock = true;
        return bitmap;
    }();
    return stock;
}

// Null for a non-positive size, for more than kMaxPixels (at four bytes a pixel, 1 << 26 pixels is
// 256 MiB) or on failed allocation; the product is taken in 64 bits, so 100000 x 100000 cannot
// overflow int before the comparison.
HBITMAP NewBitmap(int width, int height, bool bottom_up) {
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPixels)
        return nullptr;
    try {
        return new GdiBitmap(width, height, bottom_up);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The source rows and columns that one destination pixel takes, for a copy of `source_extent`
// pixels onto `dest_extent`: every source pixel belongs to exactly one destination pixel when
// shrinking; enlarging repeats them.
struct Span {
    int first, last;  // last is one past the end
};

std::vector<Span> Spans(int dest_extent, int source_origin, int source_extent, int mode) {
    std::vector<Span> spans(static_cast<size_t>(dest_extent));
    for (int d = 0; d < dest_extent; ++d) {
        // Integer scaling of the edges: shrinking 5 source pixels to 2 gives spans [0,2) and
        // [2,5); enlarging 2 to 4 gives first 0, 0, 1, 1, with every empty span widened to one
        // pixel below.
        const int first = static_cast<int>(std::int64_t{d} * source_extent / dest_extent);
        int last = static_cast<int>(std::int64_t{d + 1} * source_extent / dest_extent);
        // COLORONCOLOR keeps only the first source pixel of each span, so nothing is combined.
        if (last <= first || mode == COLORONCOLOR)
            last = first + 1;
        spans[static_cast<size_t>(d)] = {source_origin + first, source_origin + last};
    }
    return spans;
}

// A copy of the source area when source and destination are one bitmap, so that an
// overlapping copy reads the pixels as they were before it.
struct SourceView {
    const GdiBitmap* bitmap;
    GdiBitmap copy{1, 1, false};

    SourceView(const GdiBitmap* source, const GdiBitmap* dest) : bitmap(source) {
        if (source == dest) {
            copy = *source;
            // The copy inherited the original's context link; cleared so the copy claims no
            // context. The view must outlive every use of `bitmap`.
            copy.selected_in = nullptr;
            bitmap = &copy;
        }
    }
};
}  // namespace

// Pixels start at 0, so a new bitmap is black.
GdiBitmap::GdiBitmap(int w, int h, bool bottom)
    : width(w), height(h), bottom_up(bottom), pixels(static_cast<size_t>(w) * h, 0) {}

// The caller frees the context with DeleteDC; its bitmap is not freed with it.
HDC CreateCompatibleDC(HDC) {
    auto* dc = new GdiDC{StockBitmap()};
    return dc;
}

// Only the selected bitmap's link is released, so it can be selected elsewhere or deleted
// afterwards.
BOOL DeleteDC(HDC dc) {
    if (!dc)
        return 0;
    if (dc->bitmap && !dc->bitmap->stock)
        dc->bitmap->selected_in = nullptr;
    delete dc;
    return 1;
}

// Selecting the held bitmap again returns it unchanged. A bitmap held by another context is
// refused with nothing changed; otherwise the old bitmap is unlinked and returned so the caller
// can select it back.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto* bitmap = dynamic_cast<GdiBitmap*>(object);
    if (!dc || !bitmap)
        return nullptr;
    if (bitmap == dc->bitmap)
        return bitmap;
    if (!bitmap->stock && bitmap->selected_in)
        return nullptr;
    HBITMAP previous = dc->bitmap;
    if (previous && !previous->stock)
        previous->selected_in = nullptr;
    dc->bitmap = bitmap;
    if (!bitmap->stock)
        bitmap->selected_in = dc;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    if (!dc || type != OBJ_BITMAP)
        return nullptr;
    return dc->bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first so that every failing call leaves *bits null.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // INT32_MIN is refused because negating it overflows. A biHeight of -100 gives 100 top-down
    // rows; +100 gives bottom-up rows, where Row(0) is memory row 99.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
        header.biBitCount != 32 || header.biCompression != BI_RGB || header.biHeight == 0 ||
        header.biHeight == INT32_MIN) {
        return nullptr;
    }
    const bool bottom_up = header.biHeight > 0;
    HBITMAP bitmap =
        NewBitmap(header.biWidth, bottom_up ? header.biHeight : -header.biHeight, bottom_up);
    if (!bitmap)
        return nullptr;
    bitmap->dib = true;
    if (bits)
        *bits = bitmap->pixels.data();
    return bitmap;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32))
        return nullptr;
    HBITMAP bitmap = NewBitmap(width, height, false);
    if (!bitmap || !bits)
        return bitmap;
    const auto* bytes = static_cast<const BYTE*>(bits);
    if (bits_per_pixel == 32) {
        for (int y = 0; y < height; ++y) {
            std::uint32_t* row = bitmap->Row(y);
            // 32-bit source rows are tightly packed, width * 4 bytes each; masking the top byte
            // keeps the 0x00RRGGBB form.
            std::memcpy(row, bytes + static_cast<size_t>(y) * width * 4, size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                row[x] &= 0xFFFFFF;
        }
        return bitmap;
    }
    // 1-bit rows round up to whole 16-bit words: width 20 gives 2 words, 4 bytes a row. Bit 7 of a
    // byte is its leftmost pixel, and a set bit becomes white.
    const size_t stride = static_cast<size_t>((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const BYTE* source = bytes + y * stride;
        std::uint32_t* row = bitmap->Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = (source[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0u;
    }
    return bitmap;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    auto* bitmap = dynamic_cast<GdiBitmap*>(object);
    if (!bitmap)
        return 0;
    if (!buffer)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    // Rows carry no padding, so a row is exactly width * 4 bytes.
    info.bmWidthBytes = bitmap->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    info.bmBits = bitmap->dib ? bitmap->pixels.data() : nullptr;
    std::memcpy(buffer, &info, sizeof info);
    return sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ object) {
    auto* bitmap = dynamic_cast<GdiBitmap*>(object);
    if (!bitmap)
        return 0;
    if (bitmap->stock)
        return 1;
    // A selected bitmap must first be selected out, or its context deleted.
    if (bitmap->selected_in)
        return 0;
    delete bitmap;
    return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop) {
    if (!dest || !dest->bitmap)
        return 0;
    GdiBitmap& target = *dest->bitmap;
    if (rop == BLACKNESS || rop == WHITENESS) {
        const std::uint32_t fill = rop == WHITENESS ? 0xFFFFFFu : 0u;
        // std::max(left, right) keeps the fill range from reversing when the rectangle lies wholly
        // off one side: x = -5, width 3 gives [0, 0).
        const int left = std::max(x, 0), right = std::min(x + width, target.width);
        for (int row = std::max(y, 0); row < std::min(y + height, target.height); ++row)
            std::fill(target.Row(row) + left, target.Row(row) + std::max(left, right), fill);
        return 1;
    }
    if (rop != SRCCOPY || !source || !source->bitmap)
        return 0;
    const SourceView view(source->bitmap, &target);
    const GdiBitmap& from = *view.bitmap;
    // Clip the rectangle against both bitmaps, moving both origins together.
    int dx = x, dy = y, sx = source_x, sy = source_y, w = width, h = height;
    // Both origins move by the larger overshoot so they stay paired: d = -3, s = 2, extent 10,
    // limits 8 and 20 give d 0, s 5, extent min(7, 8, 15) = 7.
    auto clip = [](int& d, int& s, int& extent, int dest_limit, int source_limit) {
        const int shift = std::max({0, -d, -s});
        d += shift;
        s += shift;
        extent -= shift;
        extent = std::min({extent, dest_limit - d, source_limit - s});
    };
    clip(dx, sx, w, target.width, from.width);
    clip(dy, sy, h, target.height, from.height);
    // Nothing left after clipping still counts as success.
    if (w <= 0 || h <= 0)
        return 1;
    for (int row = 0; row < h; ++row)
        std::memcpy(target.Row(dy + row) + dx, from.Row(sy + row) + sx, size_t(w) * 4);
    return 1;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    if (!dest || !dest->bitmap || !source || !source->bitmap || rop != SRCCOPY)
        return 0;
    // Negative sizes (mirroring) are refused.
    if (width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0)
        return 0;
    // Equal sizes go to BitBlt, which clips the whole rectangle at once; scaled copies below clip
    // each destination pixel, and a pixel whose span falls wholly outside the source keeps its old
    // value.
    if (width == source_width && height == source_height)
        return BitBlt(dest, x, y, width, height, source, source_x, source_y, rop);
    GdiBitmap& target = *dest->bitmap;
    const SourceView view(source->bitmap, &target);
    const GdiBitmap& from = *view.bitmap;
    const int mode = dest->stretch_mode;
    const std::vector<Span> columns = Spans(width, source_x, source_width, mode);
    const std::vector<Span> rows = Spans(height, source_y, source_height, mode);
    for (int dy = 0; dy < height; ++dy) {
        if (y + dy < 0 || y + dy >= target.height)
            continue;
        const Span rs = rows[static_cast<size_t>(dy)];
        const int row_first = std::max(rs.first, 0), row_last = std::min(rs.last, from.height);
        if (row_first >= row_last)
            continue;
        std::uint32_t* out = target.Row(y + dy);
        for (int dx = 0; dx < width; ++dx) {
            if (x + dx < 0 || x + dx >= target.width)
                continue;
            const Span cs = columns[static_cast<size_t>(dx)];
            const int col_first = std::max(cs.first, 0), col_last = std::min(cs.last, from.width);
            if (col_first >= col_last)
                continue;
            // Seeded with the span's first pixel, so a one-pixel span yields that pixel;
            // BLACKONWHITE shrinking 0xFFFFFF and 0x000000 into one pixel gives 0x000000,
            // WHITEONBLACK 0xFFFFFF.
            std::uint32_t value = from.Row(row_first)[col_first];
            for (int sy = row_first; sy < row_last; ++sy) {
                const std::uint32_t* in = from.Row(sy);
                for (int sx = col_first; sx < col_last; ++sx)
                    value = mode == WHITEONBLACK ? (value | in[sx]) : (value & in[sx]);
            }
            out[x + dx] = value;
        }
    }
    return 1;
}

int SetStretchBltMode(HDC dc, int mode) {
    // An out-of-range mode keeps the old one; as a held mode is never 0, a return of 0 means
    // failure.
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR)
        return 0;
    const int previous = dc->stretch_mode;
    dc->stretch_mode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) {
    return dc ? dc->stretch_mode : 0;
}
