#pragma once
// The port link that a simulated board killed with SIGKILL leaves behind, once the machine has
// handed its pseudo-terminal's number to a person's new terminal (a terminal window opened
// meanwhile), which the link now reaches.
//
//   LeftBehindLink left(port.LinkFolder(), "COM8");
//   ... the tool must neither list COM8 nor open it ...
//   EXPECT_EQ(left.NewTerminal().Pump(20), 0u);   // nothing was written to the new terminal
#include <filesystem>
#include <memory>
#include <string>

#include "BoardSimulator.h"
#include "TerminalSession.h"

// Moves the modification time of a link (not of its target) `seconds` back; a negative number
// moves it ahead, as a clock stepped back after the link was made leaves it.
void AgeLink(const std::filesystem::path& link, int seconds);

class LeftBehindLink {
public:
    LeftBehindLink(const std::filesystem::path& folder, const std::string& name);

    const std::filesystem::path& Path() const { return link_; }
    // The terminal that now holds the number; its master side, as a board's, sees what is
    // written, and reports its settings.
    BoardSimulator& NewTerminal() { return *terminal_; }

private:
    std::filesystem::path link_;
    std::unique_ptr<BoardSimulator> terminal_;
    std::unique_ptr<TerminalSession> person_;
};
