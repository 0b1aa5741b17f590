#pragma once
// Pens, brushes, canvases and bitmaps. A canvas draws on the bitmap selected into its device
// context, with the Windows rules for rectangles and text cells; text is drawn with Qt on the
// same pixels.
#include <QFont>
#include <QImage>
#include <memory>
#include <string>

#include "Classes.h"
#include "Exceptions.h"
#include "Font.h"
#include "Types.h"
#include "WinGdi.h"

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}

enum class TPenStyle { psSolid, psClear };
using enum TPenStyle;

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

class TPen : public TObject {
public:
    TColor GetColor() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TPenStyle GetStyle() const { return style_; }
    void SetStyle(TPenStyle style) { style_ = style; }
    // Outlines are drawn inside the shape's area, Width pixels thick.
    int GetWidth() const { return width_; }
    void SetWidth(int width) { width_ = width < 1 ? 1 : width; }

private:
    TColor color_ = clBlack;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

class TBrush : public TObject {
public:
    TColor GetColor() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TBrushStyle GetStyle() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

class TBitmap;

class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context, with the canvas's picture selected into it.
    HDC GetHandle();

    TPen* Pen() { return &pen_; }
    TBrush* Brush() { return &brush_; }
    TFont* Font() { return &font_; }

    // Covers x1 <= x < x2, y1 <= y < y2: the outermost pixels in the pen colour, the rest in
    // the brush colour. Without a pen the fill stops one pixel short of the right and bottom.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // The brush over the whole rectangle, right and bottom edges excluded, no outline.
    void FillRect(const TRect& rect);
    // The text's cell has its top-left corner at (x, y); with a solid brush the cell is filled
    // with the brush colour first. The text takes the font's colour.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    // A scaled copy through StretchBlt; the context's stretch mode is BLACKONWHITE unless set.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& source_rect);
    void Draw(int x, int y, TBitmap* bitmap);
    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Lets go of the selected pen, brush and font; nothing is drawn.
    void Refresh() {}

    // Tells the canvas that an area was drawn on; every step of the canvas calls it, and code
    // that draws on the handle directly (BitBlt) calls it too. Runs OnChange.
    virtual void Changed(const TRect& area);

    DWORD CopyMode = SRCCOPY;
    TNotifyEvent OnChange;

protected:
    // Called before every step: a subclass puts its picture into the context here.
    virtual void RequireTarget() {}
    // Puts a picture into the context unless it is there already.
    void SelectPicture(HBITMAP picture);
    // Takes the picture out again, so that another context can select it or it can be deleted.
    void ReleasePicture();

private:
    friend class TImageList;  // draws its pictures straight into the target
    GdiBitmap* Target();
    const QFont& DrawingFont();
    void FillArea(GdiBitmap& target, int x1, int y1, int x2, int y2, TColor color);

    HDC dc_;
    HGDIOBJ default_picture_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
    QFont drawing_font_;
    bool font_changed_ = true;
};

class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int GetWidth() const { return handle_ ? handle_->width : 0; }
    int GetHeight() const { return handle_ ? handle_->height : 0; }
    // A new size keeps the picture's top-left part; new pixels are white.
    void SetWidth(int width) { SetSize(width, GetHeight()); }
    void SetHeight(int height) { SetSize(GetWidth(), height); }
    void SetSize(int width, int height);
    bool Empty() const { return handle_ == nullptr; }

    // The picture, released from the bitmap's own canvas so that another context can select
    // it; the bitmap still owns it.
    HBITMAP GetHandle();
    // The bitmap owns the given picture from now on and deletes the one it held.
    void SetHandle(HBITMAP handle);

    TCanvas* Canvas();
    // A BMP file (1, 4, 8, 24 or 32 bits a pixel, uncompressed) from the stream's position.
    void LoadFromStream(TStream& stream);

private:
    friend class TBitmapCanvas;
    HBITMAP handle_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
};

// A copy of a bitmap's pixels, for showing and saving it.
QImage BitmapToQImage(const GdiBitmap* bitmap);

// 0x00BBGGRR <-> the pixels' 0x00RRGGBB; only the lower three bytes of a colour count.
constexpr std::uint32_t ColorToPixel(TColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr TColor PixelToColor(std::uint32_t pixel) {
    return static_cast<TColor>(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
}
