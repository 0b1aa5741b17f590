#pragma once
// Bitmaps and memory device contexts with the Windows calling conventions. Every bitmap holds
// 32-bit pixels 0x00RRGGBB (blue in the lowest byte, top byte 0); the class library's bitmaps
// and canvases draw on these same objects.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WinTypes.h"

struct GdiDC;

// Base of every object that SelectObject and DeleteObject accept.
struct GdiObject {
    virtual ~GdiObject() = default;

protected:
    GdiObject() = default;
};

struct GdiBitmap final : GdiObject {
    GdiBitmap(int width, int height, bool bottom_up);

    // Row y counted from the top, whatever order the rows are kept in memory.
    std::uint32_t* Row(int y) {
        return pixels.data() + MemoryRow(y) * static_cast<std::size_t>(width);
    }
    const std::uint32_t* Row(int y) const {
        return pixels.data() + MemoryRow(y) * static_cast<std::size_t>(width);
    }

    int width;
    int height;
    bool bottom_up;      // a DIB section with a positive height keeps its bottom row first
    bool dib = false;    // made by CreateDIBSection: GetObjectA reports its bits
    bool stock = false;  // the default bitmap of a new device context: shared, never deleted
    std::vector<std::uint32_t> pixels;
    GdiDC* selected_in = nullptr;

private:
    std::size_t MemoryRow(int y) const {
        return static_cast<std::size_t>(bottom_up ? height - 1 - y : y);
    }
};

using HGDIOBJ = GdiObject*;
using HBITMAP = GdiBitmap*;
using HDC = GdiDC*;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT OBJ_BITMAP = 7;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;

// A memory device context; `reference` is ignored (every context is compatible with the screen).
// A new context holds a shared 1 x 1 default bitmap.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);

// Selects a bitmap into a context and returns the one it held; fails (null) when the bitmap is
// selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Only 32 bits a pixel; a negative height gives top-down rows. `bits` receives the pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// 1 or 32 bits a pixel, rows of `bits` padded to 16 bits; without bits the bitmap is black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);

// Fills a BITMAP; with no buffer returns the size it needs. 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// Fails for a bitmap that is selected into a context.
BOOL DeleteObject(HGDIOBJ object);

// SRCCOPY, BLACKNESS and WHITENESS, clipped to both bitmaps.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop);

// SRCCOPY, scaled. Shrinking combines the dropped pixels into the kept ones as the context's
// stretch mode says (BLACKONWHITE: AND, WHITEONBLACK: OR, COLORONCOLOR: dropped).
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
