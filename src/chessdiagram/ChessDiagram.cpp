/*
 * Sets up the diagram's start state and holds its plain properties. The constructor makes the
 * control a 120-pixel square and loads the start position into both the shown and the last
 * position, so the first animated update is compared with the start position. Colour setters
 * redraw through Paint only when the value changes. The border width and the coordinate switch
 * call Repaint instead, and the animation speed is only stored.
 */
#include "ChessDiagram.h"

#include <cstring>

// Row 0 is Black's back rank, so the kings start on 4 (e8) and 60 (e1), the squares the castling
// table moves them from.
const Position TChessDiagram::InitialPosition = {
    BROOK, BKNIGHT, BBISHOP, BQUEEN, BKING, BBISHOP, BKNIGHT, BROOK,  //
    BPAWN, BPAWN,   BPAWN,   BPAWN,  BPAWN, BPAWN,   BPAWN,   BPAWN,  //
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY, EMPTY,   EMPTY,   EMPTY,  //
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY, EMPTY,   EMPTY,   EMPTY,  //
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY, EMPTY,   EMPTY,   EMPTY,  //
    EMPTY, EMPTY,   EMPTY,   EMPTY,  EMPTY, EMPTY,   EMPTY,   EMPTY,  //
    WPAWN, WPAWN,   WPAWN,   WPAWN,  WPAWN, WPAWN,   WPAWN,   WPAWN,  //
    WROOK, WKNIGHT, WBISHOP, WQUEEN, WKING, WBISHOP, WKNIGHT, WROOK,
};

TChessDiagram::TChessDiagram(TComponent* Owner) : TGraphicControl(Owner) {
    SetWidth(120);
    SetHeight(GetWidth());
    std::memcpy(FPosition, InitialPosition, sizeof FPosition);
    std::memcpy(FLastPosition, InitialPosition, sizeof FLastPosition);
    TPen* pen = Canvas()->Pen();
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    // FLineColor already holds its default here, because member initialisers run before this body.
    pen->SetColor(FLineColor);
    FImageList = new TImageList(this);
    // Masked and transparent, so a piece image drawn later leaves the square's colour visible
    // around the piece.
    FImageList->SetMasked(true);
    FImageList->SetDrawingStyle(dsTransparent);
}

// A colour change redraws the whole control, piece images included, before the setter
// returns; with no parent yet the drawing waits in the control's picture until it is shown.
void TChessDiagram::SetColorProperty(TColor& field, TColor value) {
    if (value == field)
        return;
    field = value;
    Paint();
}

void TChessDiagram::SetSelectColorDark(TColor value) {
    SetColorProperty(FSelectColorDark, value);
}
void TChessDiagram::SetSelectColorLight(TColor value) {
    SetColorProperty(FSelectColorLight, value);
}
void TChessDiagram::SetSquareColorLight(TColor value) {
    SetColorProperty(FSquareColorLight, value);
}
void TChessDiagram::SetSquareColorDark(TColor value) {
    SetColorProperty(FSquareColorDark, value);
}
void TChessDiagram::SetBorderColor(TColor value) {
    SetColorProperty(FBorderColor, value);
}
void TChessDiagram::SetLineColor(TColor value) {
    SetColorProperty(FLineColor, value);
}
void TChessDiagram::SetBGColor(TColor value) {
    SetColorProperty(FBackGroundColor, value);
}
void TChessDiagram::SetWhitePieceColor(TColor value) {
    SetColorProperty(FWhitePieceColor, value);
}
void TChessDiagram::SetWhitePieceBorderColor(TColor value) {
    SetColorProperty(FWhitePieceBorderColor, value);
}
void TChessDiagram::SetBlackPieceColor(TColor value) {
    SetColorProperty(FBlackPieceColor, value);
}
void TChessDiagram::SetBlackPieceBorderColor(TColor value) {
    SetColorProperty(FBlackPieceBorderColor, value);
}

int TChessDiagram::GetBorderWidth() const {
    return static_cast<int>(FBorderWidth);
}

void TChessDiagram::SetBorderWidth(int value) {
    if (value == FBorderWidth)
        return;
    FBorderWidth = value;
    Repaint();
}

void TChessDiagram::SetAnimationSpeed(int value) {
    // Nothing is redrawn; the next slide uses the new value, and a negative one makes a slide end
    // at once.
    FAnimationSpeed = value;
}

void TChessDiagram::SetShowCoords(bool value) {
    if (value == FShowCoordinates)
        return;
    FShowCoordinates = value;
    Repaint();
}

void Register() {}
