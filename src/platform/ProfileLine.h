#pragma once
// What one line of a private-profile file is. A header "[name]": its first byte after blanks is
// '[' (a byte-order mark before it is skipped), and its name runs to the first ']' or the line's
// end. An entry "key=value": its key is the text before the first '=' of the line; a key starting
// with ';' makes the line a comment. Every other line counts for nothing. Names are compared
// without the blanks around them and ignoring ASCII case.
//
// Both the reader that streams a file and the editor that holds its whole text judge their lines
// here, so that they never disagree. The line is given without its line end.
#include <cstddef>
#include <string>
#include <string_view>

// A line that holds no '[' is no header, and one that holds no '=' is no entry: readers may skip
// such lines unjudged.
inline constexpr char ProfileHeaderOpening = '[';
inline constexpr char ProfileKeyEnd = '=';

// Judges a line whose bytes may come in pieces, as a file is read. Only the name that the
// judgement needs is kept (a header's name, the text before the first '=' of an entry), never
// the rest of the line, and taking stops at the byte that decides.
class ProfileLineJudge {
public:
    enum class Kind { Undecided, Header, Entry, Other };

    // `headersOnly`: the caller looks for headers alone, so a line that cannot be one is decided
    // at once.
    explicit ProfileLineJudge(bool headersOnly = false) : headersOnly_(headersOnly) {}

    // Takes the next bytes of the line until the judgement is made; returns how many it took
    // (all of them while it is still undecided). For an entry, the last byte taken is its '=',
    // so its value starts right after.
    std::size_t Take(std::string_view bytes);
    // The line has ended: an undecided judgement is made on what was taken.
    void Finish();

    Kind Result() const { return kind_; }
    // A header's section name or an entry's key, without the blanks around it.
    const std::string& Name() const { return name_; }

private:
    enum class Phase { ByteOrderMark, LeadingBlanks, Key, HeaderName };

    // Adds the bytes from `at` up to `end` to the name and moves `at` past them; true when `end`
    // came, and `at` is then past it too.
    bool NameUntil(char end, std::string_view bytes, std::size_t& at);
    void NotAHeader();
    void Decide(Kind kind);

    bool headersOnly_;
    Phase phase_ = Phase::ByteOrderMark;
    std::size_t markBytes_ = 0;  // bytes of the byte-order mark matched at the line's start
    Kind kind_ = Kind::Undecided;
    std::string name_;
};

struct ProfileLine {
    ProfileLineJudge::Kind kind;
    std::string name;
    std::size_t valueStart;  // for an entry: the offset of its value in the line
};

// Judges a whole line.
ProfileLine JudgeProfileLine(std::string_view line, bool headersOnly = false);

// True when a judged header name or key is the name asked for.
bool IsProfileName(std::string_view judged, std::string_view wanted);

// The text without the blanks (spaces and tabs) at either end.
std::string_view WithoutProfileBlanks(std::string_view text);
