// The graphics layer under the diagram: GDI bitmaps and contexts, canvas rules, bitmaps read
// from BMP files, image lists and the graphic control's backing picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "GraphicControl.h"
#include "Graphics.h"
#include "ImageList.h"

namespace {

// The returned bitmap is filled entirely with one colour, so any pixel a test did not draw reads
// that colour.
std::unique_ptr<TBitmap> Blank(int width, int height, TColor colour) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(colour);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

// A BMP file of 4 x 2 pixels with the given bits a pixel, colour table and rows (top row first).
std::vector<std::uint8_t> BmpFile(int bits, std::vector<std::uint32_t> table,
                                  std::vector<std::vector<std::uint8_t>> rows_top_first) {
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back((value >> (8 * i)) & 0xFF);
    };
    // 54 is the 14-byte file header plus the 40-byte info header, followed by 4 bytes per
    // colour-table entry. A two-entry table puts the pixel rows at 62.
    const std::uint32_t offset = 54 + 4 * std::uint32_t(table.size());
    out.push_back('B');
    out.push_back('M');
    // File size and both reserved words are written as 0; only the data offset is filled in.
    put(0, 4);
    put(0, 4);
    put(offset, 4);
    // Header size 40, width 4, and height 2. The height is positive, so rows are stored bottom
    // first.
    for (std::uint32_t v : {40u, 4u, 2u})
        put(v, 4);
    put(1, 2);
    put(bits, 2);
    // Compression 0 (uncompressed), image size 0, both resolutions 0, the used-colour count, and
    // the important-colour count.
    for (std::uint32_t v : {0u, 0u, 0u, 0u, std::uint32_t(table.size()), 0u})
        put(v, 4);
    for (std::uint32_t rgb : table)
        put(rgb, 4);
    // The rows are written bottom first to match the positive height. Each is padded to 4 bytes,
    // enough for 4 pixels at up to 8 bits.
    for (int y = 1; y >= 0; --y) {
        std::vector<std::uint8_t> row = rows_top_first[size_t(y)];
        row.resize(4, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The stream is rewound after writing because LoadFromStream reads from the current position.
void Load(TBitmap& bitmap, const std::vector<std::uint8_t>& file) {
    TMemoryStream stream;
    stream.Write(file.data(), std::int64_t(file.size()));
    stream.Seek(0, soBeginning);
    bitmap.LoadFromStream(stream);
}

}  // namespace

// A bitmap selected into one context cannot be selected into a second or deleted. Selecting the
// old object back frees it. Deleting the second context after it selected the bitmap lets the
// deletion succeed.
TEST(Gdi, BitmapBelongsToOneContextAtATime) {
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(first, bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(DeleteObject(bitmap), 0) << "a selected bitmap is not deleted";
    EXPECT_EQ(SelectObject(first, old), bitmap);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(second);
    EXPECT_EQ(DeleteObject(bitmap), 1) << "deleting the context let the bitmap go";
    DeleteDC(first);
}

// For a 2 x 3 bottom-up DIB the top row is row 2 in memory, so it starts at index 2 * 2 = 4.
TEST(Gdi, DibSectionRowsRunFromTheBottomForPositiveHeights) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    dib->Row(0)[0] = 0x123456;  // top-left pixel
    EXPECT_EQ(static_cast<std::uint32_t*>(bits)[2 * 2], 0x123456u) << "top row is last in memory";
    BITMAP described{};
    ASSERT_EQ(GetObjectA(dib, sizeof described, &described), int(sizeof described));
    EXPECT_EQ(described.bmWidth, 2);
    EXPECT_EQ(described.bmHeight, 3);
    EXPECT_EQ(described.bmBits, bits);
    info.bmiHeader.biBitCount = 24;
    // The same header with 24 bits a pixel is refused here.
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    DeleteObject(dib);
}

TEST(Gdi, BitBltClipsAgainstBothBitmaps) {
    auto source = Blank(4, 4, clRed);
    auto dest = Blank(4, 4, clWhite);
    // Drawn at (-1, 2): source column 0 falls off the left and rows 2..5 would run past the
    // bottom. Only x 0..2 and y 2..3 of the destination change.
    BitBlt(dest->Canvas()->GetHandle(), -1, 2, 4, 4, source->Canvas()->GetHandle(), 0, 0, SRCCOPY);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool copied = x < 3 && y >= 2;
            EXPECT_EQ(dest->Canvas()->GetPixel(x, y), copied ? clRed : clWhite) << x << "," << y;
        }
    }
}

TEST(Canvas, RectangleWithSolidPenOutlinesAndFillsExcludingRightAndBottom) {
    auto bitmap = Blank(10, 10, clWhite);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clRed);
    // With a solid pen, Rectangle(2, 3, 7, 8) outlines 2..6 x 3..7 and fills the inside. Column 7
    // and row 8 stay untouched.
    canvas->Rectangle(2, 3, 7, 8);
    EXPECT_EQ(canvas->GetPixel(2, 3), clBlack);
    EXPECT_EQ(canvas->GetPixel(6, 7), clBlack);
    EXPECT_EQ(canvas->GetPixel(3, 4), clRed);
    EXPECT_EQ(canvas->GetPixel(5, 6), clRed);
    EXPECT_EQ(canvas->GetPixel(7, 5), clWhite);
    EXPECT_EQ(canvas->GetPixel(4, 8), clWhite);
    EXPECT_EQ(canvas->GetPixel(1, 3), clWhite);
}

// With a clear pen the fill covers 2..5 x 3..6, one pixel short of the outlined case on the right
// and at the bottom.
TEST(Canvas, RectangleWithClearPenFillsOnePixelShortOfRightAndBottom) {
    auto bitmap = Blank(10, 10, clWhite);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(2, 3, 7, 8);
    EXPECT_EQ(canvas->GetPixel(2, 3), clRed);
    EXPECT_EQ(canvas->GetPixel(5, 6), clRed);
    EXPECT_EQ(canvas->GetPixel(6, 5), clWhite);
    EXPECT_EQ(canvas->GetPixel(4, 7), clWhite);
}

TEST(Canvas, TextOutFillsItsCellWithTheBrushAndDrawsInTheFontColour) {
    auto bitmap = Blank(60, 40, clWhite);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->SetHeight(17);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clAqua);
    const int width = canvas->TextWidth("8a"), height = canvas->TextHeight("8a");
    ASSERT_GT(width, 0);
    // A font height of 17 yields a cell 15 to 17 pixels high.
    EXPECT_LE(height, 17) << "a positive font height is the whole cell";
    EXPECT_GE(height, 15);
    canvas->TextOut(5, 6, "8a");
    int brush = 0, ink = 0;
    for (int y = 6; y < 6 + height; ++y) {
        for (int x = 5; x < 5 + width; ++x) {
            const TColor pixel = canvas->GetPixel(x, y);
            brush += pixel == clAqua;
            ink += pixel == clBlack;
        }
    }
    // More than half the cell is brush colour and some pixels are ink, while the pixels just
    // outside the cell stay white.
    EXPECT_GT(brush, width * height / 2);
    EXPECT_GT(ink, 5);
    EXPECT_EQ(canvas->GetPixel(4, 6), clWhite);
    EXPECT_EQ(canvas->GetPixel(5 + width, 6), clWhite);
    EXPECT_EQ(canvas->GetPixel(5, 6 + height), clWhite);
    EXPECT_EQ(canvas->GetPixel(5, 6), clAqua);
}

// Shrinking 6 to 3 pairs the pixels and ANDs each pair. White is all ones, so (white, grey) gives
// grey, (silver, white) gives silver and (black, white) gives black.
TEST(Canvas, ShrinkingCopyCombinesDroppedPixelsBlackOnWhite) {
    // Source row: white, grey, silver, white, black, white  ->  three pixels, each the AND of two.
    auto source = Blank(6, 1, clWhite);
    const TColor row[6] = {clWhite, clGray, clSilver, clWhite, clBlack, clWhite};
    for (int x = 0; x < 6; ++x)
        source->Canvas()->SetPixel(x, 0, row[x]);
    auto dest = Blank(3, 1, clRed);
    dest->Canvas()->CopyRect(Rect(0, 0, 3, 1), source->Canvas(), Rect(0, 0, 6, 1));
    EXPECT_EQ(dest->Canvas()->GetPixel(0, 0), clGray);
    EXPECT_EQ(dest->Canvas()->GetPixel(1, 0), clSilver);
    EXPECT_EQ(dest->Canvas()->GetPixel(2, 0), clBlack);
}

// Doubling repeats each pixel in a 2 x 2 block, so the black (1, 1) covers 2..3 x 2..3.
TEST(Canvas, EnlargingCopyRepeatsPixels) {
    auto source = Blank(2, 2, clWhite);
    source->Canvas()->SetPixel(1, 1, clBlack);
    auto dest = Blank(4, 4, clRed);
    dest->Canvas()->CopyRect(Rect(0, 0, 4, 4), source->Canvas(), Rect(0, 0, 2, 2));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest->Canvas()->GetPixel(x, y), x >= 2 && y >= 2 ? clBlack : clWhite);
    }
}

TEST(Bitmap, LoadsFourBitAndOneBitFiles) {
    TBitmap bitmap;
    // 4 bits: indices 0 1 / 2 3 in the top row, 3 2 / 1 0 below.
    Load(bitmap,
         BmpFile(4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {{0x01, 0x23}, {0x32, 0x10}}));
    ASSERT_EQ(bitmap.GetWidth(), 4);
    ASSERT_EQ(bitmap.GetHeight(), 2);
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(canvas->GetPixel(0, 0), clBlack);
    EXPECT_EQ(canvas->GetPixel(1, 0), clRed);
    EXPECT_EQ(canvas->GetPixel(2, 0), clLime);
    EXPECT_EQ(canvas->GetPixel(3, 0), clBlue);
    EXPECT_EQ(canvas->GetPixel(0, 1), clBlue);
    EXPECT_EQ(canvas->GetPixel(3, 1), clBlack);
    // 1 bit: 1010 on top, 0110 below; index 1 is white.
    Load(bitmap, BmpFile(1, {0x000000, 0xFFFFFF}, {{0xA0}, {0x60}}));
    EXPECT_EQ(canvas->GetPixel(0, 0), clWhite);
    EXPECT_EQ(canvas->GetPixel(1, 0), clBlack);
    EXPECT_EQ(canvas->GetPixel(1, 1), clWhite);
    EXPECT_EQ(canvas->GetPixel(3, 1), clBlack);
}

TEST(Bitmap, RefusesMalformedFiles) {
    const std::vector<std::uint8_t> good = BmpFile(1, {0, 0xFFFFFF}, {{0xA0}, {0x60}});
    auto broken = [&](size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> file = good;
        file[at] = value;
        return file;
    };
    // Byte 30 is the compression field, byte 28 the bits a pixel, and byte 10 the low byte of the
    // data offset. Setting byte 10 to 0xF0 points at 240, past the end of the file. Every file
    // must throw and leave the bitmap empty.
    const std::vector<std::vector<std::uint8_t>> files = {
        std::vector<std::uint8_t>(good.begin(), good.end() - 3),  // rows cut short
        broken(0, 'X'),                                           // not "BM"
        broken(30, 1),                                            // compressed
        broken(28, 3),                                            // 3 bits a pixel
        broken(10, 0xF0),                                         // rows beyond the end
        std::vector<std::uint8_t>(good.begin(), good.begin() + 20),
    };
    for (const auto& file : files) {
        TBitmap bitmap;
        EXPECT_THROW(Load(bitmap, file), EInvalidGraphic);
        EXPECT_TRUE(bitmap.Empty());
    }
}

TEST(Bitmap, HandleReadReleasesItFromTheCanvasAndHandleWrittenReplacesThePicture) {
    auto bitmap = Blank(3, 3, clRed);
    // Once GetHandle has been called, the handle is free for another context to select.
    HBITMAP handle = bitmap->GetHandle();
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(other, handle);
    EXPECT_NE(old, nullptr) << "another context can select the picture";
    SelectObject(other, old);
    DeleteDC(other);

    bitmap->SetHandle(CreateBitmap(5, 2, 1, 32, nullptr));
    EXPECT_EQ(bitmap->GetWidth(), 5);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    // CreateBitmap without bits gives zero pixels, read as black through the canvas now bound to
    // the new handle.
    EXPECT_EQ(bitmap->Canvas()->GetPixel(4, 1), clBlack) << "the canvas draws on the new picture";
    // A null handle leaves the bitmap empty.
    bitmap->SetHandle(nullptr);
    EXPECT_TRUE(bitmap->Empty());
}

TEST(ImageList, AddRefusesSmallerPicturesAndDrawsThroughTheMask) {
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    auto small = Blank(4, 3, clRed);
    // Only pictures at least the list's 4 x 4 are added; the 4 x 3 one and the empty bitmap throw,
    // and the count stays 0.
    EXPECT_THROW(list.Add(small.get(), nullptr), EInvalidOperation);
    TBitmap empty;
    EXPECT_THROW(list.Add(&empty, nullptr), EInvalidOperation);
    EXPECT_EQ(list.GetCount(), 0);

    auto image = Blank(4, 4, clRed);
    auto mask = Blank(4, 4, clWhite);
    mask->Canvas()->SetPixel(1, 1, clBlack);
    mask->Canvas()->SetPixel(2, 2, clGray);  // any colour but white is opaque
    // In the mask white is transparent and any other colour opaque. Drawn at (1, 1), the opaque
    // mask pixels (1, 1) and (2, 2) land on (2, 2) and (3, 3).
    EXPECT_EQ(list.Add(image.get(), mask.get()), 0);
    auto target = Blank(6, 6, clAqua);
    list.Draw(target->Canvas(), 1, 1, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool opaque = (x == 2 && y == 2) || (x == 3 && y == 3);
            EXPECT_EQ(target->Canvas()->GetPixel(x, y), opaque ? clRed : clAqua) << x << "," << y;
        }
    }
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

namespace {
// Counts its paints and fills itself lime on each one, so a lime pixel shows that Paint ran. With
// `fail` set it throws after filling.
class CountingControl : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int paints = 0;
    bool fail = false;

protected:
    void Paint() override {
        ++paints;
        Canvas()->Brush()->SetColor(clLime);
        Canvas()->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
        if (fail)
            throw Exception("paint failed");
    }
};
}  // namespace

TEST(GraphicControl, DrawingGoesToTheBackingPictureAtOnceAndPaintRunsWhenShown) {
    TWinControl host(nullptr, new QWidget);
    QWidget& window = *host.Widget();
    window.resize(100, 100);
    CountingControl control(nullptr);
    control.SetBounds(10, 10, 30, 20);
    control.Canvas()->Brush()->SetColor(clRed);
    // Drawing before the control has a parent goes straight to the backing picture, and no Paint
    // runs.
    control.Canvas()->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(control.Canvas()->GetPixel(4, 4), clRed);
    EXPECT_EQ(control.paints, 0);

    control.SetParent(&host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first repaint after showing runs Paint once, covering the earlier red with lime.
    control.Widget()->repaint();
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(control.Canvas()->GetPixel(4, 4), clLime);
    control.Widget()->repaint();
    EXPECT_EQ(control.paints, 1) << "showing the picture again needs no Paint";
    // Repaint forces a fresh Paint even though the picture is current.
    control.Repaint();
    EXPECT_EQ(control.paints, 2);
    // Widening to 40 invalidates the picture; the next repaint paints it anew at the new width, so
    // pixel 39 is lime.
    control.SetBounds(10, 10, 40, 20);
    control.Widget()->repaint();
    EXPECT_EQ(control.paints, 3) << "a new size paints again";
    EXPECT_EQ(control.Canvas()->GetPixel(39, 19), clLime);
}

TEST(GraphicControl, AnExceptionFromPaintGoesToTheExceptionSink) {
    std::string shown;
    // The sink keeps the message of the exception Paint throws. It is cleared at the end so later
    // tests use no sink that captured this test's local.
    SetExceptionSink([&shown](const std::exception& e) { shown = e.what(); });
    TWinControl host(nullptr, new QWidget);
    QWidget& window = *host.Widget();
    CountingControl control(nullptr);
    control.fail = true;
    control.SetBounds(0, 0, 20, 20);
    control.SetParent(&host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control.Repaint();
    EXPECT_EQ(shown, "paint failed");
    SetExceptionSink({});
}
