#pragma once
// A frequency for each piece kind to measure on the simulated board, by piece code. The bands of
// examples/ZRstandaard.ini hold each one inside its accepted window, so that with those settings
// `test WPAWN 460` is judged "Piece OK". 0 for the empty square, which has no frequency.
#include <array>

inline constexpr std::array<double, 16> kExampleFrequencies = {
    0,                             // EMPTY
    460, 340, 380, 420, 260, 300,  // WPAWN, WROOK, WKNIGHT, WBISHOP, WKING, WQUEEN
    440, 320, 360, 400, 240, 280,  // BPAWN, BROOK, BKNIGHT, BBISHOP, BKING, BQUEEN
    220, 200, 180,                 // PIECE1, PIECE2, PIECE3
};
