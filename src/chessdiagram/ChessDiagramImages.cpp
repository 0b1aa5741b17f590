#include <algorithm>
#include <memory>

#include "ChessDiagram.h"
#include "ChessDiagramStrips.h"

void TChessDiagram::SetImageList() {
    if (FSquareSize < 35.0)
        SetImageList32();
    else if (FSquareSize < 45.0)
        SetImageList40();
    else if (FSquareSize < 70.0)
        SetImageList64();
    else
        SetImageList80();
}

void TChessDiagram::SetImageList32() {
    BuildImageList(PieceStrip32);
}
void TChessDiagram::SetImageList40() {
    BuildImageList(PieceStrip40);
}
void TChessDiagram::SetImageList64() {
    BuildImageList(PieceStrip64);
}
void TChessDiagram::SetImageList80() {
    BuildImageList(PieceStrip80);
}

// Scales every piece and its mask from the strip to the square size, recolours the piece and
// adds both to the list, at index PieceCode - 1.
void TChessDiagram::BuildImageList(std::span<const unsigned char> strip) {
    // Strip columns of the kinds in PieceCode order: pawn, rook, knight, bishop, king, queen.
    static const int kColumnOfKind[6] = {0, 3, 1, 2, 5, 4};
    // A frame below zero makes squares larger than a board that fits the control could have;
    // their pieces are no larger than on such a board, centred by DrawPiece, so that a Paint
    // never costs more than one at a frame of 0.
    const double largest = std::min(GetWidth(), GetHeight()) / 8.0;
    const bool limited = FSquareSize > largest;
    const double side = limited ? largest : FSquareSize;
    // A frame so wide that no square is left has no pieces to show.
    if (!(side >= 1)) {
        FImageList->Clear();
        return;
    }
    const int s = static_cast<int>(side);
    auto stream = std::make_unique<TMemoryStream>();
    stream->SetSize(static_cast<std::int64_t>(strip.size()));
    stream->Write(strip.data(), static_cast<std::int64_t>(strip.size()));
    stream->Seek(0, soBeginning);
    auto strip_bitmap = std::make_unique<TBitmap>();
    strip_bitmap->LoadFromStream(*stream);
    const int c = strip_bitmap->GetHeight() / 4;
    FImageSize = c;
    FImageList->Clear();
    FImageList->SetWidth(s);
    FImageList->SetHeight(s);
    auto image = std::make_unique<TBitmap>();
    image->SetSize(s, s);
    auto mask = std::make_unique<TBitmap>();
    mask->SetSize(s, s);
    const TRect whole = Rect(0, 0, s, s);
    auto recolour = [&image](TColor find, TColor put) {
        image->SetHandle(ReplaceBitmapColor(image->GetHandle(), find, put));
    };
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 6; ++j) {
            const int left = kColumnOfKind[j] * c;
            image->Canvas()->CopyRect(whole, strip_bitmap->Canvas(),
                                      Rect(left, 2 * k * c, left + c, 2 * k * c + c));
            if (k == 0) {
                recolour(clWhite, FWhitePieceColor);
                recolour(clBlack, FWhitePieceBorderColor);
            } else {
                recolour(clBlack, FBlackPieceColor);
                recolour(clWhite, FBlackPieceBorderColor);
            }
            mask->Canvas()->CopyRect(whole, strip_bitmap->Canvas(),
                                     Rect(left, (2 * k + 1) * c, left + c, (2 * k + 2) * c));
            FImageList->Add(image.get(), mask.get());
        }
    }
    FImageSize = limited ? s : FSquareSize;
}

HBITMAP ReplaceBitmapColor(HBITMAP source, TColor find, TColor put) {
    if (!source)
        return nullptr;
    HDC source_dc = CreateCompatibleDC(nullptr);
    if (!source_dc)
        return nullptr;
    HGDIOBJ source_old = SelectObject(source_dc, source);
    BITMAP info{};
    GetObjectA(source, sizeof info, &info);
    HDC copy_dc = CreateCompatibleDC(nullptr);
    HBITMAP copy = nullptr;
    HGDIOBJ copy_old = nullptr;
    void* bits = nullptr;
    if (copy_dc) {
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = info.bmWidth;
        header.bmiHeader.biHeight = info.bmHeight;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        copy = CreateDIBSection(copy_dc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (copy) {
        copy_old = SelectObject(copy_dc, copy);
        BitBlt(copy_dc, 0, 0, info.bmWidth, info.bmHeight, source_dc, 0, 0, SRCCOPY);
        // The pixels hold blue in the lowest byte and a top byte of 0.
        const std::uint32_t from = ColorToPixel(find), to = ColorToPixel(put);
        auto* pixel = static_cast<std::uint32_t*>(bits);
        const size_t count = static_cast<size_t>(info.bmWidth) * info.bmHeight;
        for (size_t i = 0; i < count; ++i) {
            if (pixel[i] == from)
                pixel[i] = to;
        }
        SelectObject(copy_dc, copy_old);
    }
    SelectObject(source_dc, source_old);
    DeleteDC(source_dc);
    if (copy_dc)
        DeleteDC(copy_dc);
    return copy;
}
