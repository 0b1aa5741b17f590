/*
 * Tests the button that stores the board on the window as the new reference set. Each test starts
 * the window with its own settings text, reports a board through the fixture, and clicks
 * SaveSetInfo. It then checks the message box, the REFPOS value in the settings file, the global
 * Reference and the drawn diagrams. A board that is not exactly one set is refused and changes
 * nothing. A complete set is written as letters and becomes the reference. A rotated board is
 * stored in the order it is shown. A settings file that cannot be written, whether its folder is
 * missing or it is read-only, keeps the old reference.
 */
#include <sys/stat.h>

#include <QImage>

#include "MessageBoxes.h"
#include "PrivateProfile.h"
#include "SetAssemblyFixture.h"

using SetAssemblyReference = SetAssemblyWindow;

namespace {
constexpr const char* kRefused =
    "The number of pieces is incorrect - impossible to store as reference";

// Reads REFPOS from the RefSet section into a 100-byte buffer, so a 64-letter value fits whole; a
// missing key gives the empty default.
std::string StoredReference() {
    char text[100] = {};
    GetPrivateProfileStringA("RefSet", "REFPOS", "", text, sizeof text, SettingsFilePath().c_str());
    return text;
}

// Compares the first 64 entries of the global Reference with the board and also requires entry 64,
// the terminator, to be zero.
bool ReferenceIs(const Board& board) {
    return std::equal(board.begin(), board.end(), Reference) && Reference[64] == 0;
}
}  // namespace

TEST_F(SetAssemblyReference, ABoardThatIsNotExactlyOneSetIsRefused) {
    // The extra Other section lets the byte-for-byte check at the end prove that refused saves
    // rewrite nothing in the file, not even sections they do not use.
    const std::string settings = "[RefSet]\nREFPOS=" + Letters(DefaultSet()) + "\n[Other]\nx=1\n";
    StartWith(settings);
    BoxCloser closer;
    Board twoWhiteKings = DefaultSet();
    twoWhiteKings[59] = WKING;  // the white queen of d1
    Board spareForPawn = DefaultSet();
    spareForPawn[48] = PIECE1;
    Board extraPawn = DefaultSet();
    extraPawn[40] = WPAWN;

    std::size_t boxes = 0;
    // Each pass must add exactly one box, so the running count catches a click that shows two
    // boxes or none.
    const Board* boards[] = {nullptr, &twoWhiteKings, &spareForPawn, &extraPawn};
    for (const Board* board : boards) {
        if (board)  // none: nothing reported yet, the board is empty
            Report(*board);
        Form1->SaveSetInfo->Click();
        ASSERT_EQ(closer.Boxes().size(), ++boxes);
        EXPECT_EQ(closer.Boxes().back().text, kRefused);
        EXPECT_EQ(closer.Boxes().back().caption, "Tamberlow");
        EXPECT_EQ(closer.Boxes().back().buttons, std::vector<std::string>{"OK"});
    }
    // ZRstandaard.ini is the settings file that StartWith wrote; four refusals must leave its text
    // identical.
    EXPECT_EQ(appData.Read("ZRstandaard.ini"), settings);
    EXPECT_TRUE(ReferenceIs(DefaultSet()));
}

TEST_F(SetAssemblyReference, ACompleteSetIsStoredAndBecomesTheReference) {
    StartWith("[Standard]\nSETNAAM=Walnut\n[RefSet]\nREFPOS=" + Letters(DefaultSet()) + "\n");
    BoxCloser closer;
    Board board = DefaultSet();
    std::swap(board[0], board[1]);  // the same pieces elsewhere
    board[40] = PIECE1;             // a spare kind beside the set is kept
    board[41] = 99;                 // a code no piece has is stored as an empty square
    Report(board);
    // The board differs from the reference, so the status is not complete, yet the save below is
    // accepted because the same pieces are present.
    ASSERT_EQ(Status(), "Not yet complete...");

    Form1->SaveSetInfo->Click();
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "New reference stored.");

    // The expected stored board: the unknown code 99 on square 41 becomes EMPTY, while PIECE1 on
    // square 40 is kept.
    Board stored = board;
    stored[41] = EMPTY;
    const std::string letters = StoredReference();
    EXPECT_EQ(letters, Letters(stored));
    EXPECT_EQ(letters.substr(40, 2), "na");
    EXPECT_TRUE(ReferenceIs(stored));
    char name[32] = {};
    GetPrivateProfileStringA("Standard", "SETNAAM", "", name, sizeof name,
                             SettingsFilePath().c_str());
    EXPECT_STREQ(name, "Walnut") << "the rest of the settings file stays";

    // Right after saving, the marks still show the differences from the old default reference.
    EXPECT_EQ(MarkedSquares(), Differences(board, DefaultSet()))
        << "the marks change with the next report";
    // Reporting exactly the stored board now matches the new reference, so the set is complete and
    // no square is marked.
    Report(stored);
    EXPECT_EQ(Status(), "Set of Pieces Complete! Check the color and put it in a box!");
    EXPECT_TRUE(MarkedSquares().empty());
}

TEST_F(SetAssemblyReference, ARotatedBoardIsStoredInTheOrderItIsShown) {
    StartWith("[Rotated]\nRotate=1\n");
    BoxCloser closer;
    Board board = DefaultSet();
    std::swap(board[0], board[1]);
    // The link reports the reversed array and Rotate=1 flips it back for display; the stored
    // letters must follow the shown order, not the reported one.
    Board reversed = board;
    std::reverse(reversed.begin(), reversed.end());
    Report(reversed);
    Form1->SaveSetInfo->Click();
    EXPECT_EQ(StoredReference(), Letters(board));
}

TEST_F(SetAssemblyReference, ASettingsFileThatCannotBeWrittenKeepsTheOldReference) {
    StartWith();
    BoxCloser closer;
    Board board = DefaultSet();
    std::swap(board[0], board[1]);
    Report(board);
    // APPDATA now points at a folder that does not exist, so the settings file cannot be opened
    // for writing, and the failed save must not create the folder.
    const std::string missing = appData / "missing";
    setenv("APPDATA", missing.c_str(), 1);

    Form1->SaveSetInfo->Click();
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "Error when storing new reference.");
    EXPECT_TRUE(ReferenceIs(DefaultSet()));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SetAssemblyReference, AReadOnlySettingsFileRefusesTheNewReference) {
    // Read-only by its mode bits, which hold for root as well.
    const std::string settings =
        "[Standard]\r\nSETNAAM=Walnut\r\n[RefSet]\r\nREFPOS=" + Letters(DefaultSet()) + "\r\n";
    StartWith(settings);
    // Mode 0444 makes the file unwritable; Show and processEvents let the widgets paint, so grab
    // captures both diagrams to compare after the refused save.
    ASSERT_EQ(chmod(SettingsFilePath().c_str(), 0444), 0);
    Form1->Show();
    BoxCloser closer;
    Board board = DefaultSet();
    std::swap(board[0], board[1]);
    Report(board);
    QApplication::processEvents();
    const QImage liveBefore = Form1->ChessDiagram1->Widget()->grab().toImage();
    const QImage referenceBefore = Form1->ChessDiagramRef->Widget()->grab().toImage();

    Form1->SaveSetInfo->Click();
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "Error when storing new reference.");
    EXPECT_TRUE(ReferenceIs(DefaultSet()));
    // The file keeps its CRLF text exactly, and neither diagram is redrawn by the refusal.
    EXPECT_EQ(appData.Read("ZRstandaard.ini"), settings);
    QApplication::processEvents();
    EXPECT_EQ(Form1->ChessDiagram1->Widget()->grab().toImage(), liveBefore);
    EXPECT_EQ(Form1->ChessDiagramRef->Widget()->grab().toImage(), referenceBefore);

    // Made writable, the same board is stored and the file keeps its mode.
    ASSERT_EQ(chmod(SettingsFilePath().c_str(), 0640), 0);
    // The same board is still reported, so this second click stores it, adds a second box and
    // changes the reference diagram.
    Form1->SaveSetInfo->Click();
    ASSERT_EQ(closer.Boxes().size(), 2u);
    EXPECT_EQ(closer.Boxes()[1].text, "New reference stored.");
    EXPECT_TRUE(ReferenceIs(board));
    EXPECT_EQ(StoredReference(), Letters(board));
    QApplication::processEvents();
    EXPECT_NE(Form1->ChessDiagramRef->Widget()->grab().toImage(), referenceBefore);
    struct stat info;
    ASSERT_EQ(stat(SettingsFilePath().c_str(), &info), 0);
    // Only permission bits are compared; 07777 masks off the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}
