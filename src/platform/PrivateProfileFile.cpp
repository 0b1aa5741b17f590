#include "PrivateProfileFile.h"

#include <cstring>

#include "ProfileLine.h"

namespace {
constexpr std::size_t npos = std::string::npos;

// Offset of the first `c` in text[from, end), or npos. memchr and memrchr run far faster than a
// loop over the bytes, which matters for files of millions of empty lines.
std::size_t Find(std::string_view text, char c, std::size_t from, std::size_t end) {
    const void* found = std::memchr(text.data() + from, c, end - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : npos;
}
std::size_t FindBackwards(std::string_view text, char c, std::size_t from, std::size_t end) {
    const void* found = memrchr(text.data() + from, c, end - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : npos;
}

bool HasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != npos;
}
}  // namespace

PrivateProfileFile::Line PrivateProfileFile::LineAt(std::size_t start) const {
    const std::size_t feed = Find(text_, '\n', start, text_.size());
    if (feed == npos)
        return {start, text_.size(), text_.size()};
    const bool crlf = feed > start && text_[feed - 1] == '\r';
    return {start, crlf ? feed - 1 : feed, feed + 1};
}

std::string_view PrivateProfileFile::Content(const Line& line) const {
    return std::string_view(text_).substr(line.start, line.contentEnd - line.start);
}

std::size_t PrivateProfileFile::NextHeader(std::size_t from) const {
    // Only lines holding a '[' can be headers, so the search goes from one '[' to the next.
    while (from < text_.size()) {
        const std::size_t bracket = Find(text_, ProfileHeaderOpening, from, text_.size());
        if (bracket == npos)
            break;
        const std::size_t feed = FindBackwards(text_, '\n', from, bracket);
        const Line line = LineAt(feed == npos ? from : feed + 1);
        if (JudgeProfileLine(Content(line), /*headersOnly=*/true).kind ==
            ProfileLineJudge::Kind::Header) {
            return line.start;
        }
        from = line.next;
    }
    return text_.size();
}

std::string PrivateProfileFile::HeaderName(std::size_t header) const {
    return JudgeProfileLine(Content(LineAt(header)), /*headersOnly=*/true).name;
}

std::size_t PrivateProfileFile::FindSection(std::string_view section) const {
    for (std::size_t at = NextHeader(0); at < text_.size(); at = NextHeader(LineAt(at).next)) {
        if (IsProfileName(HeaderName(at), section))
            return at;
    }
    return npos;
}

std::size_t PrivateProfileFile::SectionEnd(std::size_t header) const {
    return NextHeader(LineAt(header).next);
}

std::optional<PrivateProfileFile::KeyLine> PrivateProfileFile::FindKey(std::size_t header,
                                                                       std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    // Only lines holding a '=' can be entries, so the search goes from one '=' to the next.
    for (std::size_t from = LineAt(header).next; from < end;) {
        const std::size_t equals = Find(text_, ProfileKeyEnd, from, end);
        if (equals == npos)
            break;
        const std::size_t feed = FindBackwards(text_, '\n', from, equals);
        const Line line = LineAt(feed == npos ? from : feed + 1);
        const ProfileLine judged = JudgeProfileLine(Content(line));
        if (judged.kind == ProfileLineJudge::Kind::Entry && IsProfileName(judged.name, key))
            return KeyLine{line, line.start + judged.valueStart - 1};
        from = line.next;
    }
    return std::nullopt;
}

bool PrivateProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != npos;
}

std::vector<std::string> PrivateProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (std::size_t at = NextHeader(0); at < text_.size(); at = NextHeader(LineAt(at).next))
        names.push_back(HeaderName(at));
    return names;
}

std::optional<std::string> PrivateProfileFile::RawValue(std::string_view section,
                                                        std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == npos)
        return std::nullopt;
    const auto entry = FindKey(header, key);
    if (!entry)
        return std::nullopt;
    return text_.substr(entry->equals + 1, entry->line.contentEnd - entry->equals - 1);
}

std::string PrivateProfileFile::NewLineEnd() const {
    const std::size_t feed = text_.find('\n');
    return feed != npos && feed > 0 && text_[feed - 1] == '\r' ? "\r\n" : "\n";
}

std::size_t PrivateProfileFile::PreviousLineStart(std::size_t at) const {
    // The line before `at` ends with the line feed just before it, or is a last line without one.
    const bool unterminatedLast = at == text_.size() && text_.back() != '\n';
    const std::size_t feed = FindBackwards(text_, '\n', 0, unterminatedLast ? at : at - 1);
    return feed == npos ? 0 : feed + 1;
}

void PrivateProfileFile::InsertLine(std::size_t at, const std::string& line,
                                    const std::string& end) {
    // The line before keeps the file's own ending; a last line without a line end gets one, and
    // the new last line goes without, as the file's last line was.
    if (at == text_.size() && !text_.empty() && text_.back() != '\n')
        text_ += end + line;
    else
        text_.insert(at, line + end);
}

void PrivateProfileFile::AddSection(const std::string& section) {
    if (FindSection(section) == npos)
        InsertLine(text_.size(), "[" + section + "]", NewLineEnd());
}

void PrivateProfileFile::SetValue(const std::string& section, const std::string& key,
                                  const std::string& value) {
    // Judged before anything is added: a first line without its line end gets one.
    const std::string end = NewLineEnd();
    const std::size_t header = FindSection(section);
    if (header == npos) {
        InsertLine(text_.size(), "[" + section + "]", end);
        InsertLine(text_.size(), key + "=" + value, end);
        return;
    }
    if (const auto entry = FindKey(header, key)) {
        const Line& line = entry->line;
        const std::string written = std::string(WithoutProfileBlanks(std::string_view(text_).substr(
                                        line.start, entry->equals - line.start))) +
                                    "=" + value;
        text_.replace(line.start, line.contentEnd - line.start, written);
        return;
    }
    // After the last non-blank line of the section, so that blank lines between sections stay
    // between them.
    const std::size_t body = LineAt(header).next;
    std::size_t at = SectionEnd(header);
    while (at > body) {
        const std::size_t previous = PreviousLineStart(at);
        if (!WithoutProfileBlanks(Content(LineAt(previous))).empty())
            break;
        at = previous;
    }
    InsertLine(at, key + "=" + value, end);
}

void PrivateProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == npos)
        return;
    if (const auto entry = FindKey(header, key))
        text_.erase(entry->line.start, entry->line.next - entry->line.start);
}

void PrivateProfileFile::RemoveSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header != npos)
        text_.erase(header, SectionEnd(header) - header);
}

bool IsWritableProfileName(const std::string& section, const std::string& key) {
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key))
        return false;
    if (section.find(']') != npos || key.find('=') != npos)
        return false;
    const std::string_view trimmedKey = WithoutProfileBlanks(key);
    return !trimmedKey.starts_with('[') && !trimmedKey.starts_with(';');
}

bool IsWritableProfileValue(const std::string& value) {
    return !HasLineBreakOrNul(value);
}
