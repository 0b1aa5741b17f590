// Set assembly: the board's reports against the reference set, and storing a new reference.
#include <cstring>
#include <string>

#include "Boardlink.h"
#include "Dialogs.h"
#include "PrivateProfile.h"
#include "SysUtils.h"
#include "WinSound.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {

constexpr int kSquares = 64;
// A board that holds this many pieces or fewer is being cleared or refilled: the set on it
// has not been counted.
constexpr int kClearedBoard = 30;
// Up to this many pieces the board counts as freshly started.
constexpr int kStartedBoard = 10;
constexpr int kHighestStoredCode = PIECE3;

void SetStatus(const char* text) {
    Form1->RefSetOKlabel->SetCaption(text);
}

void TakeBoardReport() {
    for (int i = 0; i < kSquares; ++i)
        LivePosition[i] =
            static_cast<PieceCode>(Rotate == 1 ? BoardSquares[63 - i] : BoardSquares[i]);
}

void MarkDifferences() {
    TChessDiagram* live = Form1->ChessDiagram1;
    for (int s = 0; s < kSquares; ++s) {
        if (LivePosition[s] == Reference[s])
            live->UnselectSquare(s);
        else
            live->SelectSquare(s);
    }
}

void SetCompleted() {
    SetStatus("Set of Pieces Complete! Check the color and put it in a box!");
    if (!SetCounted) {
        ++SetCount;
        Form1->LabelAantalSets->SetCaption(IntToStr(SetCount));
    }
    Form1->Refresh();
    Beep(1000, 1500);
    SetCounted = true;
    AppendLog(("Set," + LogDateTime() + "\n").c_str());
}

void CheckSet() {
    TakeBoardReport();
    Form1->ChessDiagram1->SetPosition(LivePosition);
    const int pieces = CountPieces(LivePosition);
    if (pieces <= kClearedBoard) {
        SetStatus("Place the new pieces");
        SetCounted = false;
    }
    MarkDifferences();
    if (std::memcmp(LivePosition, Reference, kSquares) != 0) {
        if (pieces > kStartedBoard)
            SetStatus("Not yet complete...");
        return;
    }
    SetCompleted();
}

bool HoldsOneCompleteSet(const Position position) {
    int counts[16] = {};
    for (int s = 0; s < kSquares; ++s) {
        const int code = static_cast<unsigned char>(position[s]);
        if (code >= WPAWN && code <= BQUEEN)
            ++counts[code];
    }
    for (int code = WPAWN; code <= BQUEEN; ++code) {
        if (counts[code] != SetComposition[code])
            return false;
    }
    return true;
}

// REFPOS names the codes 0 to 15 by the letters a to p. A square the board reports with a code
// beyond those holds no piece of a set, so it is stored as empty.
PieceCode StoredCode(PieceCode code) {
    return static_cast<unsigned char>(code) <= kHighestStoredCode ? code : EMPTY;
}

}  // namespace

void OnBoardEvent() {
    switch (BoardEvent) {
        case BE_BOARD:
            CheckSet();
            break;
        case BE_BYTE90:
        case BE_BYTE91:
            break;
        case BE_PIECETEST:
            EvaluatePieceTest();
            break;
        default:
            break;
    }
}

int CountPieces(const char* position) {
    int pieces = 0;
    for (int s = 0; s < kSquares; ++s) {
        if (position[s] != 0)
            ++pieces;
    }
    return pieces;
}

void ShowReference() {
    Form1->ChessDiagramRef->SetPosition(Reference);
}

void TForm1::SaveSetInfoClick(TObject*) {
    if (!HoldsOneCompleteSet(LivePosition)) {
        ShowMessage("The number of pieces is incorrect - impossible to store as reference");
        return;
    }
    Position stored;
    char text[kSquares + 1];
    for (int s = 0; s < kSquares; ++s) {
        stored[s] = StoredCode(LivePosition[s]);
        text[s] = static_cast<char>('a' + stored[s]);
    }
    text[kSquares] = '\0';
    if (!WritePrivateProfileStringA("RefSet", "REFPOS", text, SettingsFilePath().c_str())) {
        ShowMessage("Error when storing new reference.");
        return;
    }
    std::memcpy(Reference, stored, kSquares);
    ShowMessage("New reference stored.");
    ShowReference();
}
