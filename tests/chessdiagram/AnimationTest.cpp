// Recognising a move from two positions and sliding the piece: what ends on the canvas and in
// the fields, and the frames drawn on the way, on a clock that moves only when the code pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "DiagramProbe.h"
#include "WinTime.h"

namespace {

// Records every pause; a frame of a slide is followed by a 12 ms pause, a wait for the next step
// by 1 ms. `on_pause` can look at the canvas in the middle of a slide.
class RecordingClock {
public:
    // The override's first callable answers the current tick from now_, and the second is called
    // for each pause: it records the pause, runs on_pause, then advances now_. Time therefore
    // moves only when the code under test pauses.
    explicit RecordingClock(DWORD start = 1000) : now_(start) {
        SetClockOverride({[this] { return now_; },
                          [this](DWORD ms) {
                              // The pause is recorded before on_pause runs, so Frames() inside
                              // on_pause already counts it. On the eighth 12 ms pause, Frames()
                              // reads 8.
                              pauses.push_back(ms);
                              if (on_pause)
                                  on_pause(ms);
                              // now_ advances after on_pause, so on_pause sees the canvas as it
                              // was drawn before the pause.
                              now_ += ms;
                          }});
    }
    // An empty override is installed when the clock goes away, so no later code calls lambdas that
    // captured this destroyed object.
    ~RecordingClock() { SetClockOverride({}); }
    // Copying is deleted because the installed lambdas capture this; a copy would leave the
    // override bound to the original.
    RecordingClock(const RecordingClock&) = delete;
    RecordingClock& operator=(const RecordingClock&) = delete;

    // Pauses are classified by length alone: 12 ms counts as a frame and 1 ms as a wait. A pause
    // of any other length counts only in Total.
    int Frames() const { return int(std::count(pauses.begin(), pauses.end(), 12u)); }
    int Waits() const { return int(std::count(pauses.begin(), pauses.end(), 1u)); }
    // The sum starts from a DWORD, so it is the elapsed time even when now_ wraps past 0xFFFFFFFF
    // during the slide.
    DWORD Total() const { return std::accumulate(pauses.begin(), pauses.end(), DWORD{0}); }

    std::vector<DWORD> pauses;
    std::function<void(DWORD)> on_pause;

private:
    // Only the pause callback changes this value, starting from the constructor's start.
    DWORD now_;
};

struct Board {
    // The squares are indexed 0 to 63; TChessDiagram::InitialPosition puts the black king on 4 and
    // the white king on 60.
    Position squares = {};
    Board(std::initializer_list<std::pair<int, PieceCode>> pieces) {
        // When a square is listed twice, the later pair wins.
        for (auto [sq, code] : pieces)
            squares[sq] = code;
    }
    // Copies 64 bytes, one byte per square, so `from` must hold at least 64 bytes.
    explicit Board(const PieceCode* from) { std::memcpy(squares, from, 64); }
    // Returns a changed copy and leaves this board as it is, so kStart can seed many test
    // positions.
    Board With(std::initializer_list<std::pair<int, PieceCode>> changes) const {
        Board changed(squares);
        for (auto [sq, code] : changes)
            changed.squares[sq] = code;
        return changed;
    }
};

// 362 x 356 is one of the two main-window sizes the drawing tests check. The highlight is on
// unless the caller turns it off.
std::unique_ptr<DiagramProbe> Showing(const Board& board, bool highlight = true) {
    auto diagram = DiagramProbe::Painted(362, 356);
    diagram->SetPosition(board.squares);
    diagram->SetAutoHL(highlight);
    return diagram;
}

// Copies only the square's pixels, so a square can be compared before and during a slide without
// the rest of the board getting in the way.
QImage SquareOf(DiagramProbe& diagram, int sq) {
    const TRect r = diagram.SquareRect(sq);
    return diagram.Picture().copy(r.Left, r.Top, r.Width(), r.Height());
}

// The whole picture, the position and the last position are those of a plain repaint of `n`.
void ExpectShows(DiagramProbe& diagram, const Board& n) {
    // FPosition and FLastPosition must both hold the new board, byte for byte over all 64 squares.
    EXPECT_EQ(std::memcmp(diagram.FPosition, n.squares, 64), 0);
    EXPECT_EQ(std::memcmp(diagram.FLastPosition, n.squares, 64), 0);
    // Compared against a fresh repaint, so any trail a slide leaves that a plain paint would not
    // draw makes the pictures differ.
    EXPECT_TRUE(diagram.Picture() == diagram.Repainted()->Picture());
}

void ExpectHighlight(DiagramProbe& diagram, int from, int to) {
    // Passing -1 for both expects no highlight and no square selected at all.
    EXPECT_EQ(diagram.FHLFrom, from);
    EXPECT_EQ(diagram.FHLTo, to);
    for (int sq = 0; sq < 64; ++sq)
        EXPECT_EQ(diagram.FSelected[sq], sq == from || sq == to) << sq;
}

const Board kStart(TChessDiagram::InitialPosition);

}  // namespace

// Knight g1 (62) to f3 (45) at the default speed of 200 ms. The slide must last 200 ms and
// overshoot by less than one 12 ms frame, hence a total in [200, 213). On the eighth frame the
// knight has left g1. That square is dark, (7 + 6) odd, so it shows clTeal.
TEST(UpdatePosAnimated, KnightMoveSlidesThenShowsTheMoveHighlighted) {
    const Board n = kStart.With({{62, EMPTY}, {45, WKNIGHT}});
    auto diagram = Showing(kStart);
    RecordingClock clock;
    TColor origin_during_slide = clNone;
    const TRect origin = diagram->SquareRect(62);
    clock.on_pause = [&](DWORD ms) {
        if (ms == 12 && clock.Frames() == 8)
            origin_during_slide = diagram->Pixel(origin.Left + 20, origin.Top + 20);
    };
    diagram->UpdatePosAnimated(n.squares);
    EXPECT_GT(clock.Frames(), 10);
    EXPECT_LE(clock.Frames(), 81) << "at most one frame a pixel of the distance";
    EXPECT_GE(clock.Total(), 200u);
    EXPECT_LT(clock.Total(), 200u + 13);
    EXPECT_EQ(origin_during_slide, clTeal) << "the knight left g1 and the board shows through";
    ExpectShows(*diagram, n);
    ExpectHighlight(*diagram, 62, 45);
}

// The second start lies 256 ms before the 32-bit tick wraps, so the 1000 ms slide crosses the
// wrap. It must still take exactly 41 frames and last at least 1000 ms.
TEST(AnimateMoveTimed, DrawsOneFramePerStepAndLastsItsTimeAcrossTheTickWrap) {
    for (DWORD start : {1000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        auto diagram = Showing(Board{});
        diagram->SetAnimationSpeed(1000);
        RecordingClock clock(start);
        diagram->AnimateMoveTimed(27, 28, WQUEEN);  // d5 to e5: 41 pixels
        EXPECT_EQ(clock.Frames(), 41);
        // At 1000 ms for 41 steps, a step falls about every 24 ms, longer than one 12 ms frame, so
        // the gap is filled with 1 ms waits.
        EXPECT_GT(clock.Waits(), 0) << "waits for the step in 1 ms pauses";
        EXPECT_GE(clock.Total(), 1000u);
        EXPECT_LT(clock.Total(), 1000u + 13);
        auto expected = Showing(Board{{28, WQUEEN}});
        EXPECT_TRUE(diagram->Picture() == expected->Picture());
        // AnimateMoveTimed only draws; the queen shows on e5 while FPosition keeps the square
        // empty.
        EXPECT_EQ(diagram->FPosition[28], EMPTY) << "the position is not changed";
    }
}

// At 200 ms, with each frame costing 12 ms, at most about 17 frames fit (200 / 12). The last frame
// lands far short of a8, so the final picture must still show the rook cleanly on a8 and nowhere
// else.
TEST(AnimateMoveTimed, ALongSlideLeavesNothingBehind) {
    // Corner to corner at the default speed: frames are far apart, the last far from the end.
    auto diagram = Showing(Board{{63, WROOK}});
    RecordingClock clock;
    diagram->AnimateMoveTimed(63, 0, WROOK);
    EXPECT_LT(clock.Frames(), 20);
    auto expected = Showing(Board{{0, WROOK}});
    EXPECT_TRUE(diagram->Picture() == expected->Picture());
}

// Each of -1, 64, 100 and -100 lies outside 0..63. Not one drawing step and not one pause may
// follow.
TEST(AnimateMoveTimed, SquaresOffTheBoardTouchNothing) {
    auto diagram = Showing(kStart);
    RecordingClock clock;
    for (auto [from, to] : {std::pair{-1, 5}, {5, 64}, {100, -100}})
        EXPECT_EQ(CountSteps(*diagram, [&] { diagram->AnimateMoveTimed(from, to, WKING); }), 0);
    EXPECT_TRUE(clock.pauses.empty());
}

// The black pawn on f3 (45) is captured by the knight from g1. On the third frame f3 must still
// look as it did before the slide, so the pawn is taken off only when the slide ends.
TEST(UpdatePosAnimated, CaptureSlidesOverTheCapturedPieceWhichGoesOnlyAtTheEnd) {
    const Board l = kStart.With({{45, BPAWN}});
    const Board n = kStart.With({{62, EMPTY}, {45, WKNIGHT}});
    auto diagram = Showing(l);
    const QImage captured = SquareOf(*diagram, 45);
    RecordingClock clock;
    bool captured_visible = false;
    clock.on_pause = [&](DWORD ms) {
        if (ms == 12 && clock.Frames() == 3)
            captured_visible = SquareOf(*diagram, 45) == captured;
    };
    diagram->UpdatePosAnimated(n.squares);
    EXPECT_TRUE(captured_visible);
    EXPECT_GT(clock.Frames(), 10);
    ExpectShows(*diagram, n);
    ExpectHighlight(*diagram, 62, 45);
}

// Three squares change in each case. The moving pawn's start is the one of the captured pawn's two
// neighbours that holds a pawn of the capturing colour.
TEST(UpdatePosAnimated, EnPassantSlidesThePawnFromTheMatchingSquare) {
    const struct {
        Board l, n;
        int from, to;
    } cases[] = {
        // White pawn 28 takes on 19 the black pawn of 27; 26 holds no white pawn, 28 does.
        {Board{{28, WPAWN}, {27, BPAWN}, {60, WKING}}, Board{{19, WPAWN}, {60, WKING}}, 28, 19},
        // Black pawn 35 takes on 44 the white pawn of 36; 37 holds no black pawn, 35 does.
        {Board{{35, BPAWN}, {36, WPAWN}, {37, BKNIGHT}}, Board{{44, BPAWN}, {37, BKNIGHT}}, 35, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        auto diagram = Showing(c.l);
        RecordingClock clock;
        diagram->UpdatePosAnimated(c.n.squares);
        EXPECT_GT(clock.Frames(), 5);
        ExpectShows(*diagram, c.n);
        ExpectHighlight(*diagram, c.from, c.to);
    }
}

// All four castlings are tried from one position holding both kings and all four rooks. Each case
// changes exactly four squares.
TEST(UpdatePosAnimated, CastlingSlidesKingThenRookAndTheKingStaysIntactBehindIt) {
    const Board l{{60, WKING}, {63, WROOK}, {56, WROOK}, {4, BKING}, {0, BROOK}, {7, BROOK}};
    const struct {
        Board n;
        int king_from, king_to, rook_from;
    } cases[] = {
        {l.With({{60, EMPTY}, {62, WKING}, {63, EMPTY}, {61, WROOK}}), 60, 62, 63},
        {l.With({{60, EMPTY}, {58, WKING}, {56, EMPTY}, {59, WROOK}}), 60, 58, 56},
        {l.With({{4, EMPTY}, {6, BKING}, {7, EMPTY}, {5, BROOK}}), 4, 6, 7},
        {l.With({{4, EMPTY}, {2, BKING}, {0, EMPTY}, {3, BROOK}}), 4, 2, 0},
    };
    // With the highlight off nothing redraws the king's squares after the slides, so whatever the
    // rook's slide left there shows.
    for (bool highlight : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.king_to << (highlight ? "" : ", no highlight"));
            auto diagram = Showing(l, highlight);
            const QImage rook = SquareOf(*diagram, c.rook_from);
            RecordingClock clock;
            // One entry is pushed for each 12 ms frame, telling whether the rook's square still
            // looks as it did before the update.
            std::vector<bool> rook_in_place;  // at each frame
            clock.on_pause = [&](DWORD ms) {
                if (ms == 12)
                    rook_in_place.push_back(SquareOf(*diagram, c.rook_from) == rook);
            };
            diagram->UpdatePosAnimated(c.n.squares);
            // The rook stays until the king's slide is over, then slides itself.
            const auto first_moved = std::find(rook_in_place.begin(), rook_in_place.end(), false);
            // More than ten frames pass with the rook untouched (the king's slide), then more than
            // ten with it gone (its own slide).
            EXPECT_GT(first_moved - rook_in_place.begin(), 10);
            EXPECT_GT(rook_in_place.end() - first_moved, 10);
            // Once the rook's square has changed it never again looks as before, so the rook does
            // not reappear at its start.
            EXPECT_TRUE(std::all_of(first_moved, rook_in_place.end(), [](bool b) { return !b; }));
            ExpectShows(*diagram, c.n);
            if (highlight)
                ExpectHighlight(*diagram, c.king_from, c.king_to);
            else
                ExpectHighlight(*diagram, -1, -1);
        }
}

// Each case is a change that is neither a simple move, a capture, en passant nor castling: the new
// position shows at once with no pause, and the earlier highlight is dropped.
TEST(UpdatePosAnimated, UnrecognisedChangesShowAtOnceAndRemoveTheHighlight) {
    const Board some{{10, BPAWN}, {20, WKNIGHT}, {40, WKING}, {41, BKING}};
    const struct {
        const char* what;
        Board l, n;
    } cases[] = {
        {"one square", some, some.With({{10, EMPTY}})},
        {"a new game", Board{}, kStart},
        {"two squares receiving pieces", some, some.With({{11, WPAWN}, {12, WPAWN}})},
        {"two squares emptied", some, some.With({{10, EMPTY}, {20, EMPTY}})},
        {"three without en passant", some, some.With({{10, EMPTY}, {18, BPAWN}, {20, EMPTY}})},
        {"four without castling", some,
         some.With({{40, EMPTY}, {42, WKING}, {41, EMPTY}, {43, BKING}})},
        {"five", some, some.With({{1, WPAWN}, {2, WPAWN}, {3, WPAWN}, {4, WPAWN}, {5, WPAWN}})},
        // A white pawn reaching the last row: both candidates lie past square 63.
        {"en passant candidates off the board", Board{{51, WPAWN}, {59, BKNIGHT}},
         Board{{60, WPAWN}}},
        {"black candidates off the board", Board{{10, BPAWN}, {11, WROOK}}, Board{{2, BPAWN}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto diagram = Showing(c.l);
        // A highlight is set first so the test can see that the update clears it.
        diagram->HighLightMove(40, 41);
        RecordingClock clock;
        diagram->UpdatePosAnimated(c.n.squares);
        EXPECT_TRUE(clock.pauses.empty()) << "no slide";
        ExpectShows(*diagram, c.n);
        ExpectHighlight(*diagram, -1, -1);
    }
}

// With auto-highlight off the knight still slides. The highlight stays at -1 and the caller's own
// mark on square 0 survives the update.
TEST(UpdatePosAnimated, WithoutAutoHighlightTheMarksStayAsTheyAre) {
    auto diagram = Showing(kStart, false);
    diagram->SelectSquare(0);
    RecordingClock clock;
    const Board n = kStart.With({{62, EMPTY}, {45, WKNIGHT}});
    diagram->UpdatePosAnimated(n.squares);
    EXPECT_GT(clock.Frames(), 0);
    ExpectShows(*diagram, n);
    EXPECT_EQ(diagram->FHLFrom, -1);
    EXPECT_EQ(diagram->FHLTo, -1);
    for (int sq = 0; sq < 64; ++sq)
        EXPECT_EQ(diagram->FSelected[sq], sq == 0) << "only the caller's mark";
}

// The position is copied from FLastPosition itself, so nothing differs. No drawing step and no
// pause follow, and the highlight from HighLightMove stays.
TEST(UpdatePosAnimated, ThePositionItWasLastGivenDoesNothingAtAll) {
    auto diagram = Showing(kStart);
    diagram->HighLightMove(12, 28);
    RecordingClock clock;
    const Board same(diagram->FLastPosition);
    EXPECT_EQ(CountSteps(*diagram, [&] { diagram->UpdatePosAnimated(same.squares); }), 0);
    EXPECT_TRUE(clock.pauses.empty());
    ExpectHighlight(*diagram, 12, 28);
}

// A reference control first slides at the default speed. Speeds 0 and -5 must then produce the
// same final picture and the same highlight without a single pause.
TEST(UpdatePosAnimated, SpeedZeroOrBelowJumpsToTheEndPictureOfASlide) {
    const Board n = kStart.With({{62, EMPTY}, {45, WKNIGHT}});
    auto slid = Showing(kStart);
    {
        RecordingClock clock;
        slid->UpdatePosAnimated(n.squares);
        ASSERT_GT(clock.Frames(), 0);
    }
    for (int speed : {0, -5}) {
        auto jumped = Showing(kStart);
        jumped->SetAnimationSpeed(speed);
        RecordingClock clock;
        jumped->UpdatePosAnimated(n.squares);
        EXPECT_TRUE(clock.pauses.empty()) << speed;
        EXPECT_TRUE(jumped->Picture() == slid->Picture()) << speed;
        ExpectHighlight(*jumped, 62, 45);
    }
}
