/*
 * Judges a profile line whose bytes may arrive in any number of pieces. Take drives a phase
 * machine (optional byte-order mark, then leading blanks, then key or header name) up to the byte
 * that decides. Finish settles a line that ended undecided, Decide trims or clears the kept name,
 * and JudgeProfileLine runs Take and then Finish on a whole line.
 */
#include "ProfileLine.h"

#include "AsciiCase.h"

namespace {
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void DropTrailingBlanks(std::string& text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
}
}  // namespace

// Leading blanks were skipped while taking, so only trailing ones remain to drop; other kinds keep
// no name, so Name() is empty for them.
void ProfileLineJudge::Decide(Kind kind) {
    kind_ = kind;
    if (kind == Kind::Header || kind == Kind::Entry)
        DropTrailingBlanks(name_);
    else
        name_.clear();
}

// When `end` is absent, found - at exceeds the piece and substr clamps, so the rest of the piece
// joins the name and the judgement waits for more bytes.
bool ProfileLineJudge::NameUntil(char end, std::string_view bytes, std::size_t& at) {
    const std::size_t found = bytes.find(end, at);
    name_.append(bytes.substr(at, found - at));
    at = found == std::string_view::npos ? bytes.size() : found + 1;
    return found != std::string_view::npos;
}

void ProfileLineJudge::NotAHeader() {
    if (headersOnly_)
        Decide(Kind::Other);
    else
        phase_ = Phase::Key;
}

std::size_t ProfileLineJudge::Take(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size() && kind_ == Kind::Undecided) {
        const char c = bytes[at];
        switch (phase_) {
            case Phase::ByteOrderMark:
                if (c == ByteOrderMark[markBytes_]) {
                    ++at;
                    if (++markBytes_ == ByteOrderMark.size()) {
                        // Skipped for a header, but for an entry the mark is text of its key.
                        name_ = ByteOrderMark;
                        phase_ = Phase::LeadingBlanks;
                    }
                } else if (markBytes_ == 0) {
                    phase_ = Phase::LeadingBlanks;
                } else {
                    // A partly matched mark cannot open a header, so its bytes start a key; the
                    // current byte is not consumed, and the Key phase reads it too.
                    name_ = ByteOrderMark.substr(0, markBytes_);
                    NotAHeader();
                }
                break;
            case Phase::LeadingBlanks:
                if (IsBlank(c)) {
                    // After a byte-order mark the blanks are inside a key.
                    if (!name_.empty())
                        name_ += c;
                    ++at;
                } else if (c == '[') {
                    name_.clear();
                    phase_ = Phase::HeaderName;
                    ++at;
                } else if (c == ';' && name_.empty()) {
                    ++at;
                    Decide(Kind::Other);
                } else {
                    NotAHeader();
                }
                break;
            case Phase::Key:
                if (NameUntil(ProfileKeyEnd, bytes, at))
                    Decide(Kind::Entry);
                break;
            case Phase::HeaderName:
                if (name_.empty()) {
                    while (at < bytes.size() && IsBlank(bytes[at]))
                        ++at;
                }
                if (at < bytes.size() && NameUntil(']', bytes, at))
                    Decide(Kind::Header);
                break;
        }
    }
    return at;
}

void ProfileLineJudge::Finish() {
    if (kind_ == Kind::Undecided)
        Decide(phase_ == Phase::HeaderName ? Kind::Header : Kind::Other);
}

ProfileLine JudgeProfileLine(std::string_view line, bool headersOnly) {
    ProfileLineJudge judge(headersOnly);
    const std::size_t taken = judge.Take(line);
    judge.Finish();
    // For an entry, `taken` is just past its '=': "  Key = v" decides at offset 6, giving the name
    // "Key" and a valueStart of 7.
    return {judge.Result(), judge.Name(), taken};
}

bool IsProfileName(std::string_view judged, std::string_view wanted) {
    return EqualIgnoringAsciiCase(judged, WithoutProfileBlanks(wanted));
}

std::string_view WithoutProfileBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
