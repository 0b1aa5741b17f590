// Writes pictures of the diagram to look at: the main window's two sizes with a full position
// and some marked squares, the smallest full board, and changed piece colours.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "DiagramProbe.h"

std::string TestOutputFolder() {
    const char* folder = std::getenv("TAMBERLOW_TEST_OUTPUT");
    const std::string path = folder && *folder
                                 ? std::string(folder)
                                 : (QDir::tempPath() + "/tamberlow-test-output").toStdString();
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

namespace {
void Save(DiagramProbe& diagram, const std::string& name) {
    const std::string path = TestOutputFolder() + "/" + name;
    ASSERT_TRUE(diagram.Picture().save(QString::fromStdString(path))) << path;
}

// The reference set: the start position with a second queen of each colour in the centre.
void ShowFullSet(DiagramProbe& diagram) {
    Position position;
    std::copy(std::begin(TChessDiagram::InitialPosition), std::end(TChessDiagram::InitialPosition),
              position);
    position[27] = BQUEEN;
    position[36] = WQUEEN;
    diagram.SetPosition(position);
}
}  // namespace

TEST(DiagramPictures, MainWindowSizesWithMarkedSquares) {
    auto live = DiagramProbe::Painted(255, 268);
    live->SetSelectColorDark(0x8080FF);
    live->SetSelectColorLight(0x8080FF);
    live->SetSquareColorLight(0x80FF80);
    live->SetSquareColorDark(0x40FF00);
    ShowFullSet(*live);
    for (int sq : {27, 36, 12, 52, 0})
        live->SelectSquare(sq);
    Save(*live, "diagram-255x268.png");

    auto reference = DiagramProbe::Painted(362, 356);
    reference->SetSelectColorDark(clSilver);
    reference->SetSelectColorLight(clSilver);
    ShowFullSet(*reference);
    reference->SelectSquare(27);
    reference->SelectSquare(36);
    Save(*reference, "diagram-362x356.png");
}

TEST(DiagramPictures, SmallestBoardAndLargeSquares) {
    auto small = DiagramProbe::Painted(100, 100);
    Save(*small, "diagram-100x100.png");
    auto large = DiagramProbe::Painted(720, 700);
    Save(*large, "diagram-720x700.png");
    auto medium = DiagramProbe::Painted(520, 520);
    Save(*medium, "diagram-520x520.png");
}

TEST(DiagramPictures, ChangedPieceColours) {
    auto diagram = DiagramProbe::Painted(362, 356);
    diagram->SetWhitePieceColor(clRed);
    diagram->SetWhitePieceBorderColor(clBlue);
    diagram->SetBlackPieceColor(clNavy);
    diagram->SetBlackPieceBorderColor(clYellow);
    Save(*diagram, "diagram-colours.png");
}
