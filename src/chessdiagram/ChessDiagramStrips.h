#pragma once
// The four piece strips as whole BMP files of 6 x 4 cells of 32, 40, 64 and 80 pixels: the files
// in strips/, made by tools/piecestrips and built into the program as they are.
#include <span>

extern const std::span<const unsigned char> PieceStrip32;
extern const std::span<const unsigned char> PieceStrip40;
extern const std::span<const unsigned char> PieceStrip64;
extern const std::span<const unsigned char> PieceStrip80;
