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
__attribute__((weak)) void TForm1::FormCreate(TObject*) {}
__attribute__((weak)) void TForm1::Exit1Click(TObject*) {}
__attribute__((weak)) void TForm1::FormClose(TObject*, TCloseAction&) {}
__attribute__((weak)) void TForm1::Timer1Timer(TObject*) {}
__attribute__((weak)) void TForm1::Timer2Timer(TObject*) {}
__attribute__((weak)) void TForm1::Timer3Timer(TObject*) {}
__attribute__((weak)) void TForm1::SetSelectGroup1Click(TObject*) {}
__attribute__((weak)) void TForm1::FormResize(TObject*) {}
__attribute__((weak)) void TForm1::PageControl1Change(TObject*) {}
__attribute__((weak)) void TForm1::ComboBoxCOMSelectionChange(TObject*) {}
__attribute__((weak)) void TForm1::OpenLogFileClick(TObject*) {}
__attribute__((weak)) void AppendLog(const char*) {}
__attribute__((weak)) std::string LogFilePath() {
    return {};
}
__attribute__((weak)) std::string LogDateTime() {
    return {};
}
__attribute__((weak)) std::string SettingsFilePath() {
    return {};
}
