// The control's defaults and setters, the board geometry, square colours and lines, and the
// mapping of points to squares, checked on the control's picture.
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>

#include "DiagramProbe.h"

namespace {
// Pixels in the rectangle that are not the default background.
int InkIn(DiagramProbe& diagram, int x1, int y1, int x2, int y2) {
    // Counts over the half-open rectangle [x1, x2) x [y1, y2). clSilver is both the default
    // background and the light-square colour, so the tests use this only on margins and gaps.
    int ink = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x)
            ink += diagram.Pixel(x, y) != clSilver;
    }
    return ink;
}
}  // namespace

// A control built without a paint: FSquareSize and FLastBoardSize are still 0 and no piece images
// have been made.
TEST(Diagram, NewControlHoldsTheDefaultsAndHasDrawnNothing) {
    DiagramProbe diagram(nullptr);
    EXPECT_EQ(diagram.GetWidth(), 120);
    EXPECT_EQ(diagram.GetHeight(), 120);
    EXPECT_EQ(std::memcmp(diagram.FPosition, TChessDiagram::InitialPosition, 64), 0);
    EXPECT_EQ(std::memcmp(diagram.FLastPosition, TChessDiagram::InitialPosition, 64), 0);
    // Queen on 3 and king on 4 for black, 59 and 60 for white: square 0 is a8 and 63 is h1, with
    // rows running from black's side.
    EXPECT_EQ(TChessDiagram::InitialPosition[3], BQUEEN);
    EXPECT_EQ(TChessDiagram::InitialPosition[4], BKING);
    EXPECT_EQ(TChessDiagram::InitialPosition[59], WQUEEN);
    EXPECT_EQ(TChessDiagram::InitialPosition[60], WKING);
    for (unsigned char flag : diagram.FSelected)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(diagram.FHLFrom, -1);
    EXPECT_EQ(diagram.FHLTo, -1);
    EXPECT_EQ(diagram.GetSelectColorDark(), clBlue);
    EXPECT_EQ(diagram.GetSelectColorLight(), clAqua);
    EXPECT_EQ(diagram.GetSquareColorLight(), clSilver);
    EXPECT_EQ(diagram.GetSquareColorDark(), clTeal);
    EXPECT_EQ(diagram.GetBorderColor(), clGray);
    EXPECT_EQ(diagram.GetLineColor(), clBlack);
    EXPECT_EQ(diagram.GetBGColor(), clSilver);
    EXPECT_EQ(diagram.GetWhitePieceColor(), clWhite);
    EXPECT_EQ(diagram.GetWhitePieceBorderColor(), clBlack);
    EXPECT_EQ(diagram.GetBlackPieceColor(), clBlack);
    EXPECT_EQ(diagram.GetBlackPieceBorderColor(), clWhite);
    EXPECT_EQ(diagram.GetBorderWidth(), 5);
    EXPECT_EQ(diagram.GetAnimationSpeed(), 200);
    EXPECT_TRUE(diagram.GetShowCoords());
    EXPECT_FALSE(diagram.GetAutoHL());
    EXPECT_EQ(diagram.GetAlign(), alNone);
    EXPECT_EQ(diagram.FSquareSize, 0.0);
    EXPECT_EQ(diagram.FLastBoardSize, 0.0);
    EXPECT_EQ(diagram.FImageList->GetCount(), 0);
    EXPECT_TRUE(diagram.FImageList->GetMasked());
    EXPECT_EQ(diagram.FImageList->GetDrawingStyle(), dsTransparent);
    EXPECT_EQ(diagram.Canvas()->Pen()->GetColor(), clBlack);
}

// SetSquareColorLight(clRed) shows at once: a8's pixel at (21, 30) reads red without a call to
// Paint. Changing the dark colour costs more than 64 drawing steps.
TEST(Diagram, ColourSetterRedrawsBeforeReturningAndTheHeldValueDrawsNothing) {
    auto diagram = DiagramProbe::Painted(255, 268);
    diagram->SetSquareColorLight(clRed);
    EXPECT_EQ(diagram->Pixel(21, 30), clRed) << "square a8, left of its piece";
    EXPECT_GT(CountSteps(*diagram, [&] { diagram->SetSquareColorDark(clLime); }), 64);
    using Setter = void (TChessDiagram::*)(TColor);
    using Getter = TColor (TChessDiagram::*)() const;
    const std::pair<Setter, Getter> properties[] = {
        {&TChessDiagram::SetSelectColorDark, &TChessDiagram::GetSelectColorDark},
        {&TChessDiagram::SetSelectColorLight, &TChessDiagram::GetSelectColorLight},
        {&TChessDiagram::SetSquareColorLight, &TChessDiagram::GetSquareColorLight},
        {&TChessDiagram::SetSquareColorDark, &TChessDiagram::GetSquareColorDark},
        {&TChessDiagram::SetBorderColor, &TChessDiagram::GetBorderColor},
        {&TChessDiagram::SetLineColor, &TChessDiagram::GetLineColor},
        {&TChessDiagram::SetBGColor, &TChessDiagram::GetBGColor},
        {&TChessDiagram::SetWhitePieceColor, &TChessDiagram::GetWhitePieceColor},
        {&TChessDiagram::SetWhitePieceBorderColor, &TChessDiagram::GetWhitePieceBorderColor},
        {&TChessDiagram::SetBlackPieceColor, &TChessDiagram::GetBlackPieceColor},
        {&TChessDiagram::SetBlackPieceBorderColor, &TChessDiagram::GetBlackPieceBorderColor},
    };
    for (auto [set, get] : properties) {
        const TColor held = (diagram.get()->*get)();
        EXPECT_EQ(CountSteps(*diagram, [&] { (diagram.get()->*set)(held); }), 0);
        // XOR with 0x010101 changes each of the three colour bytes by one. The new colour always
        // differs from the held one, so this setter call must draw and store the new value.
        EXPECT_GT(CountSteps(*diagram, [&] { (diagram.get()->*set)(held ^ 0x010101); }), 0);
        EXPECT_EQ((diagram.get()->*get)(), held ^ 0x010101);
    }
    // The animation speed only affects later slides, so setting it draws nothing.
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetAnimationSpeed(50); }), 0);
    EXPECT_EQ(diagram->GetAnimationSpeed(), 50);
}

// The control is shown in a real window so the setters' repaints run. 28.75 = (255 - 2 * 5 - 15) /
// 8, where 15 is the coordinate margin at this width.
TEST(Diagram, BorderWidthAndCoordinatesRepaintAShownControl) {
    TWinControl host(nullptr, new QWidget);
    host.Widget()->resize(400, 400);
    DiagramProbe diagram(nullptr);
    diagram.SetBounds(0, 0, 255, 268);
    diagram.SetParent(&host);
    host.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.Widget()));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(diagram.FSquareSize, 28.75);

    diagram.SetBorderWidth(7);
    EXPECT_EQ(diagram.GetBorderWidth(), 7);
    EXPECT_EQ(diagram.FBorderWidth, 7.0);
    // The border of 7 is applied at once: (255 - 14 - 15) / 8 = 28.25.
    EXPECT_DOUBLE_EQ(diagram.FSquareSize, (255 - 14 - 15) / 8.0) << "painted at once";
    diagram.SetShowCoords(false);
    // Without coordinates the margin goes: (255 - 14) / 8 = 30.125.
    EXPECT_DOUBLE_EQ(diagram.FSquareSize, (255 - 14) / 8.0);
    // Setting the value already held draws nothing.
    EXPECT_EQ(CountSteps(diagram, [&] { diagram.SetBorderWidth(7); }), 0);
    EXPECT_EQ(CountSteps(diagram, [&] { diagram.SetShowCoords(false); }), 0);
}

struct GeometryCase {
    int width, height;
    bool coordinates;
    double square_size;
    int board_left, board_top;
    double rect_left, rect_right, rect_top, rect_bottom;
    TRect frame;
    // The font height is checked only when non-zero.
    int font_height;      // 0: no coordinates
    int letters_top = 0;  // the file letters' cell; 0: not checked
};

// Worked case 255 x 268: the board starts at x = 15 (the digit margin). The squares start 5
// further in, at 20 and 11, and end at 20 + 8 * 28.75 = 250 and 241. The frame adds the 5-pixel
// border back, giving {15, 6, 255, 246}.
TEST(Diagram, GeometryOfAFullPaint) {
    const GeometryCase cases[] = {
        {255, 268, true, 28.75, 15, 6, 20, 250, 11, 241, {15, 6, 255, 246}, 12, 247},
        {362,
         356,
         true,
         40.632352941,
         23,
         0,
         28,
         353.058823529,
         5,
         330.058823529,
         {23, 0, 358, 335},
         17,
         337},
        {255, 268, false, 30.625, 0, 6, 5, 250, 11, 256, {0, 6, 255, 261}, 0},
        {300,
         200,
         true,
         22.279411765,
         61,
         0,
         66,
         244.235294118,
         5,
         183.235294118,
         {61, 0, 249, 188},
         9},
        {100, 100, true, 10.514705882, 5, 0, 10, 94.117647059, 5, 89.117647059, {5, 0, 99, 94}, 4},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        auto diagram = std::make_unique<DiagramProbe>(nullptr);
        diagram->SetBounds(0, 0, c.width, c.height);
        diagram->SetShowCoords(c.coordinates);
        diagram->Paint();
        EXPECT_NEAR(diagram->FSquareSize, c.square_size, 1e-6);
        EXPECT_EQ(diagram->FBoardLeft, c.board_left);
        EXPECT_EQ(diagram->FBoardTop, c.board_top);
        EXPECT_NEAR(diagram->FBoardRect.Left, c.rect_left, 1e-6);
        EXPECT_NEAR(diagram->FBoardRect.Right, c.rect_right, 1e-6);
        EXPECT_NEAR(diagram->FBoardRect.Top, c.rect_top, 1e-6);
        EXPECT_NEAR(diagram->FBoardRect.Bottom, c.rect_bottom, 1e-6);
        EXPECT_NEAR(diagram->FLastBoardSize, 8 * c.square_size, 1e-6);
        // The frame: outlined in LineColor, BorderColor between its outline and the squares.
        const TRect& f = c.frame;
        // All four corners of the frame, right and bottom taken as exclusive, are drawn in the
        // line colour.
        for (auto [x, y] : {std::pair{f.Left, f.Top},
                            {f.Right - 1, f.Bottom - 1},
                            {f.Left, f.Bottom - 1},
                            {f.Right - 1, f.Top}}) {
            EXPECT_EQ(diagram->Pixel(x, y), clBlack) << x << "," << y;
        }
        // Two pixels inside the outline lies the border colour.
        EXPECT_EQ(diagram->Pixel(f.Left + 2, f.Top + 2), clGray);
        EXPECT_EQ(diagram->Pixel(f.Right - 2, f.Bottom - 2), clGray);
        if (f.Right < c.width) {
            EXPECT_EQ(diagram->Pixel(f.Right, f.Top), clSilver) << "background right of it";
        }
        if (f.Left > 0) {
            EXPECT_EQ(diagram->Pixel(f.Left - 1, f.Top), clSilver) << "background left of it";
        }
        if (c.font_height) {
            EXPECT_EQ(diagram->Canvas()->Font()->GetHeight(), c.font_height);
        }
        if (c.letters_top) {
            // Between the frame and the letters' cell only background; ink in the cell's top half.
            const int top = c.letters_top;
            // From the frame's bottom to the top of the letters' cell only background; the
            // letters' ink starts in the top half of the cell.
            EXPECT_EQ(InkIn(*diagram, 0, f.Bottom, c.width, top), 0);
            EXPECT_GT(InkIn(*diagram, 0, top, c.width, top + c.font_height / 2), 0);
        }
    }
}

TEST(Diagram, SquareEdgesAtTheMainWindowSizes) {
    const int columns255[] = {20, 48, 77, 106, 135, 163, 192, 221, 250};
    const int rows255[] = {11, 39, 68, 97, 126, 154, 183, 212, 241};
    const int columns362[] = {28, 68, 109, 149, 190, 231, 271, 312, 353};
    const int rows362[] = {5, 45, 86, 126, 167, 208, 248, 289, 330};
    auto small = DiagramProbe::Painted(255, 268);
    auto large = DiagramProbe::Painted(362, 356);
    for (int i = 0; i < 8; ++i) {
        // Square i * 9 lies on the diagonal from a8 (0) to h1 (63), so one loop checks every
        // column edge and every row edge.
        const TRect a = small->SquareRect(i * 9);  // the diagonal a8 .. h1
        EXPECT_EQ(a, Rect(columns255[i], rows255[i], columns255[i + 1], rows255[i + 1]));
        const TRect b = large->SquareRect(i * 9);
        EXPECT_EQ(b, Rect(columns362[i], rows362[i], columns362[i + 1], rows362[i + 1]));
    }
}

// Square a8 spans 20..48 but is filled only to 46, so pixel 47 shows the border colour as a line.
// The same holds below each square and along the board's right and bottom edges.
TEST(Diagram, SquaresAreFilledOnePixelShortSoTheBorderShowsAsLinesBetweenThem) {
    auto diagram = DiagramProbe::Painted(255, 268);
    Position empty = {};
    diagram->SetPosition(empty);
    diagram->SelectSquare(1);
    diagram->SelectSquare(63);
    // a8 (0) light and unmarked, b8 (1) dark and marked, h1 (63) light and marked, a7 (8) dark.
    EXPECT_EQ(diagram->Pixel(20, 11), clSilver);
    EXPECT_EQ(diagram->Pixel(46, 37), clSilver);
    EXPECT_EQ(diagram->Pixel(47, 20), clGray) << "line right of a8";
    EXPECT_EQ(diagram->Pixel(30, 38), clGray) << "line below a8";
    // b8 is a dark square and selected, so it shows the dark select colour, clBlue. h1 is light
    // and selected, so it shows clAqua.
    EXPECT_EQ(diagram->Pixel(48, 11), clBlue);
    EXPECT_EQ(diagram->Pixel(75, 37), clBlue);
    EXPECT_EQ(diagram->Pixel(20, 39), clTeal);
    EXPECT_EQ(diagram->Pixel(221, 212), clAqua);
    EXPECT_EQ(diagram->Pixel(248, 239), clAqua);
    EXPECT_EQ(diagram->Pixel(249, 230), clGray) << "line along the right of the board";
    EXPECT_EQ(diagram->Pixel(230, 240), clGray) << "line along the bottom of the board";
}

TEST(Diagram, CoordinatesAreDrawnInTheMargin) {
    auto diagram = DiagramProbe::Painted(255, 268);
    // The margin left of the board and the strip below it carry the coordinates. With them off,
    // both the top and bottom strips must stay pure background.
    EXPECT_GT(InkIn(*diagram, 0, 11, 15, 39), 5) << "the digit 8 beside row 8";
    EXPECT_GT(InkIn(*diagram, 20, 247, 48, 262), 5) << "the letter a below file a";
    diagram->SetShowCoords(false);
    diagram->Paint();
    EXPECT_EQ(InkIn(*diagram, 0, 0, 255, 6), 0);
    EXPECT_EQ(InkIn(*diagram, 0, 262, 255, 268), 0);
}

// Below 100 pixels in either direction the whole control is the border colour, checked every 7
// pixels and at the last pixel. No geometry, no piece images and no pen change follow.
TEST(Diagram, UnderAHundredPixelsOnlyTheBorderBoxIsDrawn) {
    for (auto [width, height] : {std::pair{99, 300}, {300, 99}}) {
        auto diagram = DiagramProbe::Painted(width, height);
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 7)
                ASSERT_EQ(diagram->Pixel(x, y), clGray) << x << "," << y;
        }
        EXPECT_EQ(diagram->Pixel(width - 1, height - 1), clGray);
        EXPECT_EQ(diagram->FSquareSize, 0.0) << "the geometry is not computed";
        EXPECT_EQ(diagram->FImageList->GetCount(), 0);
        EXPECT_EQ(diagram->Canvas()->Pen()->GetColor(), clBlack);
    }
}

TEST(Diagram, CoordsToSquareMapsPointsInsideTheSquaresOnly) {
    auto diagram = DiagramProbe::Painted(255, 268);
    const struct {
        int x, y, square;
    } cases[] = {{21, 12, 0},   {249, 240, 63}, {100, 100, 26}, {20, 30, -1},
                 {16, 100, -1}, {250, 100, -1}, {30, 241, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(diagram->CoordsToSquare(c.x, c.y), c.square) << c.x << "," << c.y;
    DiagramProbe unpainted(nullptr);
    // A control that was never painted maps every point to -1.
    EXPECT_EQ(unpainted.CoordsToSquare(0, 0), -1);
}

TEST(Diagram, APositionSetBeforeTheFirstPaintShowsWithIt) {
    DiagramProbe diagram(nullptr);
    diagram.SetBounds(0, 0, 255, 268);
    Position position = {};
    position[0] = BROOK;
    diagram.SetPosition(position);
    // Before any paint the square size is 0, so square 0 collapses to the single point (5, 5)
    // inside the 5-pixel border.
    EXPECT_EQ(diagram.SquareRect(0), Rect(5, 5, 5, 5));
    EXPECT_EQ(diagram.FPosition[0], BROOK);
    diagram.Paint();
    auto reference = DiagramProbe::Painted(255, 268);
    reference->SetPosition(position);
    // The stored position must show in the first paint exactly as it does on a control that was
    // painted before receiving it.
    EXPECT_EQ(diagram.Picture(), reference->Picture());
}

// Borders of 60, -30 and 1000000 on a 120 x 120 control: painting must not throw. Below a square
// size of 1 no piece images are made, and selecting every square afterwards must still not fail.
TEST(Diagram, AFrameWiderThanTheControlDrawsNoPiecesAndFailsNothing) {
    for (int border : {60, -30, 1000000}) {
        auto diagram = std::make_unique<DiagramProbe>(nullptr);
        diagram->SetBounds(0, 0, 120, 120);
        diagram->SetBorderWidth(border);
        EXPECT_NO_THROW(diagram->Paint()) << border;
        if (diagram->FSquareSize < 1) {
            EXPECT_EQ(diagram->FImageList->GetCount(), 0);
        }
        for (int sq = 0; sq < 64; ++sq)
            diagram->SelectSquare(sq);
    }
}
