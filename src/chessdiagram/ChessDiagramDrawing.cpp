/*
 * Draws the board and maps points back to squares. EmptyBoard computes the geometry that every
 * other method here reads (square size, board corner, board bounds), so SquareRect, DrawPiece and
 * CoordsToSquare follow the last EmptyBoard. Paint runs it, rebuilds the piece images for the new
 * square size and draws each piece.
 */
#include <algorithm>
#include <string>

#include "ChessDiagram.h"

namespace {
// Pixel coordinates and font heights are truncated toward zero. A geometry gone wild (a frame
// wider than the control) is held within int range rather than overflowing.
int Trunc(double value) {
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

bool OnBoard(int sq) {
    return sq >= 0 && sq <= 63;
}
}  // namespace

void TChessDiagram::Paint() {
    TCanvas* canvas = Canvas();
    // Below 100 pixels either way no board is drawn and the images are not rebuilt; the pen goes
    // back to the line colour afterwards.
    if (GetWidth() < 100 || GetHeight() < 100) {
        canvas->Pen()->SetColor(FBorderColor);
        canvas->Brush()->SetColor(FBorderColor);
        canvas->Rectangle(0, 0, GetWidth(), GetHeight());
        canvas->Pen()->SetColor(FLineColor);
        return;
    }
    // EmptyBoard must come first because it sets FSquareSize, which SetImageList uses to pick and
    // scale the images.
    EmptyBoard();
    SetImageList();
    for (int i = 0; i < 64; ++i) {
        if (FPosition[i] != EMPTY)
            DrawPiece(i, FPosition[i]);
    }
}

void TChessDiagram::EmptyBoard() {
    TCanvas* canvas = Canvas();
    const double bw = FBorderWidth;
    const int width = GetWidth(), height = GetHeight();
    const int S = width < height ? width : height;
    const double M = FShowCoordinates ? S / 17.0 : 0.0;
    // The side S is split into two frame widths, the coordinate margin M and eight squares. At the
    // default 120 by 120 with coordinates: M = 7.06 and square = (120 - 10 - 7.06) / 8 = 12.87,
    // with the board corner at (7, 0). The frame then spans x 7 to 120 and y 0 to 112.94, leaving
    // M on the left for ranks and below for files.
    FSquareSize = (S - 2 * bw - M) / 8;
    FBoardLeft = Trunc(width / 2.0 - S / 2.0 + M);
    FBoardTop = Trunc(height / 2.0 - S / 2.0);
    const double B = 8 * FSquareSize;
    const double F = 2 * bw + B;
    FBoardRect.Left = FBoardLeft + bw;
    FBoardRect.Right = FBoardLeft + bw + B;
    FBoardRect.Top = FBoardTop + bw;
    FBoardRect.Bottom = FBoardTop + bw + B;

    canvas->Pen()->SetColor(FBackGroundColor);
    canvas->Brush()->SetColor(FBackGroundColor);
    canvas->Rectangle(0, 0, width, height);
    canvas->Pen()->SetColor(FLineColor);

    if (FShowCoordinates) {
        canvas->Font()->Assign(*Font());
        canvas->Brush()->SetColor(FBackGroundColor);
        canvas->Font()->SetHeight(Trunc(10 * M / 12));
        // Rank labels end where the frame begins, in a space two digits wide, and each is centred
        // on its row.
        const int x = FBoardLeft - canvas->TextWidth("88");
        const int Y0 = Trunc(FSquareSize / 2 + FBoardRect.Top);
        for (int i = 0; i < 8; ++i) {
            const std::string rank = std::to_string(8 - i);
            const int h = canvas->TextHeight(rank);
            canvas->TextOut(x, Trunc(Y0 + i * FSquareSize - h / 2.0), rank);
        }
        const int y = Trunc(FBoardRect.Bottom + bw + M / 10);
        const int X0 = Trunc(FSquareSize / 2 + FBoardRect.Left);
        for (int j = 0; j < 8; ++j) {
            const std::string file(1, static_cast<char>('a' + j));
            const int w = canvas->TextWidth(file);
            canvas->TextOut(Trunc(X0 + j * FSquareSize - w / 2.0), y, file);
        }
    }

    canvas->Pen()->SetColor(FLineColor);
    canvas->Brush()->SetColor(FBorderColor);
    canvas->Rectangle(FBoardLeft, FBoardTop, Trunc(FBoardLeft + F), Trunc(FBoardTop + F));

    for (int i = 0; i < 64; ++i)
        EmptySquare(i);

    // This happens only when the board's size differs from the last drawing, as after a resize or
    // a change of border width or coordinates.
    if (B != FLastBoardSize) {
        FLastBoardSize = B;
        canvas->Refresh();
    }
}

void TChessDiagram::EmptySquare(int sq) {
    if (!OnBoard(sq))
        return;
    TCanvas* canvas = Canvas();
    // The clear pen draws the square without an outline; the caller's pen style is put back
    // afterwards.
    const TPenStyle style = canvas->Pen()->GetStyle();
    canvas->Pen()->SetStyle(psClear);
    // A square is light when row plus column is even: index 0 (a8) and 63 (h1) are light, and 7
    // (h8) is dark.
    const bool light = (sq / 8 + sq % 8) % 2 == 0;
    TColor colour;
    if (FSelected[sq])
        colour = light ? FSelectColorLight : FSelectColorDark;
    else
        colour = light ? FSquareColorLight : FSquareColorDark;
    canvas->Brush()->SetColor(colour);
    canvas->Rectangle(SquareRect(sq));
    canvas->Pen()->SetStyle(style);
}

TRect TChessDiagram::SquareRect(int sq) const {
    const int column = sq % 8, row = sq / 8;
    const double xl = FBoardLeft + column * FSquareSize + FBorderWidth;
    const double xr = xl + FSquareSize;
    const double yt = FBoardTop + row * FSquareSize + FBorderWidth;
    const double yb = yt + FSquareSize;
    return Rect(Trunc(xl), Trunc(yt), Trunc(xr), Trunc(yb));
}

void TChessDiagram::DrawPiece(int sq, PieceCode code) {
    if (!OnBoard(sq) || code < WPAWN || code > BQUEEN)
        return;
    // Centres the image in the square; when the image is the square's size, the offset is 0.
    const int offset = Trunc((FSquareSize - FImageSize) / 2);
    const TRect r = SquareRect(sq);
    FImageList->Draw(Canvas(), r.Left + offset, r.Top + offset, code - 1);
}

signed char TChessDiagram::CoordsToSquare(int x, int y) const {
    if (!(FBoardRect.Left < x && x < FBoardRect.Right && FBoardRect.Top < y &&
          y < FBoardRect.Bottom)) {
        return -1;
    }
    // Strict bounds keep each quotient below 8, so the result is 0 to 63. With a square of 12.87
    // and a left bound of 12, x = 30 gives column 1.
    const int column = Trunc((x - FBoardRect.Left) / FSquareSize);
    const int row = Trunc((y - FBoardRect.Top) / FSquareSize);
    return static_cast<signed char>(row * 8 + column);
}
