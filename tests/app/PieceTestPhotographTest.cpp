#include "FileWatch.h"
#include "Jpeg.h"
#include "JpegFiles.h"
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
    const std::uint64_t decodings = JpegDecodingsBegun();
    std::size_t boxes = 0;
    // The broken photograph is reported at every placement, though decoded only at the first.
    for (int code : {WPAWN, WBISHOP, WBISHOP}) {
        Place(code);
        Measure(code, FrequencyAt(code, 60));  // later reports of the piece open no box
        ASSERT_EQ(closer.Boxes().size(), ++boxes);
        const ShownBox& box = closer.Boxes().back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text, "No image found");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "Cancel"}));
        EXPECT_EQ(PhotographCode(), WKNIGHT);
        EXPECT_TRUE(Judged);
    }
    EXPECT_EQ(JpegDecodingsBegun() - decodings, 1u);
}

// The empty square is reported every half second. Its photograph, when it does not decode (a
// large progressive file cut short), is tried at the first report only: the reports after it
// neither read nor decode the file, and the photograph shown before stays, silently, until the
// file changes.
TEST_F(PieceTestPhotograph, APhotographThatDoesNotDecodeIsTriedOnceUntilItChanges) {
    StartWith();
    BoxCloser closer;
    Place(WKNIGHT);
    const std::string empty = work / "Standard/Empty.jpg";
    const std::string truncated = FirstHalf(ShadedJpeg(4000, 3000, true));
    work.Write("Standard/Empty.jpg", truncated);
    const auto time = std::filesystem::last_write_time(empty);

    std::uint64_t decodings = JpegDecodingsBegun();
    Measure(EMPTY, 150);
    EXPECT_EQ(JpegDecodingsBegun() - decodings, 1u);
    FileAccessWatch watch(empty);
    decodings = JpegDecodingsBegun();
    for (int report = 0; report < 3; ++report)
        Measure(EMPTY, 150);
    EXPECT_EQ(JpegDecodingsBegun() - decodings, 0u);
    EXPECT_EQ(watch.TakeAccesses(), 0);
    EXPECT_EQ(PhotographCode(), WKNIGHT);

    // Copied over with its times kept: another picture, the same size and modification time.
    WaitForNextChangeTime(empty);
    WritePhotograph("Standard/Empty.jpg", BKING);
    std::filesystem::resize_file(empty, truncated.size());
    std::filesystem::last_write_time(empty, time);
    Measure(EMPTY, 150);
    EXPECT_EQ(PhotographCode(), BKING);
    EXPECT_TRUE(closer.Boxes().empty());
}

// The empty square is reported every half second; its photograph is read again only when the file
// changed, and then shows as it now is. A photograph that is gone leaves the last one, silently.
TEST_F(PieceTestPhotograph, APhotographChangedOnDiskIsShownAnew) {
    StartWith();
    BoxCloser closer;
    const auto shownColour = [] {
        const QImage shown = Form1->Image1->Widget()->grab().toImage();
        return QColor(shown.pixel(shown.width() / 2, shown.height() / 2));
    };
    Measure(EMPTY, 150);
    ASSERT_EQ(PhotographCode(), EMPTY);

    // Replaced: a new file moved over the old one.
    WritePhotograph("Standard/new.jpg", WROOK, Qt::red);
    std::filesystem::rename(work / "Standard/new.jpg", work / "Standard/Empty.jpg");
    Measure(EMPTY, 150);
    EXPECT_EQ(PhotographCode(), WROOK);
    EXPECT_GT(shownColour().red(), 200);

    // Rewritten in place, to another size (the time may read the same within a clock tick).
    const auto sizeBefore = std::filesystem::file_size(work / "Standard/Empty.jpg");
    WritePhotograph("Standard/Empty.jpg", BKING, Qt::blue);
    ASSERT_NE(std::filesystem::file_size(work / "Standard/Empty.jpg"), sizeBefore);
    Measure(EMPTY, 150);
    EXPECT_EQ(PhotographCode(), BKING);
    EXPECT_GT(shownColour().blue(), 200);

    std::filesystem::remove(work / "Standard/Empty.jpg");
    Measure(EMPTY, 150);
    EXPECT_EQ(PhotographCode(), BKING);
    EXPECT_TRUE(closer.Boxes().empty());
}
