#pragma once
// The main window: the piece-test and set-assembly pages, the port page and the instructions.
// The window's state lives in the module-level variables of ZR1State.h; the window object only
// holds the controls, which the unit's routines reach through Form1.
#include "ChessDiagram.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

class TForm1 : public TForm {
public:
    // Builds every control of the window; FormCreate runs afterwards (TApplication::CreateForm).
    explicit TForm1(TComponent* Owner);

    // Handlers.
    void FormCreate(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void Timer3Timer(TObject* Sender);
    void SetSelectGroup1Click(TObject* Sender);
    void FormResize(TObject* Sender);
    void PageControl1Change(TObject* Sender);
    void ButtonTelDezeClick(TObject* Sender);
    void SaveSetInfoClick(TObject* Sender);
    void ComboBoxCOMSelectionChange(TObject* Sender);
    void OpenLogFileClick(TObject* Sender);

    // Components.
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Exit1;
    TPageControl* PageControl1;
    TTabSheet* TabDiagram;
    TTabSheet* TabSheetCOMport;
    TRadioGroup* RadioGroup1;
    TCheckBox* ReconnectAtStart;
    TTimer* Timer1;
    TTimer* Timer2;
    TTimer* Timer3;
    TChessDiagram* ChessDiagram1;
    TTabSheet* TabPTest;
    TGroupBox* Tracker1;
    TLabel* LabelMaxValue;
    TLabel* LabelMinValue;
    TLabel* LabelValue;
    TPanel* PanelMinMax;
    TPanel* PanelOKRange;
    TPanel* PanelValue;
    TPanel* PanelAlarm;
    TImage* Image1;
    TMemo* Memo1;
    TLabel* PieceName;
    TRadioGroup* SetSelectGroup1;
    TTabSheet* InstructionSheet;
    TRichEdit* RichEdit1;
    TChessDiagram* ChessDiagramRef;
    TLabel* RefSetOKlabel;
    TLabel* Label1;
    TPanel* Panel2;
    TLabel* Label2;
    TLabel* LabelAantalSets;
    TPanel* Panel3;
    TLabel* LabelStukkenOKnaam;
    TLabel* LabelAantalStukkenOK;
    TLabel* LabelFoutNaam;
    TLabel* LabelAantalStukkenFout;
    TButton* ButtonTelDeze;
    TButton* SaveSetInfo;
    TComboBox* ComboBoxCOMSelection;
    TMenuItem* OpenLogFile;
};

extern TForm1* Form1;
