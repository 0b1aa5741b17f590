// Showing positions square by square, marking squares and highlighting moves: what is refilled,
// what is drawn over, and that the result agrees with a full repaint.
#include <gtest/gtest.h>

#include <cstring>

#include "DiagramProbe.h"

namespace {

// The top-left pixel of a square lies outside every piece's mask: it changes only when the
// square is refilled.
const TColor kMarker = 0x123456;

void MarkCorner(DiagramProbe& diagram, int sq) {
    const TRect r = diagram.SquareRect(sq);
    diagram.Canvas()->SetPixel(r.Left, r.Top, kMarker);
}

bool Refilled(DiagramProbe& diagram, int sq) {
    const TRect r = diagram.SquareRect(sq);
    return diagram.Pixel(r.Left, r.Top) != kMarker;
}

// The square's pixels equal those of a control painted afresh in the same state (but for the
// corner, which may hold the marker).
bool AgreesWithRepaint(DiagramProbe& diagram, int sq) {
    auto fresh = diagram.Repainted();
    const TRect r = diagram.SquareRect(sq);
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            if ((x != r.Left || y != r.Top) && diagram.Pixel(x, y) != fresh->Pixel(x, y))
                return false;
        }
    }
    return true;
}

std::unique_ptr<DiagramProbe> EmptyBoard() {
    auto diagram = DiagramProbe::Painted(362, 356);
    const Position empty = {};
    diagram->SetPosition(empty);
    return diagram;
}

}  // namespace

TEST(SetSquare, RefillsOnlyWhenTheNewImageDoesNotCoverTheOld) {
    const struct {
        PieceCode old_code, new_code;
        bool marked, refilled;
        int steps;  // fills plus pieces drawn
        bool compare;
    } cases[] = {
        {WROOK, WROOK, false, false, 0, true},    // unchanged, unmarked: nothing
        {WROOK, WROOK, true, true, 2, true},      // marked: refilled and drawn every time
        {EMPTY, EMPTY, true, true, 1, true},      // marked and empty: refilled only
        {WROOK, BROOK, false, false, 1, true},    // same kind: drawn over
        {BKING, WKING, false, false, 1, true},    // same kind: drawn over
        {WROOK, WKNIGHT, false, true, 2, true},   // another kind: refilled first
        {WROOK, BKNIGHT, false, true, 2, true},   // another kind and colour
        {WROOK, EMPTY, false, true, 1, true},     // emptied: refilled, no piece
        {EMPTY, WKNIGHT, false, false, 1, true},  // onto an empty square: drawn over
        {EMPTY, BQUEEN, false, false, 1, true},
        {PIECE1, WPAWN, false, false, 1, false},  // 13 has the pawn's kind
        {PIECE2, BROOK, false, false, 1, false},  // 14 has the rook's kind
        {WKNIGHT, PIECE3, false, false, 0, false},
        {WBISHOP, PIECE3, false, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.old_code) << " -> " << int(c.new_code)
                                        << (c.marked ? " marked" : ""));
        auto diagram = EmptyBoard();
        const int sq = 27;
        diagram->SetSquare(sq, c.old_code);
        if (c.marked)
            diagram->SelectSquare(sq);
        MarkCorner(*diagram, sq);
        EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetSquare(sq, c.new_code); }), c.steps);
        EXPECT_EQ(Refilled(*diagram, sq), c.refilled);
        EXPECT_EQ(diagram->FPosition[sq], c.new_code);
        if (c.compare) {
            EXPECT_TRUE(AgreesWithRepaint(*diagram, sq));
        }
    }
}

TEST(SetSquare, IgnoresSquaresOffTheBoard) {
    auto diagram = EmptyBoard();
    for (int sq : {-1, 64, 200})
        EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetSquare(sq, WKING); }), 0);
}

TEST(SetPosition, RedrawsOnlyChangedOrMarkedSquaresAndAlwaysKeepsTheArray) {
    auto diagram = DiagramProbe::Painted(362, 356);
    diagram->SelectSquare(0);   // rook
    diagram->SelectSquare(12);  // pawn
    diagram->SelectSquare(20);  // empty
    diagram->FLastPosition[40] = BQUEEN;
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetPosition(TChessDiagram::InitialPosition); }),
              2 + 2 + 1);
    EXPECT_EQ(std::memcmp(diagram->FLastPosition, TChessDiagram::InitialPosition, 64), 0);

    Position moved;
    std::memcpy(moved, TChessDiagram::InitialPosition, 64);
    moved[52] = EMPTY;  // e2-e4
    moved[36] = WPAWN;
    diagram->UnselectSquare(0);
    diagram->UnselectSquare(12);
    diagram->UnselectSquare(20);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetPosition(moved); }), 1 + 1);
    EXPECT_TRUE(AgreesWithRepaint(*diagram, 52));
    EXPECT_TRUE(AgreesWithRepaint(*diagram, 36));
    EXPECT_EQ(std::memcmp(diagram->FPosition, moved, 64), 0);
}

TEST(Selection, MarksAndUnmarksOnlyRealChangesOnTheBoard) {
    auto diagram = EmptyBoard();
    for (int sq : {-1, 64, 1000}) {
        EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SelectSquare(sq); }), 0);
        EXPECT_EQ(CountSteps(*diagram, [&] { diagram->UnselectSquare(sq); }), 0);
    }
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->UnselectSquare(5); }), 0);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SelectSquare(1); }), 1) << "empty: fill only";
    const TRect b8 = diagram->SquareRect(1);
    EXPECT_EQ(diagram->Pixel(b8.Left + 20, b8.Top + 20), clBlue);
    EXPECT_EQ(diagram->FSelected[1], 1);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SelectSquare(1); }), 0);

    diagram->SetSquare(0, BROOK);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SelectSquare(0); }), 2);
    EXPECT_TRUE(AgreesWithRepaint(*diagram, 0));
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->UnselectSquare(0); }), 2);
    EXPECT_EQ(diagram->FSelected[0], 0);
    EXPECT_TRUE(AgreesWithRepaint(*diagram, 0));
    const TRect a8 = diagram->SquareRect(0);
    EXPECT_EQ(diagram->Pixel(a8.Left, a8.Top), clSilver);
}

TEST(HighLightMove, MovesTheMarkAndForgetsWhoMarkedTheOldPair) {
    auto diagram = DiagramProbe::Painted(362, 356);
    diagram->SelectSquare(52);  // marked by a caller before the highlight
    diagram->HighLightMove(52, 36);
    EXPECT_EQ(diagram->FHLFrom, 52);
    EXPECT_EQ(diagram->FHLTo, 36);
    EXPECT_EQ(diagram->FSelected[36], 1);
    diagram->HighLightMove(6, 21);
    EXPECT_EQ(diagram->FSelected[52], 0);
    EXPECT_EQ(diagram->FSelected[36], 0);
    EXPECT_EQ(diagram->FSelected[6], 1);
    EXPECT_EQ(diagram->FSelected[21], 1);
    // The same pair again: both unmarked and marked anew (knight: fill and piece, twice each).
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->HighLightMove(6, 21); }), 2 * 2 + 2 * 1);
    diagram->HighLightMove(70, 5);
    EXPECT_EQ(diagram->FHLFrom, 70) << "stored as given";
    EXPECT_EQ(diagram->FSelected[5], 1);
    diagram->HighLightMove(-1, -1);
    for (unsigned char flag : diagram->FSelected)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(diagram->FHLFrom, -1);
    EXPECT_EQ(diagram->FHLTo, -1);
}

TEST(AutoHighlight, SwitchingOffForgetsThePairAndOnAgainDrawsNothing) {
    auto diagram = DiagramProbe::Painted(362, 356);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetAutoHL(false); }), 0);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetAutoHL(true); }), 0) << "no pair stored";
    diagram->SetAutoHL(false);
    diagram->HighLightMove(52, 36);  // a pair stored while off
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetAutoHL(true); }), 2 + 1 + 2 + 1);
    EXPECT_TRUE(diagram->GetAutoHL());
    EXPECT_EQ(diagram->FSelected[52], 1);
    diagram->SetAutoHL(false);
    EXPECT_EQ(diagram->FSelected[52], 0);
    EXPECT_EQ(diagram->FSelected[36], 0);
    EXPECT_EQ(diagram->FHLFrom, -1);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->SetAutoHL(true); }), 0);
}
