#include "MessageBoxes.h"
#include "PieceTestFixture.h"

using PieceTestPhotograph = PieceTestWindow;

namespace {
std::string WalnutSort() {
    return BandSettings() + "[Standard]\nIMAGESUBDIR=Walnut\n";
}
}  // namespace

TEST_F(PieceTestPhotograph, FolderAndFileAreFoundWhateverTheirCapitals) {
    WritePhotograph("WALNUT/empty.JPG", EMPTY);
    WritePhotograph("WALNUT/WKNIGHT.jpg", WKNIGHT);
    WritePhotograph("WALNUT/bqueen.jpg", BQUEEN);
    StartWith(WalnutSort());
    BoxCloser closer;

    Place(WKNIGHT);
    EXPECT_EQ(PhotographCode(), WKNIGHT);
    Place(BQUEEN);
    EXPECT_EQ(PhotographCode(), BQUEEN);
    Measure(EMPTY, FrequencyAt(EMPTY, 50));
    EXPECT_EQ(PhotographCode(), EMPTY);
    for (int spare : {PIECE1, PIECE2, PIECE3}) {
        Place(BQUEEN);
        Place(spare);
        EXPECT_EQ(PhotographCode(), EMPTY) << spare << " shows the empty code's photograph";
    }
    EXPECT_TRUE(closer.Boxes().empty());
}

TEST_F(PieceTestPhotograph, AMissingPhotographIsReportedOncePerJudgedPieceAndTheOldOneStays) {
    WritePhotograph("Walnut/Wknight.jpg", WKNIGHT);
    StartWith(WalnutSort());
    BoxCloser closer;

    Place(WKNIGHT);  // its empty report has no photograph: silent
    EXPECT_TRUE(closer.Boxes().empty());
    ASSERT_EQ(PhotographCode(), WKNIGHT);

    WritePhotograph("Walnut/Wbishop.jpg", WBISHOP);
    std::filesystem::resize_file(work / "Walnut/Wbishop.jpg", 40);  // no longer a whole JPEG
    for (int code : {WPAWN, WBISHOP}) {
        Place(code);
        Measure(code, FrequencyAt(code, 60));  // later reports of the piece open no box
        ASSERT_EQ(closer.Boxes().size(), code == WPAWN ? 1u : 2u);
        const ShownBox& box = closer.Boxes().back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text, "No image found");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "Cancel"}));
        EXPECT_EQ(PhotographCode(), WKNIGHT);
        EXPECT_TRUE(Judged);
    }
}
