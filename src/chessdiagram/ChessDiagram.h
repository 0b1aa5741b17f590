#pragma once
// The chess diagram: a self-drawing 8 x 8 board with rank and file coordinates, per-square
// selection colours and recoloured piece images in four sizes. It redraws only the squares that
// change when it is given a new position, and can slide a piece from one square to another.
#include <span>

#include "GraphicControl.h"
#include "Graphics.h"
#include "ImageList.h"

// What stands on a square: 0 empty, 1 to 6 the white pieces, 7 to 12 the black ones, 13 to 15
// spare kinds that have no image.
using PieceCode = char;
constexpr PieceCode EMPTY = 0;
constexpr PieceCode WPAWN = 1, WROOK = 2, WKNIGHT = 3, WBISHOP = 4, WKING = 5, WQUEEN = 6;
constexpr PieceCode BPAWN = 7, BROOK = 8, BKNIGHT = 9, BBISHOP = 10, BKING = 11, BQUEEN = 12;
constexpr PieceCode PIECE1 = 13, PIECE2 = 14, PIECE3 = 15;

// 64 squares: index 0 is a8 (top left), 7 h8, 56 a1, 63 h1; index div 8 is the row from the top.
using Position = PieceCode[64];

class TChessDiagram : public TGraphicControl {
public:
    explicit TChessDiagram(TComponent* Owner);

    // The chess start position, Black at the top.
    static const Position InitialPosition;

    // ---- Drawing ----
    // The whole control: the board, its coordinates and every piece (a plain box in BorderColor
    // when smaller than 100 pixels either way). Rebuilds the piece images for the square size.
    void Paint() override;
    // Computes the geometry and draws background, coordinates, frame and the 64 empty squares.
    void EmptyBoard();
    // Fills a square in its colour (its selection colour when marked), without its piece.
    void EmptySquare(int sq);
    TRect SquareRect(int sq) const;
    // Draws the image of a piece over what the square shows; codes without an image draw nothing.
    void DrawPiece(int sq, PieceCode code);
    // The square under a point of the control, or -1.
    signed char CoordsToSquare(int x, int y) const;

    // ---- Piece images: pick the strip for the square size and build the list from it ----
    void SetImageList();
    void SetImageList32();
    void SetImageList40();
    void SetImageList64();
    void SetImageList80();

    // ---- Position, selection and highlight; each draws at once, only what changes ----
    void SetSquare(int sq, PieceCode code);
    void SetPosition(const PieceCode* position);
    void SelectSquare(int sq);
    void UnselectSquare(int sq);
    // Unmarks the previous pair and marks the new one; -1 stands for no square.
    void HighLightMove(int from, int to);

    // ---- Moves ----
    // Shows a new position like SetPosition, first sliding the piece of a recognised move (an
    // ordinary move or capture, en passant, castling: king, then rook) to its square. While
    // AutoHighlight is on, the move is highlighted, and an unrecognised change removes the
    // highlight. The same position again does nothing at all.
    void UpdatePosAnimated(const PieceCode* position);
    // Slides the image of `code` from the top-left corner of one square to that of another in
    // AnimationSpeed milliseconds, restoring the board under it as it goes, then draws it on the
    // second square. The position and the marks are not changed.
    void AnimateMoveTimed(int from, int to, PieceCode code);

    // ---- Properties ----
    TColor GetSelectColorDark() const { return FSelectColorDark; }
    void SetSelectColorDark(TColor value);
    TColor GetSelectColorLight() const { return FSelectColorLight; }
    void SetSelectColorLight(TColor value);
    TColor GetSquareColorLight() const { return FSquareColorLight; }
    void SetSquareColorLight(TColor value);
    TColor GetSquareColorDark() const { return FSquareColorDark; }
    void SetSquareColorDark(TColor value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(TColor value);
    TColor GetBGColor() const { return FBackGroundColor; }
    void SetBGColor(TColor value);
    TColor GetWhitePieceColor() const { return FWhitePieceColor; }
    void SetWhitePieceColor(TColor value);
    TColor GetWhitePieceBorderColor() const { return FWhitePieceBorderColor; }
    void SetWhitePieceBorderColor(TColor value);
    TColor GetBlackPieceColor() const { return FBlackPieceColor; }
    void SetBlackPieceColor(TColor value);
    TColor GetBlackPieceBorderColor() const { return FBlackPieceBorderColor; }
    void SetBlackPieceBorderColor(TColor value);
    int GetBorderWidth() const;
    void SetBorderWidth(int value);
    int GetAnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int value);
    bool GetShowCoords() const { return FShowCoordinates; }
    void SetShowCoords(bool value);
    bool GetAutoHL() const { return FAutoHighlight; }
    void SetAutoHL(bool value);

protected:
    struct BoardBounds {
        double Left = 0, Right = 0, Top = 0, Bottom = 0;
    };

    TImageList* FImageList;
    BoardBounds FBoardRect;
    PieceCode FPosition[64];
    unsigned char FSelected[64] = {};
    int FHLFrom = -1;
    int FHLTo = -1;
    PieceCode FLastPosition[64];
    int FBoardLeft = 0;
    int FBoardTop = 0;
    bool FShowCoordinates = true;
    bool FAutoHighlight = false;
    TColor FSquareColorLight = clSilver;
    TColor FSelectColorLight = clAqua;
    TColor FSelectColorDark = clBlue;
    TColor FSquareColorDark = clTeal;
    TColor FWhitePieceColor = clWhite;
    TColor FWhitePieceBorderColor = clBlack;
    TColor FBlackPieceColor = clBlack;
    TColor FBlackPieceBorderColor = clWhite;
    TColor FLineColor = clBlack;
    TColor FBackGroundColor = clSilver;
    TColor FBorderColor = clGray;
    double FSquareSize = 0;
    double FImageSize = 0;
    double FLastBoardSize = 0;
    double FBorderWidth = 5;
    int FAnimationSpeed = 200;

private:
    void SetColorProperty(TColor& field, TColor value);
    void BuildImageList(std::span<const unsigned char> strip);
};

// A copy of a bitmap in which every pixel of exactly `find` is `put` (only the lower three bytes
// of both colours count). The caller owns the result; null when there is no source or the copy
// cannot be made. The source must not be selected into a device context.
HBITMAP ReplaceBitmapColor(HBITMAP source, TColor find, TColor put);

// Puts the control on a development environment's component palette. This program has no
// such palette, so there is nothing to register: it does nothing, and nothing calls it.
void Register();
