// The piece strips held by the control, the choice of strip by square size, and the recolouring
// of the piece images.
#include <gtest/gtest.h>

#include <QProcess>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "ChessDiagramStrips.h"
#include "DiagramProbe.h"
#include "TempFolder.h"

namespace {

// Each entry pairs an embedded BMP with the header values it must carry: cell size, bits per
// pixel, palette length, pixel-data offset and bytes per row.
struct StripFile {
    std::span<const unsigned char> bytes;
    int cell, bits, colours, offset, row_bytes;
};

// Row bytes are six cells of pixels at the given depth, for example 6*40 pixels at 4 bits = 120
// and 6*64 at 1 bit = 48. Offsets are 14+40 header bytes plus 4 bytes per palette entry: 54+64=118
// and 54+8=62.
const StripFile kStrips[] = {
    {PieceStrip32, 32, 4, 16, 118, 96},
    {PieceStrip40, 40, 4, 16, 118, 120},
    {PieceStrip64, 64, 1, 2, 62, 48},
    {PieceStrip80, 80, 1, 2, 62, 60},
};

// This reads a little-endian field by folding bytes from the highest address down. For example,
// bytes 0x36 0x01 at `at` give 0x0136.
std::uint32_t Field(const unsigned char* p, int at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[at + i];
    return value;
}

// Write leaves the stream position at the end, so the seek back to the start is needed before the
// bitmap can read it.
std::unique_ptr<TBitmap> LoadStrip(const StripFile& strip) {
    TMemoryStream stream;
    stream.Write(strip.bytes.data(), std::int64_t(strip.bytes.size()));
    stream.Seek(0, soBeginning);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(stream);
    return bitmap;
}

// Strip column of the image with index PieceCode - 1, for either colour.
constexpr int kColumnOfIndex[6] = {0, 3, 1, 2, 5, 4};

// Image `index` of the list, and whether each of its pixels is opaque (drawn over a marker).
struct ListImage {
    // The opacity flags are stored row by row, with the flag for (x, y) at y*size+x.
    std::unique_ptr<TBitmap> pixels = std::make_unique<TBitmap>();
    std::vector<bool> opaque;
};

// Pixel colours come from GetBitmap. Opacity is found by drawing the image over a square filled
// with 0x123456: a pixel still holding that colour was not drawn.
ListImage ImageOf(TImageList& list, int index) {
    ListImage image;
    list.GetBitmap(index, image.pixels.get());
    const int s = list.GetWidth();
    TBitmap marker;
    marker.SetSize(s, s);
    marker.Canvas()->Brush()->SetColor(0x123456);
    marker.Canvas()->FillRect(Rect(0, 0, s, s));
    list.Draw(marker.Canvas(), 0, 0, index);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x)
            image.opaque.push_back(marker.Canvas()->GetPixel(x, y) != 0x123456);
    }
    return image;
}

// The board is eight squares of the rounded-up size, so a fractional square still fits. For
// example, 28.75 gives 8*29=232. FSquareSize is set after SetBounds, so the builder sees the
// requested size.
std::unique_ptr<DiagramProbe> BuiltAt(
    double square_size, void (TChessDiagram::*builder)() = &TChessDiagram::SetImageList) {
    auto diagram = std::make_unique<DiagramProbe>(nullptr);
    const int board = 8 * static_cast<int>(std::ceil(square_size));  // a board of such squares
    diagram->SetBounds(0, 0, board, board);
    diagram->FSquareSize = square_size;
    (diagram.get()->*builder)();
    return diagram;
}

// This compares opacity and raw pixels for all twelve images and stops at the first image that
// differs.
bool SameImages(DiagramProbe& a, DiagramProbe& b) {
    for (int i = 0; i < 12; ++i) {
        const ListImage x = ImageOf(*a.FImageList, i), y = ImageOf(*b.FImageList, i);
        if (x.opaque != y.opaque ||
            x.pixels->GetHandle()->pixels != y.pixels->GetHandle()->pixels) {
            return false;
        }
    }
    return true;
}

}  // namespace

// These checks cover the standard BMP file and info headers. They include the size, the data
// offset, the 40-byte info header, a width of six cells and a height of four, one plane, no
// compression, zero resolution, and the palette counts.
TEST(PieceStrips, AreWholeBmpFilesOfTheLayoutsSizes) {
    for (const StripFile& strip : kStrips) {
        SCOPED_TRACE(strip.cell);
        const unsigned char* p = strip.bytes.data();
        EXPECT_EQ(p[0], 'B');
        EXPECT_EQ(p[1], 'M');
        EXPECT_EQ(Field(p, 2, 4), std::uint32_t(strip.bytes.size()));
        EXPECT_EQ(Field(p, 6, 4), 0u);
        EXPECT_EQ(Field(p, 10, 4), std::uint32_t(strip.offset));
        EXPECT_EQ(Field(p, 14, 4), 40u);
        EXPECT_EQ(Field(p, 18, 4), std::uint32_t(6 * strip.cell));
        EXPECT_EQ(Field(p, 22, 4), std::uint32_t(4 * strip.cell));
        EXPECT_EQ(Field(p, 26, 2), 1u);
        EXPECT_EQ(Field(p, 28, 2), std::uint32_t(strip.bits));
        EXPECT_EQ(Field(p, 30, 4), 0u);
        EXPECT_EQ(Field(p, 38, 4), 0u);
        EXPECT_EQ(Field(p, 42, 4), 0u);
        EXPECT_EQ(Field(p, 46, 4), std::uint32_t(strip.colours));
        EXPECT_EQ(Field(p, 50, 4), std::uint32_t(strip.colours));
        // The pixel data must be exactly row_bytes times the height. For the 40 cell this is
        // 120*160 = 19200 bytes after the 118-byte offset.
        EXPECT_EQ(int(strip.bytes.size()) - strip.offset, strip.row_bytes * 4 * strip.cell);
        if (strip.colours == 16) {
            // Stored blue, green, red, 0: read as 0x00RRGGBB.
            const std::uint32_t table[16] = {
                0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(Field(p, 54 + 4 * i, 4), table[i]) << i;
        } else {
            // For the 2-entry strips, the first palette entry is zero and the second has every
            // byte set.
            EXPECT_EQ(Field(p, 54, 4), 0u);
            EXPECT_EQ(Field(p, 58, 4), 0xFFFFFFFFu);
        }
    }
}

// The generator writes its strips into a temporary folder and is given two minutes (120000 ms) to
// finish.
TEST(PieceStrips, AreTheGeneratorsFilesByteForByte) {
    TempFolder folder;
    QProcess generator;
    generator.start(PIECESTRIPS_PROGRAM, {QString::fromStdString(folder.Path())});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    std::set<std::string> expected, written;
    for (const StripFile& strip : kStrips) {
        SCOPED_TRACE(strip.cell);
        const std::string name = "strip" + std::to_string(strip.cell) + ".bmp";
        expected.insert(name);
        EXPECT_TRUE(folder.Read(name) == std::string(strip.bytes.begin(), strip.bytes.end()))
            << "the committed " << name << " is not what tools/piecestrips makes; rewrite it with "
            << "`cmake --build build --target piecestrips-update`";
    }
    // Every file in the folder is collected, so any file the generator writes beyond the four
    // expected ones makes the set comparison fail.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected) << "the generator makes the strips the program holds, no others";
}

// Each strip is four rows of six cells. Row 0 holds white pieces, row 1 their masks, row 2 black
// pieces, and row 3 masks that must equal row 1. A white mask pixel means transparent.
TEST(PieceStrips, KeepTheColourRolesAndMaskRules) {
    for (const StripFile& strip : kStrips) {
        SCOPED_TRACE(strip.cell);
        auto bitmap = LoadStrip(strip);
        ASSERT_EQ(bitmap->GetWidth(), 6 * strip.cell);
        ASSERT_EQ(bitmap->GetHeight(), 4 * strip.cell);
        TCanvas* canvas = bitmap->Canvas();
        const int c = strip.cell;
        std::set<TColor> allowed = {clBlack, clWhite};
        // The 16-colour strips may also use gray and silver, and the later check requires that
        // both actually appear.
        if (strip.colours == 16)
            allowed = {clBlack, clGray, clSilver, clWhite};
        std::set<TColor> used;
        for (int column = 0; column < 6; ++column) {
            int white_fill = 0, white_outline = 0, black_body = 0;
            for (int y = 0; y < c; ++y) {
                for (int x = 0; x < c; ++x) {
                    const int px = column * c + x;
                    const TColor rows[4] = {canvas->GetPixel(px, y), canvas->GetPixel(px, c + y),
                                            canvas->GetPixel(px, 2 * c + y),
                                            canvas->GetPixel(px, 3 * c + y)};
                    for (TColor colour : rows) {
                        ASSERT_TRUE(allowed.count(colour)) << px << "," << y;
                        used.insert(colour);
                    }
                    ASSERT_EQ(rows[1], rows[3]) << "black masks equal white masks";
                    const bool transparent = rows[1] == clWhite;
                    if (transparent) {
                        ASSERT_EQ(rows[0], clWhite) << px << "," << y;
                        ASSERT_EQ(rows[2], clWhite) << px << "," << y;
                    }
                    // The outermost ring of each cell must be transparent, so a piece never
                    // reaches its cell's border.
                    if (x == 0 || y == 0 || x == c - 1 || y == c - 1) {
                        ASSERT_TRUE(transparent) << "cell edge " << px << "," << y;
                    }
                    white_fill += !transparent && rows[0] == clWhite;
                    white_outline += !transparent && rows[0] == clBlack;
                    black_body += !transparent && rows[2] == clBlack;
                }
            }
            // These minimum counts scale with the cell size. For c=40 they require more than 64
            // fill pixels, 40 outline pixels and 200 body pixels.
            EXPECT_GT(white_fill, c * c / 25) << "column " << column;
            EXPECT_GT(white_outline, c) << "column " << column;
            EXPECT_GT(black_body, c * c / 8) << "column " << column;
        }
        if (strip.colours == 16) {
            EXPECT_TRUE(used.count(clGray) && used.count(clSilver)) << "edge pixels";
        }
    }
}

// Built at the 40 and 80 cell sizes, the images are compared pixel for pixel, and mask for mask,
// with the strip cells they come from.
TEST(PieceImages, BuiltAtTheCellSizeTheyAreTheStripsCellsInPieceCodeOrder) {
    for (const StripFile& strip : {kStrips[1], kStrips[3]}) {
        auto diagram = BuiltAt(strip.cell);
        auto bitmap = LoadStrip(strip);
        const int c = strip.cell;
        ASSERT_EQ(diagram->FImageList->GetCount(), 12);
        for (int index = 0; index < 12; ++index) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ", image " << index);
            const ListImage image = ImageOf(*diagram->FImageList, index);
            // Image index i uses column kColumnOfIndex[i%6]. Indices 6 and above take the black
            // row at 2c, and the mask lies c below. For example, index 7 gives left 3c and top 2c.
            const int left = kColumnOfIndex[index % 6] * c, top = (index / 6) * 2 * c;
            int differences = 0;
            for (int y = 0; y < c; ++y) {
                for (int x = 0; x < c; ++x) {
                    differences += image.pixels->Canvas()->GetPixel(x, y) !=
                                   bitmap->Canvas()->GetPixel(left + x, top + y);
                    differences += image.opaque[size_t(y * c + x)] !=
                                   (bitmap->Canvas()->GetPixel(left + x, top + c + y) != clWhite);
                }
            }
            EXPECT_EQ(differences, 0);
        }
    }
}

// The strip switches at square sizes 35, 45 and 70, and the image size is the square size rounded
// down. Building the same size from the neighbouring strip must give different images, which shows
// that the choice matters.
TEST(PieceImages, StripAndImageSizeFollowTheSquareSize) {
    using Builder = void (TChessDiagram::*)();
    const struct {
        double square_size;
        Builder expected, neighbour;
        int image_size;
    } cases[] = {
        {34.99, &TChessDiagram::SetImageList32, &TChessDiagram::SetImageList40, 34},
        {35.0, &TChessDiagram::SetImageList40, &TChessDiagram::SetImageList32, 35},
        {44.99, &TChessDiagram::SetImageList40, &TChessDiagram::SetImageList64, 44},
        {45.0, &TChessDiagram::SetImageList64, &TChessDiagram::SetImageList40, 45},
        {69.99, &TChessDiagram::SetImageList64, &TChessDiagram::SetImageList80, 69},
        {70.0, &TChessDiagram::SetImageList80, &TChessDiagram::SetImageList64, 70},
        {100.0, &TChessDiagram::SetImageList80, &TChessDiagram::SetImageList64, 100},
        {28.75, &TChessDiagram::SetImageList32, &TChessDiagram::SetImageList40, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.square_size);
        auto chosen = BuiltAt(c.square_size);
        EXPECT_EQ(chosen->FImageList->GetCount(), 12);
        EXPECT_EQ(chosen->FImageList->GetWidth(), c.image_size);
        EXPECT_EQ(chosen->FImageList->GetHeight(), c.image_size);
        EXPECT_EQ(chosen->FImageSize, c.square_size);
        auto expected = BuiltAt(c.square_size, c.expected);
        auto neighbour = BuiltAt(c.square_size, c.neighbour);
        EXPECT_TRUE(SameImages(*chosen, *expected));
        EXPECT_FALSE(SameImages(*chosen, *neighbour));
    }
}

// At the main window sizes, the images are the square size rounded down: 28.75 gives 28, and about
// 40.63 gives 40.
TEST(PieceImages, PaintAtTheMainWindowSizesBuildsTwentyEightAndFortyPixelImages) {
    auto live = DiagramProbe::Painted(255, 268);
    EXPECT_EQ(live->FImageList->GetWidth(), 28);
    EXPECT_EQ(live->FImageSize, 28.75);
    auto reference = DiagramProbe::Painted(362, 356);
    EXPECT_EQ(reference->FImageList->GetWidth(), 40);
    EXPECT_NEAR(reference->FImageSize, 40.632352941, 1e-6);
}

// In white pieces, exact white becomes the fill and exact black the outline. In black pieces,
// white becomes the lines and black the body. Any other pixel colour, and every mask, stays as in
// the strip.
TEST(PieceImages, RecolouringChangesOnlyExactWhiteAndBlackOfTheRightPieces) {
    auto bitmap = LoadStrip(kStrips[1]);
    const int c = 40;
    struct Colours {
        TColor white_fill, white_outline, black_body, black_lines;
    };
    const struct {
        Colours set, expected;
    } cases[] = {
        {{clRed, clBlue, clBlack, clWhite}, {clRed, clBlue, clBlack, clWhite}},
        {{clBlack, clLime, clWhite, clNavy}, {clLime, clLime, clNavy, clNavy}},
        {{static_cast<TColor>(0x8000000F), clBlack, clBlack, clWhite},
         {0x00000F, clBlack, clBlack, clWhite}},
    };
    for (const auto& test : cases) {
        // The colours are set before SetImageList, so the list is built with them. Square size 40
        // selects the 40 strip, as shown by the size cases above.
        auto diagram = std::make_unique<DiagramProbe>(nullptr);
        diagram->SetWhitePieceColor(test.set.white_fill);
        diagram->SetWhitePieceBorderColor(test.set.white_outline);
        diagram->SetBlackPieceColor(test.set.black_body);
        diagram->SetBlackPieceBorderColor(test.set.black_lines);
        diagram->SetBounds(0, 0, 8 * c, 8 * c);
        diagram->FSquareSize = 40;
        diagram->SetImageList();
        for (int index = 0; index < 12; ++index) {
            SCOPED_TRACE(testing::Message() << std::hex << test.set.white_fill << " " << index);
            const bool white = index < 6;
            const ListImage image = ImageOf(*diagram->FImageList, index);
            const int left = kColumnOfIndex[index % 6] * c, top = (white ? 0 : 2) * c;
            int wrong = 0;
            for (int y = 0; y < c; ++y) {
                for (int x = 0; x < c; ++x) {
                    const TColor was = bitmap->Canvas()->GetPixel(left + x, top + y);
                    TColor expected = was;
                    if (was == clWhite)
                        expected = white ? test.expected.white_fill : test.expected.black_lines;
                    if (was == clBlack)
                        expected = white ? test.expected.white_outline : test.expected.black_body;
                    wrong += image.pixels->Canvas()->GetPixel(x, y) != expected;
                    wrong += image.opaque[size_t(y * c + x)] !=
                             (bitmap->Canvas()->GetPixel(left + x, top + c + y) != clWhite);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A null source gives null. Otherwise a new handle comes back even when both colours are equal,
// and the source's own pixels keep their colours.
TEST(PieceImages, ReplaceBitmapColorMakesANewBitmapAndLeavesTheSourceAlone) {
    EXPECT_EQ(ReplaceBitmapColor(nullptr, clWhite, clRed), nullptr);
    TBitmap source;
    source.SetSize(3, 2);  // white
    source.Canvas()->SetPixel(1, 1, clBlack);
    HBITMAP same = ReplaceBitmapColor(source.GetHandle(), clWhite, clWhite);
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, source.GetHandle());
    TBitmap copy;
    copy.SetHandle(same);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(copy.Canvas()->GetPixel(x, y), source.Canvas()->GetPixel(x, y));
    }
    // Only the exact white pixels change. The black pixel at (1,1) is kept, and the source bitmap
    // still reads white.
    copy.SetHandle(ReplaceBitmapColor(source.GetHandle(), clWhite, clRed));
    EXPECT_EQ(copy.Canvas()->GetPixel(0, 0), clRed);
    EXPECT_EQ(copy.Canvas()->GetPixel(1, 1), clBlack);
    EXPECT_EQ(source.Canvas()->GetPixel(0, 0), clWhite);
}
