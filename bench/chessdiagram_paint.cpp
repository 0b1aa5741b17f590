// A full paint of the diagram at the main window's two sizes, and the live board's work for one
// board report that moves one piece: SetPosition and a mark or unmark for each of the 64 squares.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <climits>
#include <cstring>
#include <memory>

#include "ChessDiagram.h"

namespace {
void EnsureApplication() {
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

std::unique_ptr<TChessDiagram> Diagram(int width, int height) {
    EnsureApplication();
    auto diagram = std::make_unique<TChessDiagram>(nullptr);
    diagram->SetBounds(0, 0, width, height);
    diagram->SetSelectColorDark(0x8080FF);
    diagram->SetSelectColorLight(0x8080FF);
    return diagram;
}

void BM_FullPaint(benchmark::State& state) {
    auto diagram = Diagram(int(state.range(0)), int(state.range(1)));
    diagram->SetPosition(TChessDiagram::InitialPosition);
    for (auto _ : state)
        diagram->Paint();
}
BENCHMARK(BM_FullPaint)->Args({255, 268})->Args({362, 356})->Unit(benchmark::kMicrosecond);

// The live board's size at frame widths from the default to the extremes an int allows.
void BM_FullPaintAtBorderWidth(benchmark::State& state) {
    auto diagram = Diagram(255, 268);
    diagram->SetPosition(TChessDiagram::InitialPosition);
    diagram->SetBorderWidth(int(state.range(0)));
    for (auto _ : state)
        diagram->Paint();
}
BENCHMARK(BM_FullPaintAtBorderWidth)
    ->Arg(5)
    ->Arg(-1)
    ->Arg(-100)
    ->Arg(-900)
    ->Arg(-8000)
    ->Arg(INT_MIN)
    ->Arg(INT_MAX)
    ->Unit(benchmark::kMicrosecond);

void BM_OnePieceUpdate(benchmark::State& state) {
    auto diagram = Diagram(int(state.range(0)), int(state.range(1)));
    const PieceCode* reference = TChessDiagram::InitialPosition;
    Position before, after;
    std::memcpy(before, reference, 64);
    std::memcpy(after, reference, 64);
    after[52] = EMPTY;
    after[36] = WPAWN;
    diagram->SetPosition(before);
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        const PieceCode* live = moved ? after : before;
        diagram->SetPosition(live);
        for (int sq = 0; sq < 64; ++sq) {
            if (live[sq] != reference[sq])
                diagram->SelectSquare(sq);
            else
                diagram->UnselectSquare(sq);
        }
    }
}
BENCHMARK(BM_OnePieceUpdate)->Args({255, 268})->Args({362, 356})->Unit(benchmark::kMicrosecond);
}  // namespace
