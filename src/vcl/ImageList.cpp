/*
 * Stores pictures as fixed-size blocks of 32-bit pixels cut from bitmaps, each with an optional
 * per-pixel opacity array. Add slices a strip into entries. Draw copies one entry into a canvas's
 * target, clipped to it and masked. GetBitmap copies one entry out without its mask. Changing
 * Width or Height clears every entry, since stored entries keep the old size.
 */
#include "ImageList.h"

#include <algorithm>
#include <cstring>

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

void TImageList::SetWidth(int width) {
    if (width == width_)
        return;
    width_ = std::max(width, 1);
    Clear();
}

void TImageList::SetHeight(int height) {
    if (height == height_)
        return;
    height_ = std::max(height, 1);
    Clear();
}

int TImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image || image->GetWidth() < width_ || image->GetHeight() < height_)
        throw EInvalidOperation("Invalid image size");
    const GdiBitmap* pixels = image->GetHandle();
    const GdiBitmap* mask_pixels = masked_ && mask ? mask->GetHandle() : nullptr;
    const int first = GetCount();
    // A strip 40 pixels wide with Width 16 gives entries at left 0 and 16. At 32 the next block
    // would end at 48, past 40, so the loop stops and the last 8 columns are dropped. Only the top
    // Height rows of the image are copied.
    for (int left = 0; left + width_ <= pixels->width; left += width_) {
        Entry entry;
        entry.pixels.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            std::memcpy(entry.pixels.data() + static_cast<size_t>(y) * width_,
                        pixels->Row(y) + left, static_cast<size_t>(width_) * 4);
        }
        if (mask_pixels) {
            // Mask pixels beyond the mask's picture are transparent.
            entry.opaque.assign(entry.pixels.size(), 0);
            for (int y = 0; y < std::min(height_, mask_pixels->height); ++y) {
                // Mask pixels are read at the same offsets as the image block.
                for (int x = 0; x < width_ && left + x < mask_pixels->width; ++x) {
                    entry.opaque[static_cast<size_t>(y) * width_ + x] =
                        mask_pixels->Row(y)[left + x] != 0xFFFFFFu;
                }
            }
        }
        images_.push_back(std::move(entry));
    }
    return first;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) {
    if (!canvas || index < 0 || index >= GetCount())
        return;
    GdiBitmap* target = canvas->Target();
    if (!target)
        return;
    const Entry& entry = images_[static_cast<size_t>(index)];
    // Clips to the target. With x = -5, Width 16 and a target 100 wide, left is 5 and right is 16,
    // so columns 5 to 15 land at target columns 0 to 10.
    const int left = std::max(0, -x), right = std::min(width_, target->width - x);
    for (int row = std::max(0, -y); row < height_ && y + row < target->height; ++row) {
        const size_t base = static_cast<size_t>(row) * width_;
        std::uint32_t* out = target->Row(y + row);
        for (int col = left; col < right; ++col) {
            if (entry.opaque.empty() || entry.opaque[base + col])
                out[x + col] = entry.pixels[base + col];
        }
    }
    // The reported area is the whole block, not the clipped part.
    canvas->Changed(Rect(x, y, x + width_, y + height_));
}

void TImageList::GetBitmap(int index, TBitmap* image) {
    if (!image || index < 0 || index >= GetCount())
        return;
    image->SetSize(width_, height_);
    GdiBitmap* target = image->GetHandle();
    const Entry& entry = images_[static_cast<size_t>(index)];
    for (int y = 0; y < height_; ++y) {
        std::memcpy(target->Row(y), entry.pixels.data() + static_cast<size_t>(y) * width_,
                    static_cast<size_t>(width_) * 4);
    }
}
