// The traffic with the board: connecting, the three timers, the commands of the pages and the
// choice of the port.
#include <cstdio>
#include <string>

#include "Boardlink.h"
#include "SysUtils.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {
constexpr BYTE CommandSetAssembly = 0x90;
constexpr BYTE CommandPieceTest = 0x25;
constexpr BYTE BoardReportRequest = 0x42;
constexpr int SetAssemblyPage = 0;
constexpr int PieceTestPage = 1;
}  // namespace

void ConnectBoard() {
    Form1->Timer1->SetEnabled(true);
    Form1->PageControl1->SetActivePageIndex(SetAssemblyPage);
    if (ComPort[0] == '\0')
        return;
    char path[20];
    std::snprintf(path, sizeof path, "\\\\.\\%s", ComPort);
    ComInit(path, 1, OnBoardEvent);
    Form1->Timer3->SetEnabled(false);
    Form1->Timer2->SetEnabled(true);
    SendCommand(CommandSetAssembly);
}

// A tick that comes while a call into the link is still running (a box opened by a board event
// runs the message loop) is dropped: the next tick does the work.
void TForm1::Timer1Timer(TObject*) {
    if (!LinkBusy)
        PollBoard();
}

void TForm1::Timer2Timer(TObject*) {
    if (!LinkBusy)
        ComSendByte(BoardReportRequest);
}

void TForm1::Timer3Timer(TObject*) {
    if (!LinkBusy)
        ComSendByte(static_cast<unsigned char>(TestSquare & 0xFF));
}

void TForm1::PageControl1Change(TObject*) {
    const int page = PageControl1->GetActivePageIndex();
    if (page == SetAssemblyPage) {
        Timer3->SetEnabled(false);
        Timer2->SetEnabled(true);
        SendCommand(CommandSetAssembly);
    } else if (page == PieceTestPage) {
        SendCommand(CommandPieceTest);
        Timer2->SetEnabled(false);
        Timer3->SetEnabled(true);
    }
    SetCount = 0;
    OKCount = 0;
    ErrorCount = 0;
    LabelAantalSets->SetCaption(IntToStr(SetCount));
    LabelAantalStukkenOK->SetCaption(IntToStr(OKCount));
    LabelAantalStukkenFout->SetCaption(IntToStr(ErrorCount));
    AppendLog(("Change Type," + LogDateTime() + "," + IntToStr(page) + "\n").c_str());
}

void TForm1::ComboBoxCOMSelectionChange(TObject*) {
    ComClose();
    SetComPort(ComboBoxCOMSelection->GetText());
    ConnectBoard();
}
