/*
 * Tests how the window loads and saves its settings. The settings file supplies frequency limits,
 * piece-test limits, rotation, set names with their image folders and piece names, and the stored
 * reference. The registry holds the window bounds, the reconnect tick and the port name. Start
 * reads both; ReadPieceSortsAndReference rereads the file, and LoadRegistrySettings and
 * SaveRegistrySettings move values between the registry and the form. Further tests check that
 * leaving by the menu or the close box saves once, that a read-only registry is read but left
 * unchanged, and how stored bounds that do not fit the screen are adjusted.
 */
#include <sys/stat.h>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>
#include <filesystem>

#include "MessageBoxes.h"
#include "WindowFixture.h"

using SettingsTest = WindowTest;

namespace {
// Encodes the first 64 codes as letters, 'a' + code, the form REFPOS uses; entry 64, the
// terminator, is checked on its own.
std::string ReferenceText(const PieceCode* position) {
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += static_cast<char>('a' + position[i]);
    return text;
}
// PieceNames is indexed by the numeric piece code.
const std::string& NameOf(PieceCode code) {
    return PieceNames[static_cast<int>(code)];
}
}  // namespace

TEST_F(SettingsTest, WithoutASettingsFileEveryValueTakesItsDefault) {
    Start();

    // Every frequency limit defaults to 10 when no settings file exists.
    for (std::uint32_t limit : Freq)
        EXPECT_EQ(limit, 10u);
    EXPECT_EQ(MinPercentage, 10);
    EXPECT_EQ(MaxPercentage, 90);
    EXPECT_EQ(TestSquare, 0);
    EXPECT_EQ(Rotate, 0);
    EXPECT_EQ(Form1->SetSelectGroup1->Items()->Items(), std::vector<std::string>{"Standaard"});
    EXPECT_EQ(ReferenceText(Reference),
              "ijkmlkjihhhhhhhhaaaaaaaaaaamgaaaaaaaaaaaaaaaaaaabbbbbbbbcdegfedc");
    EXPECT_EQ(Reference[64], 0);
    EXPECT_EQ(ImageSubDir, "Standard");
    EXPECT_EQ(NameOf(BKING), "Black King");
    EXPECT_EQ(NameOf(WPAWN), "White Pawn");
    EXPECT_EQ(NameOf(EMPTY), "Empty...");
    // A kind with no configured name is named after its own constant.
    EXPECT_EQ(NameOf(PIECE3), "PIECE3");
    EXPECT_EQ(PieceNames[16], "");
    // A bar of 317 pixels and the window 10 to 90.
    EXPECT_EQ(Form1->PanelOKRange->GetLeft(), 31);
    EXPECT_EQ(Form1->PanelOKRange->GetWidth(), 254);
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath())) << "reading writes nothing";
}

TEST_F(SettingsTest, ValuesAndPieceSortsComeFromTheSettingsFile) {
    // The set list takes each SETNAAM in section order; Trelan1 has no SETNAAM and is left out, so
    // index 1 selects Trelan2.
    WriteSettings(
        "[Frequencies]\nFREQ00=5\nFREQ07=700\nFREQ16=1600\n"
        "[PieceTest]\nMinPercentage=20\nMaxPercentage=80\nTestSquare=449\n"
        "[Rotated]\nRotate=2\n"
        "[Standard]\nSETNAAM=-\nIMAGESUBDIR=Oak\nBKING=Koning zwart\nWPAWN=Pion wit\n"
        "[Trelan1]\nIMAGESUBDIR=Unused\n"
        "[Trelan2]\nSETNAAM=Walnut 100%\nIMAGESUBDIR=Walnut\nWKING=Koning\n");
    Start();

    EXPECT_EQ(Freq[0], 5u);
    // FREQ01 is absent, so it keeps the default 10, while the keys that are given replace theirs.
    EXPECT_EQ(Freq[1], 10u);
    EXPECT_EQ(Freq[7], 700u);
    EXPECT_EQ(Freq[16], 1600u);
    EXPECT_EQ(TestSquare, 449);
    EXPECT_EQ(Rotate, 2);
    EXPECT_EQ(Form1->PanelOKRange->GetLeft(), 63);    // 317 x 20 / 100
    EXPECT_EQ(Form1->PanelOKRange->GetWidth(), 190);  // 317 x 80 / 100 - 63
    EXPECT_EQ(Form1->SetSelectGroup1->Items()->Items(),
              (std::vector<std::string>{"-", "Walnut 100%"}));
    EXPECT_EQ(ImageSubDir, "Oak");
    EXPECT_EQ(NameOf(BKING), "Koning zwart");

    // Choosing the second entry switches to the Trelan2 section: its image folder and names apply,
    // and names it lacks fall back to the defaults rather than to Standard's.
    Form1->SetSelectGroup1->SetItemIndex(1);
    EXPECT_EQ(ImageSubDir, "Walnut");
    EXPECT_EQ(NameOf(WKING), "Koning");
    EXPECT_EQ(NameOf(BKING), "Black King") << "a missing key gives its default";
    EXPECT_EQ(NameOf(WPAWN), "White Pawn");
    // The first line names the set "-" chosen at start, and the fourth is written by the selection
    // change and names the new set.
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].ends_with(" -"));
    EXPECT_TRUE(lines[3].starts_with("Changes/Start,"));
    EXPECT_TRUE(lines[3].ends_with(" Walnut 100%"));
}

TEST_F(SettingsTest, StoredReferenceIsDecodedLetterBySquare) {
    const std::string fullSet = "ijkmlkjihhhhhhhhaaaaaaaaaaamgaaaaaaaaaaaaaaaaaaabbbbbbbbcdegfedc";
    Start();
    struct Case {
        std::string stored;
        std::string expected;  // one letter per square, 'a' + code
    };
    const Case cases[] = {
        {"", fullSet},  // present but empty
        {"bcdefghijklmnop" + std::string(49, 'a'), "bcdefghijklmnop" + std::string(49, 'a')},
        {std::string(64, 'b') + "cccccc", std::string(64, 'b')},  // 70 letters: the first 64
        {"bbb", "bbb" + std::string(61, 'a')},                    // short: the rest is empty
    };
    // Each case rewrites the file and rereads it without restarting the window.
    for (const Case& c : cases) {
        WriteSettings("[RefSet]\nREFPOS=" + c.stored + "\n");
        ReadPieceSortsAndReference();
        EXPECT_EQ(ReferenceText(Reference), c.expected) << "REFPOS=" << c.stored;
        EXPECT_EQ(Reference[64], 0);
    }

    // Decoding is plain subtraction: 'A' gives 65 - 97 = -32, which reads as 224 through an
    // unsigned byte.
    WriteSettings("[RefSet]\nREFPOS=A" + std::string(63, 'a') + "\n");
    ReadPieceSortsAndReference();
    EXPECT_EQ(static_cast<unsigned char>(Reference[0]), 224) << "'A' - 97, wrapped to 8 bits";
}

TEST_F(SettingsTest, RegistryLoadStopsAtTheFirstValueThatFails) {
    Start();
    // Start creates the key when it is absent, so the load cases below run against an existing
    // key.
    EXPECT_TRUE(RegistryKeyExists(RegistryRoot::CurrentUser, RegistryKey))
        << "the key is created on the first start";

    struct Case {
        const char* what;
        std::vector<std::pair<const char*, DWORD>> values;
        std::string port;
        bool ticked;
        int width;
        std::string comPort;
    };
    // The values a full save leaves behind; each case stores them all, or all but one, or with
    // another AutoLoadSettings.
    const std::vector<std::pair<const char*, DWORD>> all = {{"AutoLoadSettings", 1},
                                                            {"FormWidth", 800},
                                                            {"FormHeight", 620},
                                                            {"FormTop", 50},
                                                            {"FormLeft", 60}};
    // Copies every value, sets AutoLoadSettings to autoLoad and drops the value called name; an
    // empty name drops nothing.
    auto without = [&](const char* name, DWORD autoLoad) {
        std::vector<std::pair<const char*, DWORD>> values;
        for (auto value : all) {
            if (std::strcmp(value.first, "AutoLoadSettings") == 0)
                value.second = autoLoad;
            if (std::strcmp(value.first, name) != 0)
                values.push_back(value);
        }
        return values;
    };
    const int designWidth = Form1->GetWidth();
    // The results show the load order. The tick comes first. A missing FormWidth stops before the
    // width is applied, while a missing FormLeft still leaves it applied. The port is taken only
    // when every value loaded and the tick is on. A seven-character name fits, and an
    // eight-character one is dropped.
    const Case cases[] = {
        {"everything stored", all, "COM3", true, 800, "COM3"},
        {"any nonzero value ticks the box", without("", 7), "COM3", true, 800, "COM3"},
        {"automatic connection off", without("", 0), "COM3", false, 800, ""},
        {"FormWidth missing", without("FormWidth", 1), "COM3", true, designWidth, ""},
        {"FormLeft missing", without("FormLeft", 1), "COM3", true, 800, ""},
        {"a port name too long to hold", all, "COM12345", true, 800, ""},
        {"the longest port name", all, "COM1234", true, 800, "COM1234"},
    };
    for (const Case& c : cases) {
        // The registry folder is wiped and recreated, and the form, tick and ComPort are reset, so
        // no value left over from an earlier case can make a check pass.
        std::filesystem::remove_all(registry.Path());
        std::filesystem::create_directories(registry.Path());
        for (const auto& [name, value] : c.values)
            StoreDword(name, value);
        StorePort(c.port);
        Form1->SetBounds(425, 210, designWidth, 600);
        Form1->ReconnectAtStart->SetChecked(false);
        ComPort[0] = '\0';

        LoadRegistrySettings();
        EXPECT_EQ(Form1->ReconnectAtStart->GetChecked(), c.ticked) << c.what;
        EXPECT_EQ(Form1->GetWidth(), c.width) << c.what;
        EXPECT_EQ(std::string(ComPort), c.comPort) << c.what;
    }
}

TEST_F(SettingsTest, SaveWritesBoundsTickAndPortEvenWithTheBoxUnticked) {
    Start();
    Form1->SetBounds(11, 22, 700, 500);
    SetComPort("COM5");
    Form1->ReconnectAtStart->SetChecked(false);
    SaveRegistrySettings();

    // Checks that the value exists and is a DWORD, and returns -1 when it is missing so the
    // comparison fails.
    const auto dword = [](std::optional<RegistryValue> value) {
        EXPECT_TRUE(value && value->type == RegistryValueType::Dword);
        return value ? static_cast<int>(value->number) : -1;
    };
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "AutoLoadSettings")), 0);
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "FormLeft")), 11);
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "FormTop")), 22);
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "FormWidth")), 700);
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "FormHeight")), 500);
    // The port goes under LocalMachine as a string, unlike the DWORDs under CurrentUser.
    const auto port = Stored(RegistryRoot::LocalMachine, "COMPort");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->type, RegistryValueType::String);
    EXPECT_EQ(port->text, "COM5");

    // AutoLoadSettings follows the tick, storing 0 when it is clear and 1 when it is set.
    Form1->ReconnectAtStart->SetChecked(true);
    SaveRegistrySettings();
    EXPECT_EQ(dword(Stored(RegistryRoot::CurrentUser, "AutoLoadSettings")), 1);
}

TEST_F(SettingsTest, LeavingSavesTheRegistryOnce) {
    // Each way of leaving gets its own start; Initialize at the end of a pass readies the
    // application for the next Start.
    for (const char* way : {"menu", "close box"}) {
        Start();
        Form1->Show();
        Form1->SetLeft(33);
        if (std::string(way) == "menu")
            Form1->Exit1->Click();
        else
            Form1->Widget()->close();
        EXPECT_TRUE(Application->GetTerminated()) << way;
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormLeft")->number, 33u) << way;

        // Nothing afterwards saves again.
        StoreDword("FormLeft", 7);
        Application->ProcessMessages();
        Application->DestroyComponents();
        // Form1 is cleared once its components are destroyed, so the value checked next can only
        // have come from StoreDword.
        Form1 = nullptr;
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormLeft")->number, 7u) << way;
        Application->Initialize();
    }
}

TEST_F(SettingsTest, AReadOnlyRegistryIsReadAndLeavingGoesOnWithoutChangingIt) {
    // StoreConnection stores the port with full bounds, which Start reads back as left 60 and COM4
    // before both store files are made read-only.
    StoreConnection("COM4");
    const std::string currentUser = RegistryStorePath(RegistryRoot::CurrentUser);
    const std::string localMachine = RegistryStorePath(RegistryRoot::LocalMachine);
    for (const std::string& path : {currentUser, localMachine})
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The file texts are kept so that leaving with a new left edge and port can be shown to write
    // nothing.
    const std::string userBefore = registry.Read("current-user.txt");
    const std::string machineBefore = registry.Read("local-machine.txt");

    BoxCloser closer;
    Start();
    EXPECT_EQ(Form1->GetLeft(), 60);
    EXPECT_EQ(std::string(ComPort), "COM4");
    Form1->Show();
    Form1->SetLeft(33);
    SetComPort("COM9");
    Form1->Exit1->Click();
    Application->ProcessMessages();

    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_TRUE(closer.Boxes().empty()) << "the failed save is swallowed";
    EXPECT_EQ(registry.Read("current-user.txt"), userBefore);
    EXPECT_EQ(registry.Read("local-machine.txt"), machineBefore);
}

// Stored bounds the screen cannot show are brought within its free area before the window shows;
// bounds that fit are used as stored. What File > Exit saves is the window as it was shown.
TEST_F(SettingsTest, StoredBoundsAreBroughtOntoTheScreenAndTheShownOnesAreSaved) {
    // The offscreen platform's screen, 800 x 800 at the time of writing.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The 100000 case only tests shrinking if the screen is narrower than that.
    ASSERT_LT(area.width(), 100000);
    struct Case {
        const char* what;
        DWORD left, top, width, height;
        bool asStored;
    };
    // 2147483648 reads as the most negative int.
    const DWORD most = 2147483647, least = 2147483648, all = 4294967295;
    // Only the ordinary case fits as stored. A width larger than the screen once read as an int
    // must give a frame as large as the area. The negative widths and the off-screen position need
    // only a usable size.
    const Case cases[] = {
        {"ordinary", 30, 40, 600, 500, true},
        {"100000 x 100000", 60, 50, 100000, 100000, false},
        {"all 2147483647", most, most, most, most, false},
        {"size 2147483648", 30, 40, least, least, false},
        {"position 2147483648", least, least, 600, 500, false},
        {"all 4294967295", all, all, all, all, false},
        {"far off the screen", 100000, DWORD(-5000), 600, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With AutoLoadSettings 0 no port is connected, but the bounds are still loaded, as the
        // registry load test shows.
        StoreDword("AutoLoadSettings", 0);
        StoreDword("FormLeft", c.left);
        StoreDword("FormTop", c.top);
        StoreDword("FormWidth", c.width);
        StoreDword("FormHeight", c.height);
        Start();
        // What start-up gave the widget lies within what Qt's widgets accept, whatever was stored.
        const QRect placed = Form1->Widget()->geometry();
        auto accepted = [](int value, int least) {
            return value >= least && value <= QWIDGETSIZE_MAX;
        };
        EXPECT_TRUE(accepted(placed.x(), -QWIDGETSIZE_MAX) &&
                    accepted(placed.y(), -QWIDGETSIZE_MAX) && accepted(placed.width(), 0) &&
                    accepted(placed.height(), 0))
            << "before showing: " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height();
        Form1->Show();
        Application->ProcessMessages();

        const QWidget* window = Form1->Widget();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (c.asStored) {
            EXPECT_EQ(window->pos(), QPoint(int(c.left), int(c.top)));
            EXPECT_EQ(window->size(), QSize(int(c.width), int(c.height)));
        } else if (int(c.width) > area.width()) {
            EXPECT_EQ(frame.size(), area.size()) << "as large as the screen allows";
        } else {
            EXPECT_GE(window->width(), 240) << "still usable";
            EXPECT_GE(window->height(), 160);
        }
        // File > Exit saves what was shown, not what was stored; negative coordinates come back
        // through the DWORD cast as their 32-bit forms.
        const QPoint shownAt = window->pos();
        const QSize shownSize = window->size();

        Form1->Exit1->Click();
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormLeft")->number, DWORD(shownAt.x()));
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormTop")->number, DWORD(shownAt.y()));
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormWidth")->number, DWORD(shownSize.width()));
        EXPECT_EQ(Stored(RegistryRoot::CurrentUser, "FormHeight")->number,
                  DWORD(shownSize.height()));

        // The window is torn down and the application reinitialised, so the next case starts from
        // its own stored bounds.
        Application->DestroyComponents();
        Form1 = nullptr;
        Application->Initialize();
    }
}
