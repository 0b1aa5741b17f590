#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ChessDiagram.h"
#include "WinTime.h"

namespace {
bool OnBoard(int sq) {
    return sq >= 0 && sq <= 63;
}

struct Castling {
    PieceCode king;
    int king_from, king_to;
    PieceCode rook;
    int rook_from, rook_to;
};

// In the order they are tried.
constexpr Castling kCastlings[] = {
    {BKING, 4, 2, BROOK, 0, 3},
    {BKING, 4, 6, BROOK, 7, 5},
    {WKING, 60, 58, WROOK, 56, 59},
    {WKING, 60, 62, WROOK, 63, 61},
};

// A pawn that captured en passant arrived on `to` from one of two squares beside the captured
// pawn; the candidates are plain index offsets, and one outside the board matches nothing.
struct EnPassant {
    PieceCode pawn;
    int offsets[2];
};
constexpr EnPassant kEnPassants[] = {{WPAWN, {7, 9}}, {BPAWN, {-7, -9}}};
}  // namespace

void TChessDiagram::UpdatePosAnimated(const PieceCode* position) {
    const PieceCode* n = position;
    const PieceCode* l = FLastPosition;
    int count = 0, from = -1, to = -1;
    for (int sq = 0; sq < 64; ++sq) {
        if (n[sq] == l[sq])
            continue;
        if (++count == 6)
            break;
        if (l[sq] == EMPTY)
            to = sq;
        else if (n[sq] == EMPTY)
            from = sq;
        else
            to = sq;
    }
    if (count == 0)
        return;
    auto show = [this, n](int highlight_from, int highlight_to) {
        SetPosition(n);
        if (FAutoHighlight)
            HighLightMove(highlight_from, highlight_to);
    };
    if (count == 3 && to >= 0) {
        for (const EnPassant& rule : kEnPassants) {
            if (n[to] != rule.pawn)
                continue;
            for (int offset : rule.offsets) {
                const int c = to + offset;
                if (OnBoard(c) && l[c] == rule.pawn && n[c] == EMPTY) {
                    AnimateMoveTimed(c, to, rule.pawn);
                    show(c, to);
                    return;
                }
            }
        }
    }
    if (count == 4) {
        for (const Castling& rule : kCastlings) {
            if (l[rule.king_from] == rule.king && l[rule.king_to] == EMPTY &&
                n[rule.king_from] == EMPTY && n[rule.king_to] == rule.king) {
                AnimateMoveTimed(rule.king_from, rule.king_to, rule.king);
                AnimateMoveTimed(rule.rook_from, rule.rook_to, rule.rook);
                show(rule.king_from, rule.king_to);
                return;
            }
        }
    }
    if (count == 2 && from >= 0 && to >= 0) {
        AnimateMoveTimed(from, to, l[from]);
        show(from, to);
        return;
    }
    show(-1, -1);
}

void TChessDiagram::AnimateMoveTimed(int from, int to, PieceCode code) {
    // Only squares of the board: anything else would draw or read outside it.
    if (!OnBoard(from) || !OnBoard(to))
        return;
    EmptySquare(from);
    // What lies under the piece's current frame: one piece image. Without images (a square too
    // small or too large for them) nothing visible slides.
    const int size = FImageList->GetCount() > 0 ? FImageList->GetWidth() : 0;
    auto store = std::make_unique<TBitmap>();
    store->SetSize(size, size);
    const TRect start = SquareRect(from), end = SquareRect(to);
    // The corners of squares far outside the control lie up to 2e9 pixels apart.
    const std::int64_t x0 = start.Left, y0 = start.Top, x1 = end.Left, y1 = end.Top;
    const std::int64_t distance = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // A negative speed ends the slide at once, as 0 does.
    const DWORD duration = FAnimationSpeed > 0 ? static_cast<DWORD>(FAnimationSpeed) : 0;
    const DWORD started = GetTickCount();
    std::int64_t last_step = -1;
    int frame_x = 0, frame_y = 0;
    bool drawn = false;
    TCanvas* canvas = Canvas();
    auto restore = [&] {
        BitBlt(canvas->GetHandle(), frame_x, frame_y, size, size, store->Canvas()->GetHandle(), 0,
               0, SRCCOPY);
        canvas->Changed(Rect(frame_x, frame_y, frame_x + size, frame_y + size));
    };
    for (;;) {
        // Unsigned, so that the wrap of the tick count does not end or stretch the slide.
        const DWORD elapsed = GetTickCount() - started;
        if (elapsed >= duration || distance == 0)
            break;
        const std::int64_t step = std::int64_t{elapsed} * distance / duration;
        if (step == last_step) {
            Sleep(1);
            continue;
        }
        last_step = step;
        if (drawn)
            restore();
        frame_x = static_cast<int>(x0 + (x1 - x0) * step / distance);
        frame_y = static_cast<int>(y0 + (y1 - y0) * step / distance);
        BitBlt(store->Canvas()->GetHandle(), 0, 0, size, size, canvas->GetHandle(), frame_x,
               frame_y, SRCCOPY);
        if (code >= WPAWN && code <= BQUEEN)
            FImageList->Draw(canvas, frame_x, frame_y, code - 1);
        // The worker sees every frame; no message is handled while the slide runs.
        Update();
        Sleep(12);
        drawn = true;
    }
    if (drawn)
        restore();
    store.reset();
    EmptySquare(to);
    DrawPiece(to, code);
    Update();
}
