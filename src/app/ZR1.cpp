#include "ZR1.h"

#include <cstring>

#include "Application.h"
#include "Scancoms.h"
#include "ZR1State.h"

TForm1* Form1 = nullptr;

void TForm1::FormCreate(TObject*) {
    LoadRegistrySettings();
    ReadPieceTestSettings();
    LayOutAcceptedWindow();
    ReadPieceSortsAndReference();
    LoadPieceSort(0);
    // Selecting the item runs SetSelectGroup1Click, which loads the first sort once more.
    SetSelectGroup1->SetItemIndex(0);
    ConnectBoard();
    ShowReference();

    std::memset(EmptyPosition, EMPTY, sizeof EmptyPosition);
    ChessDiagram1->SetPosition(EmptyPosition);
    ChessDiagram1->SetSelectColorDark(0x8080FF);
    ChessDiagram1->SetSelectColorLight(0x8080FF);

    // The list of this start-up serves the whole run; the box is cleared only once it is there.
    delete PortList;
    PortList = new TScanComs;
    const TSerialPortInfo* port = PortList->First();
    ComboBoxCOMSelection->Items()->Clear();
    for (; port != nullptr; port = PortList->Next(port))
        ComboBoxCOMSelection->Items()->Add(port->PortName);
    ComboBoxCOMSelection->SetText(ComPort);

    AppendLog(("Run," + LogDateTime() + "\n").c_str());
}

void TForm1::FormResize(TObject*) {
    Image1->SetWidth(Image1->GetHeight() / 3);
}

void TForm1::Exit1Click(TObject*) {
    SaveRegistrySettings();
    Application->Terminate();
}

void TForm1::FormClose(TObject* Sender, TCloseAction&) {
    Exit1Click(Sender);
}
