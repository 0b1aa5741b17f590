#pragma once
// The main window receiving board reports as the board link hands them over, with the default
// reference set unless the settings file says otherwise.
#include <algorithm>
#include <array>
#include <cstring>

#include "WindowFixture.h"

using Board = std::array<PieceCode, 64>;

inline Board DefaultSet() {
    Board board;
    std::copy(std::begin(DefaultReference), std::end(DefaultReference), board.begin());
    return board;
}

// The board with the pieces of the first `count` occupied squares (from a8 on) lifted.
inline Board Lifted(Board board, int count) {
    for (PieceCode& square : board) {
        if (count > 0 && square != EMPTY) {
            square = EMPTY;
            --count;
        }
    }
    return board;
}

inline int Pieces(const Board& board) {
    return static_cast<int>(
        std::count_if(board.begin(), board.end(), [](PieceCode code) { return code != EMPTY; }));
}

// REFPOS letters of a board: 'a' + code.
inline std::string Letters(const Board& board) {
    std::string text;
    for (PieceCode code : board)
        text += static_cast<char>('a' + code);
    return text;
}

class SetAssemblyWindow : public WindowTest {
protected:
    void StartWith(const std::string& settings = "") {
        WriteSettings(settings);
        Start();
        linesAtStart = LogLines().size();
        // Marks are drawn at once on a painted diagram, so the pixels show them.
        Form1->ChessDiagram1->Paint();
    }

    static void Report(const Board& board) {
        std::memcpy(BoardSquares, board.data(), 64);
        BoardEvent = BE_BOARD;
        OnBoardEvent();
    }

    static std::string Status() { return Form1->RefSetOKlabel->GetCaption(); }
    static std::string CountLabel() { return Form1->LabelAantalSets->GetCaption(); }

    // The squares drawn in the live diagram's selection colour.
    static std::vector<int> MarkedSquares() {
        std::vector<int> marked;
        TChessDiagram* live = Form1->ChessDiagram1;
        for (int s = 0; s < 64; ++s) {
            const TRect square = live->SquareRect(s);
            if (live->Canvas()->GetPixel(square.Left + 1, square.Top + 1) == 0x8080FF)
                marked.push_back(s);
        }
        return marked;
    }
    // The squares on which two boards differ.
    static std::vector<int> Differences(const Board& a, const Board& b) {
        std::vector<int> squares;
        for (int s = 0; s < 64; ++s) {
            if (a[s] != b[s])
                squares.push_back(s);
        }
        return squares;
    }

    std::size_t SetLines() const {
        const std::vector<std::string> lines = LogLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(linesAtStart), lines.end(),
                          [](const std::string& line) { return EventOf(line) == "Set,"; }));
    }
    // Long beeps since the last call.
    std::size_t TakeSetBeeps() {
        const auto beeps = std::count_if(sounds.begin(), sounds.end(), [](const SoundEvent& s) {
            return s.frequency == 1000 && s.milliseconds == 1500;
        });
        const bool onlyThose = static_cast<std::size_t>(beeps) == sounds.size();
        sounds.clear();
        EXPECT_TRUE(onlyThose) << "no other sound";
        return static_cast<std::size_t>(beeps);
    }

    std::size_t linesAtStart = 0;
};
