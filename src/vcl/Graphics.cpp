/*
 * Draws straight onto the pixels of the 32-bit picture that a canvas's device context currently
 * selects. Before each operation, subclasses select the right picture through RequireTarget, and
 * every drawn rectangle is reported through Changed. TBitmap owns one picture, hands out a canvas
 * that selects it again, resizes it while keeping the overlapping pixels, and reads uncompressed
 * BMP data into it. Text goes through Qt: DrawingFont caches a Qt font and rebuilds it only after
 * the TFont has changed.
 */
#include "Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QtText.h"

// ---- TCanvas ----

TCanvas::TCanvas()
    : dc_(CreateCompatibleDC(nullptr)), default_picture_(GetCurrentObject(dc_, OBJ_BITMAP)) {
    // Any change to the font makes the next DrawingFont build the Qt font again.
    font_.OnChange = [this] { font_changed_ = true; };
}

void TCanvas::SelectPicture(HBITMAP picture) {
    // A null picture keeps the current selection, and a picture that is already selected is not
    // selected again.
    if (picture && GetCurrentObject(dc_, OBJ_BITMAP) != picture)
        SelectObject(dc_, picture);
}

void TCanvas::ReleasePicture() {
    // Once the context's starting picture is back, the caller's picture can be deleted or selected
    // elsewhere.
    SelectObject(dc_, default_picture_);
}

TCanvas::~TCanvas() {
    DeleteDC(dc_);
}

HDC TCanvas::GetHandle() {
    RequireTarget();
    return dc_;
}

GdiBitmap* TCanvas::Target() {
    RequireTarget();
    // Every drawing method returns without drawing when this gives null.
    auto* bitmap = static_cast<GdiBitmap*>(GetCurrentObject(dc_, OBJ_BITMAP));
    // The shared default bitmap of an empty context is never drawn on.
    return bitmap && !bitmap->stock ? bitmap : nullptr;
}

void TCanvas::Changed(const TRect&) {
    if (OnChange)
        OnChange(this);
}

// Fills the half-open range [x1,x2) x [y1,y2), clipped to the picture; an empty or inverted range
// fills nothing. The colour passes through ColorToRGB first, so system colours are resolved before
// they become a pixel.
void TCanvas::FillArea(GdiBitmap& target, int x1, int y1, int x2, int y2, TColor color) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, target.width);
    y2 = std::min(y2, target.height);
    if (x1 >= x2)
        return;
    const std::uint32_t pixel = ColorToPixel(ColorToRGB(color));
    for (int y = y1; y < y2; ++y)
        std::fill(target.Row(y) + x1, target.Row(y) + x2, pixel);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    GdiBitmap* target = Target();
    if (!target)
        return;
    const bool fill = brush_.GetStyle() == bsSolid;
    if (pen_.GetStyle() == psClear) {
        // Without a pen, the fill stops one pixel short on the right and bottom:
        // Rectangle(0,0,10,10) fills x and y from 0 to 8.
        if (fill)
            FillArea(*target, x1, y1, x2 - 1, y2 - 1, brush_.GetColor());
    } else {
        // The edge width is capped at half of each side: a 10x4 rectangle with pen width 5 gets
        // edges min(5, 5, (4+1)/2) = 2 pixels thick, so the top and bottom edges meet.
        const int w = std::min({pen_.GetWidth(), (x2 - x1 + 1) / 2, (y2 - y1 + 1) / 2});
        const TColor pen = pen_.GetColor();
        // The top and bottom edges span the full width, and the side edges fill only between them,
        // so no pixel is drawn twice.
        FillArea(*target, x1, y1, x2, y1 + w, pen);
        FillArea(*target, x1, y2 - w, x2, y2, pen);
        FillArea(*target, x1, y1 + w, x1 + w, y2 - w, pen);
        FillArea(*target, x2 - w, y1 + w, x2, y2 - w, pen);
        if (fill)
            FillArea(*target, x1 + w, y1 + w, x2 - w, y2 - w, brush_.GetColor());
    }
    Changed(Rect(x1, y1, x2, y2));
}

void TCanvas::FillRect(const TRect& rect) {
    GdiBitmap* target = Target();
    if (!target)
        return;
    // A non-solid brush fills nothing, but the rectangle is still reported as changed.
    if (brush_.GetStyle() == bsSolid)
        FillArea(*target, rect.Left, rect.Top, rect.Right, rect.Bottom, brush_.GetColor());
    Changed(rect);
}

const QFont& TCanvas::DrawingFont() {
    if (!font_changed_)
        return drawing_font_;
    font_changed_ = false;
    drawing_font_ = font_.ToQFont();
    // A positive height is the whole character cell: take the largest face that fits in it.
    const int cell = font_.GetHeight();
    // With a height of 16, the face starts at 16 pixels and shrinks one pixel at a time until its
    // line height is at most 16; it never goes below 1.
    if (cell > 0) {
        int size = cell;
        drawing_font_.setPixelSize(size);
        while (size > 1 && QFontMetrics(drawing_font_).height() > cell)
            drawing_font_.setPixelSize(--size);
    }
    return drawing_font_;
}

int TCanvas::TextWidth(const std::string& text) {
    return QFontMetrics(DrawingFont()).horizontalAdvance(ToQString(text.c_str()));
}

// The text is ignored: every string has the font's line height.
int TCanvas::TextHeight(const std::string&) {
    return QFontMetrics(DrawingFont()).height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    GdiBitmap* target = Target();
    if (!target)
        return;
    const QString qtext = ToQString(text.c_str());
    const QFont& font = DrawingFont();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(qtext), height = metrics.height();
    // Empty text has no width, so nothing is drawn and Changed is not called.
    if (width <= 0 || height <= 0)
        return;
    // Draw the cell on a small picture of its own, then put its pixels in place (Qt's pixels
    // carry an alpha byte that ours keep 0).
    QImage cell(width, height, QImage::Format_RGB32);
    // A solid brush paints the cell behind the text. Otherwise the cell starts as a copy of the
    // target's pixels, so the text lands on what is already there; any part of the cell beyond the
    // target starts white.
    if (brush_.GetStyle() == bsSolid) {
        cell.fill(QColor::fromRgb(ColorToPixel(ColorToRGB(brush_.GetColor()))));
    } else {
        for (int row = 0; row < height; ++row) {
            auto* line = reinterpret_cast<std::uint32_t*>(cell.scanLine(row));
            for (int col = 0; col < width; ++col) {
                const bool inside = y + row >= 0 && y + row < target->height && x + col >= 0 &&
                                    x + col < target->width;
                line[col] = 0xFF000000u | (inside ? target->Row(y + row)[x + col] : 0xFFFFFFu);
            }
        }
    }
    {
        QPainter painter(&cell);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(ColorToPixel(ColorToRGB(font_.GetColor()))));
        // The baseline is set at the ascent, so y is the top of the text cell.
        painter.drawText(0, metrics.ascent(), qtext);
    }
    // Only rows and columns inside the target are copied back: with x = -3, the copy starts at
    // column 3 of the cell.
    for (int row = std::max(0, -y); row < height && y + row < target->height; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(cell.constScanLine(row));
        std::uint32_t* out = target->Row(y + row);
        for (int col = std::max(0, -x); col < width && x + col < target->width; ++col)
            out[x + col] = line[col] & 0xFFFFFFu;
    }
    Changed(Rect(x, y, x + width, y + height));
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& source_rect) {
    // Copies through the two contexts with CopyMode; the source's GetHandle selects that canvas's
    // own picture first.
    if (!source || !Target())
        return;
    StretchBlt(GetHandle(), dest.Left, dest.Top, dest.Width(), dest.Height(), source->GetHandle(),
               source_rect.Left, source_rect.Top, source_rect.Width(), source_rect.Height(),
               CopyMode);
    Changed(dest);
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty() || !Target())
        return;
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    // The whole bitmap is copied at its own size; its canvas's GetHandle selects the bitmap's
    // picture again in case TBitmap::GetHandle has released it.
    BitBlt(GetHandle(), x, y, width, height, bitmap->Canvas()->GetHandle(), 0, 0, SRCCOPY);
    Changed(Rect(x, y, x + width, y + height));
}

TColor TCanvas::GetPixel(int x, int y) {
    GdiBitmap* target = Target();
    // With no picture, or outside it, GetPixel gives clNone and SetPixel does nothing.
    if (!target || x < 0 || y < 0 || x >= target->width || y >= target->height)
        return clNone;
    return PixelToColor(target->Row(y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    GdiBitmap* target = Target();
    if (!target || x < 0 || y < 0 || x >= target->width || y >= target->height)
        return;
    target->Row(y)[x] = ColorToPixel(ColorToRGB(color));
    Changed(Rect(x, y, x + 1, y + 1));
}

// ---- TBitmap ----

// The canvas of a bitmap selects the bitmap's picture again whenever it draws, since reading
// the bitmap's handle takes the picture out of the canvas's context.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* owner) : owner_(owner) {}
    using TCanvas::ReleasePicture;

protected:
    void RequireTarget() override { SelectPicture(owner_->handle_); }

private:
    TBitmap* owner_;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    SetHandle(nullptr);
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<TBitmapCanvas>(this);
    return canvas_.get();
}

HBITMAP TBitmap::GetHandle() {
    // The picture leaves the canvas's context so that the caller can select or delete it; the
    // canvas selects it again on its next drawing call.
    if (canvas_)
        static_cast<TBitmapCanvas*>(canvas_.get())->ReleasePicture();
    return handle_;
}

void TBitmap::SetHandle(HBITMAP handle) {
    if (handle == handle_)
        return;
    // The old picture is read through GetHandle so that it leaves the canvas's context before it
    // is deleted.
    HBITMAP old = GetHandle();
    handle_ = handle;
    if (old)
        DeleteObject(old);
}

void TBitmap::SetSize(int width, int height) {
    if (width == GetWidth() && height == GetHeight())
        return;
    // A zero or negative side leaves the bitmap without a picture.
    HBITMAP resized =
        width > 0 && height > 0 ? CreateBitmap(width, height, 1, 32, nullptr) : nullptr;
    if (resized) {
        // New pixels are white, and the old top-left overlap is copied over them: growing from 2x2
        // to 3x3 keeps the four old pixels and adds five white ones.
        std::fill(resized->pixels.begin(), resized->pixels.end(), 0xFFFFFFu);
        if (handle_) {
            const int w = std::min(width, handle_->width), h = std::min(height, handle_->height);
            for (int y = 0; y < h; ++y)
                std::memcpy(resized->Row(y), handle_->Row(y), size_t(w) * 4);
        }
    }
    SetHandle(resized);
}

namespace {
[[noreturn]] void InvalidBitmap() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

std::uint32_t Little(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}
}  // namespace

void TBitmap::LoadFromStream(TStream& stream) {
    const std::int64_t available = stream.GetSize() - stream.GetPosition();
    constexpr std::int64_t kMaxFile = std::int64_t{1} << 28;
    // The whole rest of the stream is read. Below 54 bytes (a 14-byte file header plus a 40-byte
    // information header) or above 2^28 bytes, it is rejected before anything is allocated.
    if (available < 54 || available > kMaxFile)
        InvalidBitmap();
    std::vector<std::uint8_t> file(static_cast<size_t>(available));
    stream.ReadBuffer(file.data(), available);
    const std::uint8_t* p = file.data();
    if (p[0] != 'B' || p[1] != 'M')
        InvalidBitmap();
    // Little-endian fields at fixed offsets in the file and information headers: pixel offset at
    // 10, header size at 14, width at 18, height at 22, planes at 26, bit count at 28, compression
    // at 30, colour count at 46.
    const std::uint32_t pixel_offset = Little(p + 10, 4);
    const std::uint32_t info_size = Little(p + 14, 4);
    const auto width = static_cast<std::int32_t>(Little(p + 18, 4));
    const auto raw_height = static_cast<std::int32_t>(Little(p + 22, 4));
    const std::uint32_t planes = Little(p + 26, 2);
    const std::uint32_t bits = Little(p + 28, 2);
    const std::uint32_t compression = Little(p + 30, 4);
    std::uint32_t colours = Little(p + 46, 4);
    if (info_size < 40 || info_size > file.size() - 14 || planes != 1 || compression != BI_RGB)
        InvalidBitmap();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        InvalidBitmap();
    // A negative height means the rows are stored top down; INT32_MIN is rejected because its
    // absolute value does not fit in 32 bits.
    if (width <= 0 || raw_height == 0 || raw_height == INT32_MIN || width > 32768 ||
        std::abs(raw_height) > 32768) {
        InvalidBitmap();
    }
    const int height = std::abs(raw_height);
    const bool bottom_up = raw_height > 0;
    // The colour table follows the information header.
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        // A colour count of 0, or one above 2^bits, means the full table: 256 entries at 8 bits.
        if (colours == 0 || colours > most)
            colours = most;
        const size_t table = 14 + size_t{info_size};
        if (table + size_t{colours} * 4 > file.size())
            InvalidBitmap();
        // Each 4-byte entry keeps only its first three bytes, read as 0x00RRGGBB with the top byte
        // 0, like the picture's pixels.
        for (std::uint32_t i = 0; i < colours; ++i)
            palette.push_back(Little(p + table + i * 4, 3));
    }
    // Rows are padded to whole 4-byte words: a width of 5 at 24 bits gives (120 + 31) / 32 * 4 =
    // 16 bytes.
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    // Dividing instead of multiplying stride by height means the check that every row fits cannot
    // overflow.
    if (pixel_offset > file.size() || (file.size() - pixel_offset) / stride < size_t(height))
        InvalidBitmap();
    HBITMAP picture = CreateBitmap(width, height, 1, 32, nullptr);
    if (!picture)
        InvalidBitmap();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row =
            p + pixel_offset + stride * size_t(bottom_up ? height - 1 - y : y);
        std::uint32_t* out = picture->Row(y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t value;
            if (bits == 32 || bits == 24) {
                // Both 24 and 32 bits read three bytes per pixel, so the fourth byte of a 32-bit
                // pixel is dropped.
                value = Little(row + size_t(x) * (bits / 8), 3);
            } else {
                const size_t bit = size_t(x) * bits;
                // Bits count from the top of each byte: at 4 bits, x = 3 is bit 12, so byte 1 is
                // shifted right by 8 - 4 - 4 = 0, which gives its low nibble.
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a shortened colour table reads as 0.
                value = index < palette.size() ? palette[index] : 0;
            }
            out[x] = value;
        }
    }
    // Every check comes before this point, so a rejected file leaves the previous picture in
    // place.
    SetHandle(picture);
}

QImage BitmapToQImage(const GdiBitmap* bitmap) {
    if (!bitmap)
        return {};
    QImage image(bitmap->width, bitmap->height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap->height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* row = bitmap->Row(y);
        for (int x = 0; x < bitmap->width; ++x)
            line[x] = 0xFF000000u | row[x];
    }
    return image;
}
