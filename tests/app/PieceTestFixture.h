#pragma once
// The main window on its piece-test page: bands 100 Hz wide (band k runs from 100 + 100 k to
// 200 + 100 k, so a frequency's offset from the lower limit is its percentage), the accepted
// window 10 to 90, and a working folder with a photograph per code that tells itself apart by its
// width. Measurements are handed to OnBoardEvent as the board link does.
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <utility>

#include "WindowFixture.h"

using Tone = std::pair<DWORD, DWORD>;   // Hz, ms
inline constexpr Tone High{1000, 300};  // kind test passed
inline constexpr Tone Low{500, 150};    // rejected: twice, each followed by a 150 ms pause
inline constexpr Tone Alarm{300, 200};  // kind test failed: three times, each with a 100 ms pause
using Tones = std::vector<Tone>;
inline const Tones Passed{High};
inline const Tones Rejected{Low, Low};
inline const Tones Alarmed{Alarm, Alarm, Alarm};

inline Tones operator+(Tones a, const Tones& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Band k from 100 + 100 k to 200 + 100 k; the accepted window 10 to 90.
inline std::string BandSettings() {
    std::string text = "[Frequencies]\n";
    for (int k = 0; k <= 16; ++k)
        text += "FREQ" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "=" +
                std::to_string(100 + 100 * k) + "\n";
    return text + "[PieceTest]\nMinPercentage=10\nMaxPercentage=90\n";
}

class PieceTestWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
    }

    void TearDown() override {
        std::filesystem::current_path(previousFolder);
        WindowTest::TearDown();
    }

    // Starts the window with the bands above and the photographs of codes 0 to 12 in the folder
    // "Standard"; what follows the start is what the tests look at.
    void StartWith(const std::string& settings = BandSettings()) {
        for (int code = EMPTY; code <= BQUEEN; ++code)
            WritePhotograph(std::string("Standard/") + ImageFiles[code], code);
        WriteSettings(settings);
        Start();
        linesAtStart = LogLines().size();
        sounds.clear();
    }

    // A photograph 10 + code pixels wide, under the name given (folder and all, its bytes as
    // they stand).
    void WritePhotograph(const std::string& relativePath, int code,
                         Qt::GlobalColor colour = Qt::darkGreen) {
        QImage image(10 + code, 6, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPG"));
        work.Write(relativePath, jpeg.toStdString());
    }
    static int PhotographCode() { return Form1->Image1->Picture()->GetWidth() - 10; }

    // The lower limit of the band of `code` plus `percent`: the frequency at that percentage.
    static float FrequencyAt(int code, float percent) {
        return 100.0f + 100.0f * static_cast<float>(BandOfCode[code]) + percent;
    }

    static void Measure(int code, float frequency, std::uint32_t count = 1234) {
        PT_square = 0x1d;
        PT_count = count;
        PT_freq = frequency;
        PT_pcode = code;
        PT_gain = 7;
        BoardEvent = BE_PIECETEST;
        OnBoardEvent();
    }
    // A new placement: the empty square, then the piece at `percent` of its band.
    static void Place(int code, float percent = 50, std::uint32_t count = 1234) {
        Measure(EMPTY, FrequencyAt(EMPTY, 0));
        Measure(code, FrequencyAt(code, percent), count);
    }

    // The tones sounded since the last call.
    Tones TakeTones() {
        Tones tones;
        for (const SoundEvent& sound : sounds)
            tones.emplace_back(sound.frequency, sound.milliseconds);
        sounds.clear();
        return tones;
    }
    // Log lines written since the start, by event name ("Piece OK,", ...).
    std::vector<std::string> NewEvents() const {
        std::vector<std::string> events;
        const std::vector<std::string> lines = LogLines();
        for (std::size_t i = linesAtStart; i < lines.size(); ++i)
            events.push_back(EventOf(lines[i]));
        return events;
    }
    std::vector<std::string> NewLines() const {
        const std::vector<std::string> lines = LogLines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(linesAtStart), lines.end()};
    }

    static std::string OKLabel() { return Form1->LabelAantalStukkenOK->GetCaption(); }
    static std::string ErrorLabel() { return Form1->LabelAantalStukkenFout->GetCaption(); }
    static TColor AlarmColour() { return Form1->PanelAlarm->GetColor(); }

    TempFolder work;
    std::filesystem::path previousFolder;
    std::size_t linesAtStart = 0;
};
