#include <cstring>

#include "ChessDiagram.h"

namespace {
// Pawn 1, rook 2, knight 3, bishop 4, king 5, queen 0: a white code and the black code six
// above it share their kind, and so do the spare kinds 13 to 15 with pawn, rook and knight.
int Kind(PieceCode code) {
    return static_cast<signed char>(code) % 6;
}
}  // namespace

void TChessDiagram::SetSquare(int sq, PieceCode code) {
    if (sq < 0 || sq > 63)
        return;
    const PieceCode old = FPosition[sq];
    if (FSelected[sq]) {
        EmptySquare(sq);
        if (code != EMPTY)
            DrawPiece(sq, code);
    } else if (code == old) {
        return;
    } else if (code == EMPTY) {
        EmptySquare(sq);
    } else if (old != EMPTY && Kind(old) != Kind(code)) {
        EmptySquare(sq);
        DrawPiece(sq, code);
    } else {
        // The white and black images of one kind share their mask, so the new piece covers
        // every pixel of the old one: no refill, no flicker.
        DrawPiece(sq, code);
    }
    FPosition[sq] = code;
}

void TChessDiagram::SetPosition(const PieceCode* position) {
    for (int sq = 0; sq < 64; ++sq)
        SetSquare(sq, position[sq]);
    std::memcpy(FLastPosition, position, sizeof FLastPosition);
}

void TChessDiagram::SelectSquare(int sq) {
    if (sq < 0 || sq > 63 || FSelected[sq])
        return;
    FSelected[sq] = 1;
    EmptySquare(sq);
    DrawPiece(sq, FPosition[sq]);
}

void TChessDiagram::UnselectSquare(int sq) {
    if (sq < 0 || sq > 63 || !FSelected[sq])
        return;
    FSelected[sq] = 0;
    EmptySquare(sq);
    DrawPiece(sq, FPosition[sq]);
}

void TChessDiagram::HighLightMove(int from, int to) {
    if (FHLFrom >= 0)
        UnselectSquare(FHLFrom);
    if (FHLTo >= 0)
        UnselectSquare(FHLTo);
    if (from >= 0)
        SelectSquare(from);
    if (to >= 0)
        SelectSquare(to);
    FHLFrom = from;
    FHLTo = to;
}

void TChessDiagram::SetAutoHL(bool value) {
    if (value == FAutoHighlight)
        return;
    FAutoHighlight = value;
    if (value)
        HighLightMove(FHLFrom, FHLTo);
    else
        HighLightMove(-1, -1);
}
