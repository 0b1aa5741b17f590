// Stand-ins until the piece-test and set-assembly code lands; remove then.
#include "ZR1.h"
#include "ZR1State.h"

__attribute__((weak)) void IntToText(int, std::string&) {}
__attribute__((weak)) void EvaluatePieceTest() {}
__attribute__((weak)) void OnBoardEvent() {}
__attribute__((weak)) int CountPieces(const char*) {
    return 0;
}
__attribute__((weak)) void ShowReference() {}
__attribute__((weak)) void TForm1::ButtonTelDezeClick(TObject*) {}
__attribute__((weak)) void TForm1::SaveSetInfoClick(TObject*) {}
