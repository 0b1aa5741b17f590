/*
 * Turns one typed line into an action on the board simulator. The first word picks a command and
 * the rest are its arguments; each command calls a BoardSimulator method and returns a reply text
 * together with a quit flag. The helpers turn words into kind codes, squares and bytes, and each
 * gives nothing when a word does not fit. A command whose words fail to parse therefore falls
 * through to the not-understood reply with the help text. Kinds and squares share one numbering
 * with the position display: the code indexes the names table, and square 0 is a8.
 */
#include "BoardCommands.h"

#include <strings.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>

#include "PieceFrequencies.h"

namespace {

// Indexed by kind code: a name's position is its code, so the order must stay aligned with
// kLetters in ShowPosition and with the indices of kExampleFrequencies.
constexpr std::array<const char*, 16> kKindNames = {
    "EMPTY", "WPAWN",   "WROOK",   "WKNIGHT", "WBISHOP", "WKING",  "WQUEEN", "BPAWN",
    "BROOK", "BKNIGHT", "BBISHOP", "BKING",   "BQUEEN",  "PIECE1", "PIECE2", "PIECE3"};

// Accepts only text that from_chars consumes whole: "12x" or an empty word gives nothing, and a
// leading '+' is refused, as is '-' for unsigned types.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Values above 255 are refused instead of wrapping, so "256" is not read as 0.
std::optional<std::uint8_t> ParseByte(const std::string& text) {
    const std::optional<unsigned> value = ParseNumber<unsigned>(text);
    if (!value || *value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

// Names match without regard to case, so "wpawn" gives 1; any other word is taken as a raw code
// 0..255, which may lie beyond the named ones.
std::optional<std::uint8_t> ParseKind(const std::string& text) {
    for (std::size_t code = 0; code < kKindNames.size(); ++code) {
        if (strcasecmp(text.c_str(), kKindNames[code]) == 0) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return ParseByte(text);
}

// Rows count from rank 8: "a8" gives 0, "h1" gives 7*8+7 = 63, "e2" gives 6*8+4 = 52. A
// two-character word that is not a square, such as "12", falls through to the plain index 0..63.
std::optional<int> ParseSquare(const std::string& text) {
    if (text.size() == 2) {
        const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        const char rank = text[1];
        if (file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8') {
            return ('8' - rank) * 8 + (file - 'a');
        }
    }
    const std::optional<unsigned> index = ParseNumber<unsigned>(text);
    if (!index || *index > 63) {
        return std::nullopt;
    }
    return static_cast<int>(*index);
}

// Codes without a name print as their number, such as "200".
std::string KindName(std::uint8_t code) {
    return code < kKindNames.size() ? kKindNames[code] : std::to_string(code);
}

// Rows run from rank 8 down, as in ParseSquare, so index row*8+file is the square a command names;
// codes 13..15 show as '1'..'3'.
std::string ShowPosition(const BoardPosition& position) {
    // One letter per square, upper case white, lower case black, '.' empty, '?' anything else.
    static constexpr char kLetters[] = ".PRNBKQprnbkq123";
    std::string text;
    for (int row = 0; row < 8; ++row) {
        text += static_cast<char>('8' - row);
        text += ' ';
        for (int file = 0; file < 8; ++file) {
            const std::uint8_t code = position[row * 8 + file];
            text += code < 16 ? kLetters[code] : '?';
        }
        text += '\n';
    }
    return text + "  abcdefgh";
}

}  // namespace

std::string BoardCommandHelp() {
    std::string text =
        "Commands: full | empty | put SQUARE KIND | test KIND FREQUENCY [GAIN] | square BYTE |\n"
        "          silent on|off | show | help | quit\n"
        "KIND: EMPTY, WPAWN, WROOK, WKNIGHT, WBISHOP, WKING, WQUEEN, BPAWN .. BQUEEN, PIECE1 .. "
        "PIECE3 or a code;\nSQUARE: a1 .. h8 or 0 .. 63 (0 is a8).\n"
        "Frequencies inside the bands of examples/ZRstandaard.ini:";
    // Starts at 1 to leave out EMPTY; code % 6 == 1 breaks the line before codes 1, 7 and 13,
    // giving six entries to a line. kKindNames is read at the same index, so kExampleFrequencies
    // must not be longer than sixteen.
    for (std::size_t code = 1; code < kExampleFrequencies.size(); ++code) {
        char entry[32];
        // snprintf cuts an entry longer than 31 characters instead of overrunning the buffer.
        std::snprintf(entry, sizeof entry, "%s %s %g", code % 6 == 1 ? "\n " : "", kKindNames[code],
                      kExampleFrequencies[code]);
        text += entry;
    }
    return text + "\n`test EMPTY 0` takes the piece off the test square.";
}

// Command names match without case; arguments keep theirs.
CommandResult RunBoardCommand(BoardSimulator& board, const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::vector<std::string> args;
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    // True only when the name matches and the argument count lies in range, so "put a1" with one
    // argument matches no command.
    auto is = [&](const char* name, std::size_t minArgs, std::size_t maxArgs) {
        return strcasecmp(command.c_str(), name) == 0 && args.size() >= minArgs &&
               args.size() <= maxArgs;
    };
    // A blank line gives the default CommandResult before any command is tried.
    if (command.empty()) {
        return {};
    }
    if (is("quit", 0, 0) || is("exit", 0, 0)) {
        return {true, ""};
    }
    if (is("full", 0, 0)) {
        board.PutFullSet();
        return {false, "full set on the board"};
    }
    if (is("empty", 0, 0)) {
        board.ClearBoard();
        return {false, "board empty"};
    }
    if (is("show", 0, 0)) {
        return {false, ShowPosition(board.Position())};
    }
    if (is("help", 0, 0)) {
        return {false, BoardCommandHelp()};
    }
    if (is("put", 2, 2)) {
        const std::optional<int> square = ParseSquare(args[0]);
        const std::optional<std::uint8_t> kind = ParseKind(args[1]);
        // When either word fails to parse, control leaves this block and reaches the
        // not-understood reply at the end.
        if (square && kind) {
            board.SetSquare(*square, *kind);
            return {false, KindName(*kind) + " on square " + std::to_string(*square)};
        }
    }
    if (is("test", 2, 3)) {
        const std::optional<std::uint8_t> kind = ParseKind(args[0]);
        const std::optional<double> frequency = ParseNumber<double>(args[1]);
        // Without a third word the gain is 0; with one, it must be a byte or the command is not
        // understood.
        const std::optional<std::uint8_t> gain =
            args.size() == 3 ? ParseByte(args[2]) : std::optional<std::uint8_t>(0);
        // A negative frequency is refused.
        if (kind && frequency && *frequency >= 0 && gain) {
            board.SetTestPiece(*kind, *frequency, *gain);
            const auto count = BoardSimulator::CountForFrequency(*frequency);
            return {false, "test piece " + KindName(*kind) + ", count " +
                               std::to_string(count.high * 255 + count.low)};
        }
    }
    if (is("square", 1, 1)) {
        if (const std::optional<std::uint8_t> request = ParseByte(args[0])) {
            board.SetTestSquare(*request);
            return {false, "measuring on request byte " + args[0]};
        }
    }
    // The on/off word is compared with its case, unlike the command name, so "silent ON" is not
    // understood.
    if (is("silent", 1, 1) && (args[0] == "on" || args[0] == "off")) {
        board.SetSilent(args[0] == "on");
        return {false, args[0] == "on" ? "board silent" : "board answering"};
    }
    // Reached by unknown commands, wrong argument counts and words that fail to parse; the line is
    // echoed as typed.
    return {false, "not understood: " + line + "\n" + BoardCommandHelp()};
}
