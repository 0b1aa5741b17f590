// Named pipes where the tool expects its settings file, its log and a photograph: none of them
// holds the tool up, and each takes the path a file that cannot be read takes.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "HangGuard.h"
#include "MessageBoxes.h"
#include "PieceTestFixture.h"

using NamedPipePaths = PieceTestWindow;

TEST_F(NamedPipePaths, NamedPipesAtTheSettingsLogAndPhotographPathsHoldNothingUp) {
    HangGuard guard(30);
    for (int code = EMPTY; code <= BQUEEN; ++code) {
        // WPAWN's path is left free for the pipe below; mkfifo fails on a path that already
        // exists.
        if (code != WPAWN)
            WritePhotograph(std::string("Standard/") + ImageFiles[code], code);
    }
    ASSERT_EQ(mkfifo((work / "Standard/WPawn.jpg").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(SettingsFilePath().c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(LogFilePath().c_str(), 0644), 0);

    // Made before Start so that the boxes start-up opens are closed and recorded too.
    BoxCloser closer;
    Start();
    ASSERT_NE(Form1, nullptr);
    // Nothing comes through the settings pipe, so these are the values expected when no settings
    // are read.
    EXPECT_EQ(Form1->SetSelectGroup1->Items()->Items(), std::vector<std::string>{"Standaard"});
    EXPECT_EQ(std::memcmp(Reference, DefaultReference, 64), 0);
    EXPECT_EQ(Freq[0], 10u);
    EXPECT_EQ(MaxPercentage, 90);
    EXPECT_EQ(PieceNames[static_cast<int>(WPAWN)], "White Pawn");
    const auto logBoxes = [&closer] {
        return std::count_if(closer.Boxes().begin(), closer.Boxes().end(), [](const ShownBox& b) {
            return b.text == "Log file cannot be opened or created!";
        });
    };
    EXPECT_EQ(logBoxes(), 3) << "two \"Changes/Start,\" lines and \"Run,\"";
    // With 3 boxes in all, start-up opened no box besides the log ones.
    ASSERT_EQ(closer.Boxes().size(), 3u);

    Place(WKNIGHT);
    ASSERT_EQ(PhotographCode(), WKNIGHT);
    const std::size_t boxesBefore = closer.Boxes().size();
    // This photograph is a pipe: one box opens for it, and the empty square's photograph from
    // Place's first report stays.
    Place(WPAWN);
    std::vector<std::string> texts;
    for (std::size_t i = boxesBefore; i < closer.Boxes().size(); ++i)
        texts.push_back(closer.Boxes()[i].text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "No image found"), 1);
    EXPECT_EQ(PhotographCode(), EMPTY) << "the photograph of the empty square stays";
    EXPECT_TRUE(Judged);
}
