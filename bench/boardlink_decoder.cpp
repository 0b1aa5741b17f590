// Throughput of the main decoder on the traffic of a working session: board reports (one in four
// with a piece moved) mixed with piece-test measurements. The line brings at most 960 bytes/s.
#include <benchmark/benchmark.h>

#include <vector>

#include "BoardlinkInternal.h"

using namespace boardlink;

namespace {

int eventsSeen = 0;
void CountEvent() {
    ++eventsSeen;
}

std::vector<BYTE> SessionStream() {
    std::vector<BYTE> stream;
    BYTE squares[64] = {2, 3, 4, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 48; i < 64; ++i)
        squares[i] = static_cast<BYTE>(i < 56 ? 7 : 8 + (i % 4));
    for (int report = 0; stream.size() < 8000; ++report) {
        if (report % 4 == 0)  // a piece moved between two squares
            std::swap(squares[8 + report % 8], squares[24 + report % 8]);
        stream.insert(stream.end(), {MSG_BOARD, 0, 67});
        stream.insert(stream.end(), squares, squares + 64);
        const BYTE count = static_cast<BYTE>(100 + report % 50);
        stream.insert(stream.end(), {MSG_PIECETEST, 0, 8, 0x1C, 0, count, 4, 0x20});
        stream.insert(stream.end(), {MSG_PIECETEST, 0, 8, 0x1C, 0, count, 4, 0x21});
    }
    return stream;
}

// Decodes everything in the ring, as successive polls would.
void DecodeAll() {
    while (RxCount > 0)
        benchmark::DoNotOptimize(ParseBoardInput());
}

void Setup() {
    ResetForTest();
    BoardEventCallback = CountEvent;
}

void BM_RingAndDecoder(benchmark::State& state) {
    Setup();
    const std::vector<BYTE> stream = SessionStream();
    for (auto _ : state) {
        for (BYTE b : stream)
            RingStore(b);
        DecodeAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["events"] = benchmark::Counter(eventsSeen, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RingAndDecoder);

void BM_DecoderOnly(benchmark::State& state) {
    Setup();
    const std::vector<BYTE> stream = SessionStream();
    for (auto _ : state) {
        state.PauseTiming();
        for (BYTE b : stream)
            RingStore(b);
        state.ResumeTiming();
        DecodeAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_DecoderOnly);

}  // namespace
