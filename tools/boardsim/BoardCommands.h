#pragma once
// The commands a person types to the command-line board simulator.
#include <string>

#include "BoardSimulator.h"

struct CommandResult {
    bool quit = false;
    std::string reply;  // what to print; "" for nothing
};

// One line: "full", "empty", "put e5 WQUEEN", "test WPAWN 460 [GAIN]", "square 12",
// "silent on|off", "show", "help", "quit". Piece kinds by name (WPAWN .. BQUEEN, EMPTY,
// PIECE1 .. PIECE3, any case) or code; squares as a1 .. h8 or index 0 .. 63.
CommandResult RunBoardCommand(BoardSimulator& board, const std::string& line);

// The commands, and a frequency for each piece kind that the example settings accept.
std::string BoardCommandHelp();
