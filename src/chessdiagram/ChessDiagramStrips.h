#pragma once
// The four piece strips as whole BMP files (ChessDiagramStrips.cpp, made by tools/piecestrips):
// 6 x 4 cells of 32, 40, 64 and 80 pixels.
extern const unsigned char PieceStrip32[12406];
extern const unsigned char PieceStrip40[19318];
extern const unsigned char PieceStrip64[12350];
extern const unsigned char PieceStrip80[19262];
