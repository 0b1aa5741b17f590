// The window's controls as the worker sees them: pages, bar, counters, menu and timers.
#include "ZR1.h"

namespace {
// Each element becomes one line of the instruction page, added in order, and empty strings give
// blank lines. Adjacent literals join into one element, so "Place the pieces ... The connector
// must be on " and "your left " make a single line, with "side." on the next.
const char* const InstructionLines[] = {
    "Instruction for Tamberlow",
    "",
    "- First use or problem: choose COM Port Selection and Setup.",
    "- Choose the correct COM-port. Check Automatic Connection at startup. The COM-port will be ",
    "remembered and the connection will start automatically during startup.",
    "- In this screen also the setup of a complete set (34 pieces) can be stored.",
    "",
    "Piece test",
    "Place a piece on the left upper square, when the connector is on your left hand side.",
    "",
    "Creating sets:",
    "- Place the pieces on the board according the larger left diagram. The connector must be on "
    "your left ",
    "side.",
    "- The right diagram must show the same pieces and the complete board must be green!",
    "- Check if the pieces of the set belong to each other, based on the colour of the wood. Then "
    "the set is ",
    "complete and may be put in a box.",
    "",
    "Alarm:",
    "- If you switch between different pieces, there will be an alarm signal given.",
    "",
    "",
};

// The height is passed negated, so 11 pixels becomes -11. The style is replaced as a whole: only
// Bold is named in the initializer, so every other style flag ends up at its default.
void SetFont(TControl* control, const char* name, int pixels, bool bold = false) {
    control->Font()->SetName(name);
    control->Font()->SetHeight(-pixels);
    control->Font()->SetStyle({.Bold = bold});
}

// Owner and parent are given separately: every call in this file passes the form as owner, while
// the parent is the sheet, group box or panel that holds the control. Width and height default to
// 0 for callers that give only a position, such as PlaceLabel.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, int left, int top, int width = 0, int height = 0) {
    T* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, int left, int top, const char* caption) {
    TLabel* label = Place<TLabel>(owner, parent, left, top);
    label->SetCaption(caption);
    return label;
}

// A panel without the outer bevel: a plain coloured area.
TPanel* PlaceFlatPanel(TComponent* owner, TWinControl* parent, int left, int top, int width,
                       int height, TColor color) {
    TPanel* panel = Place<TPanel>(owner, parent, left, top, width, height);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(color);
    return panel;
}

// Sets only the interval; enabling is left to ConnectBoard and PageControl1Change, which switch
// Timer2 and Timer3 against each other.
TTimer* MakeTimer(TComponent* owner, unsigned interval) {
    TTimer* timer = new TTimer(owner);
    timer->SetInterval(interval);
    return timer;
}

// Appends to the parent's items, so the call order here is the menu order, with Open Log File
// above Exit. An ampersand marks the letter after it as the item's accelerator.
TMenuItem* MakeMenuItem(TComponent* owner, TMenuItem* parent, const char* caption) {
    TMenuItem* item = new TMenuItem(owner);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    SetName("Form1");
    SetCaption("Tamberlow Orvane");
    SetColor(clBtnFace);
    SetFont(this, "MS Sans Serif", 11);

    MainMenu1 = new TMainMenu(this);
    File1 = MakeMenuItem(this, MainMenu1->Items(), "&File");
    OpenLogFile = MakeMenuItem(this, File1, "Open Log File");
    Exit1 = MakeMenuItem(this, File1, "E&xit");
    SetMenu(MainMenu1);
    // Outer bounds come first; the client size set afterwards makes the area inside frame and menu
    // exactly 784 x 578.
    SetBounds(425, 210, 784, 578);
    SetClientWidth(784);
    SetClientHeight(578);

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    PageControl1->SetStyle(tsButtons);
    PageControl1->SetTabHeight(60);
    SetFont(PageControl1, "Arial", 16, true);
    // Pages take indices in the order they are added: Creating Piece Sets 0, Piece Test 1, the
    // port page 2, Instruction 3. The board code's SetAssemblyPage and PieceTestPage rely on the
    // first two, so reordering these calls changes which timer runs on which page.
    auto addPage = [this](const char* caption) {
        TTabSheet* sheet = new TTabSheet(this);
        sheet->SetPageControl(PageControl1);
        sheet->SetCaption(caption);
        return sheet;
    };
    TabDiagram = addPage("Creating Piece Sets");
    TabPTest = addPage("Piece Test");
    TabSheetCOMport = addPage("COM port selection and setup");
    InstructionSheet = addPage("Instruction");
    // The three working sheets go back to MS Sans Serif 11 after the page control's Arial 16 bold;
    // the instruction sheet is not in the list.
    for (TTabSheet* sheet : {TabDiagram, TabPTest, TabSheetCOMport})
        SetFont(sheet, "MS Sans Serif", 11);

    // Creating Piece Sets.
    ChessDiagramRef = Place<TChessDiagram>(this, TabDiagram, 29, 3, 362, 356);
    ChessDiagramRef->SetSelectColorDark(clSilver);
    ChessDiagramRef->SetSelectColorLight(clSilver);
    // The live board is 255 x 268 against the reference's 362 x 356; FormCreate sets the same
    // select colours again after giving it the empty position.
    ChessDiagram1 = Place<TChessDiagram>(this, TabDiagram, 407, 3, 255, 268);
    ChessDiagram1->SetSelectColorDark(0x8080FF);
    ChessDiagram1->SetSelectColorLight(0x8080FF);
    ChessDiagram1->SetSquareColorLight(0x80FF80);
    ChessDiagram1->SetSquareColorDark(0x40FF00);
    RefSetOKlabel = new TLabel(this);
    RefSetOKlabel->SetParent(TabDiagram);
    // With AutoSize off, the 277 x 128 bounds stay fixed, and word wrap breaks a long caption
    // inside them.
    RefSetOKlabel->SetAutoSize(false);
    RefSetOKlabel->SetBounds(408, 285, 277, 128);
    RefSetOKlabel->SetWordWrap(true);
    SetFont(RefSetOKlabel, "Arial", 27);
    RefSetOKlabel->SetCaption("Place the pieces");
    Label1 = PlaceLabel(this, TabDiagram, 37, 366, "For a set: put the pieces as shown above");
    SetFont(Label1, "MS Sans Serif", 13);
    Panel2 = Place<TPanel>(this, TabDiagram, 671, 4, 90, 75);
    Label2 = PlaceLabel(this, Panel2, 13, 13, "Number sets:");
    LabelAantalSets = PlaceLabel(this, Panel2, 16, 34, "0");
    SetFont(LabelAantalSets, "MS Sans Serif", 16, true);

    // Piece Test.
    Image1 = Place<TImage>(this, TabPTest, 0, 0, 300, 0);
    // With alRight the image spans the sheet's right side at full height, so the zero height from
    // Place does not last; FormResize then sets its width to a third of that height, e.g. 480 high
    // gives 160 wide.
    Image1->SetAlign(alRight);
    Image1->SetCenter(true);
    Image1->SetStretch(true);
    // Word wrap first: an auto-sized label without it takes the width of its text.
    PieceName = new TLabel(this);
    PieceName->SetParent(TabPTest);
    PieceName->SetWordWrap(true);
    PieceName->SetBounds(228, 315, 226, 0);
    SetFont(PieceName, "Arial", 27);
    PieceName->SetCaption("Piece Name");
    SetSelectGroup1 = Place<TRadioGroup>(this, TabPTest, 9, 116, 202, 176);
    SetSelectGroup1->SetCaption("Select Piece Sort: ");
    Tracker1 = Place<TGroupBox>(this, TabPTest, 67, 10, 389, 97);
    Tracker1->SetCaption("Frequency display");
    LabelMinValue = PlaceLabel(this, Tracker1, 16, 70, "Min");
    LabelValue = PlaceLabel(this, Tracker1, 176, 68, "Frequency");
    LabelMaxValue = PlaceLabel(this, Tracker1, 325, 69, "Max");
    PanelMinMax = PlaceFlatPanel(this, Tracker1, 35, 19, 317, 40, clRed);
    PanelMinMax->SetBevelWidth(5);
    PanelMinMax->SetBorderWidth(6);
    PanelMinMax->SetBorderStyle(bsSingle);
    // PanelOKRange and PanelValue are children of PanelMinMax, so their positions count from its
    // corner, not from the group box.
    PanelOKRange = PlaceFlatPanel(this, PanelMinMax, 51, -2, 210, 40, 0x80FF80);
    PanelValue = PlaceFlatPanel(this, PanelMinMax, 158, 0, 25, 40, 0xFF8000);
    PanelAlarm = Place<TPanel>(this, TabPTest, 229, 117, 226, 176);
    PanelAlarm->SetCaption("Alarm! ");
    PanelAlarm->SetColor(clGreen);
    SetFont(PanelAlarm, "MS Sans Serif", 40);
    // The caption's colour equals the panel's green, so "Alarm! " cannot be read until one of the
    // two colours changes.
    PanelAlarm->Font()->SetColor(clGreen);
    Panel3 = Place<TPanel>(this, TabPTest, 10, 299, 113, 160);
    LabelStukkenOKnaam = PlaceLabel(this, Panel3, 10, 12, "Number OK:");
    LabelAantalStukkenOK = PlaceLabel(this, Panel3, 20, 28, "0");
    SetFont(LabelAantalStukkenOK, "MS Sans Serif", 16, true);
    LabelFoutNaam = PlaceLabel(this, Panel3, 9, 51, "Number Error:");
    LabelAantalStukkenFout = PlaceLabel(this, Panel3, 19, 68, "0");
    SetFont(LabelAantalStukkenFout, "MS Sans Serif", 16, true);
    ButtonTelDeze = Place<TButton>(this, Panel3, 8, 90, 97, 62);
    ButtonTelDeze->SetCaption("Count these pieces");

    // COM port selection and setup.
    RadioGroup1 = Place<TRadioGroup>(this, TabSheetCOMport, 24, 26, 151, 87);
    RadioGroup1->SetCaption("COM Port");
    ComboBoxCOMSelection = Place<TComboBox>(this, TabSheetCOMport, 33, 40, 120, 21);
    // A placeholder: FormCreate fills the list from the port scan and replaces this text with the
    // stored port.
    ComboBoxCOMSelection->SetText("ComboBoxCOMSelection");
    ReconnectAtStart = Place<TCheckBox>(this, TabSheetCOMport, 33, 81, 132, 17);
    ReconnectAtStart->SetCaption("Automatic connection");
    Memo1 = Place<TMemo>(this, TabSheetCOMport, 214, 26, 212, 117);
    SaveSetInfo = Place<TButton>(this, TabSheetCOMport, 214, 164, 212, 50);
    SaveSetInfo->SetCaption("Save Positions for Set Construction");

    // Instruction.
    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetParent(InstructionSheet);
    RichEdit1->SetAlign(alClient);
    RichEdit1->SetReadOnly(true);
    for (const char* line : InstructionLines)
        RichEdit1->Lines()->Add(line);

    // Piece Test is shown at construction; OnChange is not yet assigned, so this switch runs no
    // page handler, and ConnectBoard later moves to the set-assembly page.
    PageControl1->SetActivePage(TabPTest);

    // At these intervals Timer1 polls the link every 50 ms, while Timer2 asks for a board report
    // and Timer3 sends the test square every 500 ms.
    Timer1 = MakeTimer(this, 50);
    Timer2 = MakeTimer(this, 500);
    Timer3 = MakeTimer(this, 500);

    // The handlers go on last: a sizing while the controls are built must not reach them.
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
    PageControl1->OnChange = [this](TObject* sender) { PageControl1Change(sender); };
    SetSelectGroup1->OnClick = [this](TObject* sender) { SetSelectGroup1Click(sender); };
    ButtonTelDeze->OnClick = [this](TObject* sender) { ButtonTelDezeClick(sender); };
    // Choosing a port closes the current one and connects again through ConnectBoard.
    ComboBoxCOMSelection->OnChange = [this](TObject* sender) {
        ComboBoxCOMSelectionChange(sender);
    };
    SaveSetInfo->OnClick = [this](TObject* sender) { SaveSetInfoClick(sender); };
    OpenLogFile->OnClick = [this](TObject* sender) { OpenLogFileClick(sender); };
    Exit1->OnClick = [this](TObject* sender) { Exit1Click(sender); };
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
    Timer2->OnTimer = [this](TObject* sender) { Timer2Timer(sender); };
    Timer3->OnTimer = [this](TObject* sender) { Timer3Timer(sender); };
}
