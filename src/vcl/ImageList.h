#pragma once
// A list of pictures of one size, each with an optional mask, drawn by index.
#include <cstdint>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
using enum TDrawingStyle;

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // A new size empties the list.
    void SetWidth(int width);
    void SetHeight(int height);
    bool GetMasked() const { return masked_; }
    void SetMasked(bool masked) { masked_ = masked; }
    TDrawingStyle GetDrawingStyle() const { return drawing_style_; }
    void SetDrawingStyle(TDrawingStyle style) { drawing_style_ = style; }
    int GetCount() const { return static_cast<int>(images_.size()); }

    // Appends copies of image and mask, one entry for every Width pixels of the image's width,
    // and returns the index of the first. A mask pixel of exactly white is transparent, every
    // other colour opaque; no mask (or an unmasked list) makes every pixel opaque. An image
    // smaller than the list's size is refused with EInvalidOperation.
    int Add(TBitmap* image, TBitmap* mask);
    void Clear() { images_.clear(); }

    // Draws image `index` with its top-left corner at (x, y): in a masked list only its opaque
    // pixels change the canvas. An index outside the list draws nothing.
    void Draw(TCanvas* canvas, int x, int y, int index);
    // Copies image `index` (without its mask) into the bitmap, sized to the list's size.
    void GetBitmap(int index, TBitmap* image);

private:
    struct Entry {
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> opaque;  // empty: every pixel is opaque
    };

    int width_ = 16;
    int height_ = 16;
    bool masked_ = true;
    TDrawingStyle drawing_style_ = dsNormal;
    std::vector<Entry> images_;
};
