#include "PrivateProfileFile.h"

#include <string_view>

#include "AsciiCase.h"

namespace {
constexpr std::size_t npos = std::string::npos;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(Trimmed(a), Trimmed(b));
}

// A header line's section name, or nullopt when the line is no header. A byte-order mark before
// the first header is skipped.
std::optional<std::string_view> HeaderName(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    line = Trimmed(line);
    if (!line.starts_with('['))
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    return Trimmed(close == npos ? line : line.substr(0, close));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.starts_with(';') || trimmed.starts_with('['))
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == npos)
        return std::nullopt;
    return Entry{Trimmed(line.substr(0, equals)), line.substr(equals + 1)};
}

bool HasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != npos;
}
}  // namespace

PrivateProfileFile::PrivateProfileFile(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == npos) {
            lines_.push_back({text.substr(start), ""});
            break;
        }
        const bool crlf = feed > start && text[feed - 1] == '\r';
        const std::size_t end = crlf ? feed - 1 : feed;
        lines_.push_back({text.substr(start, end - start), crlf ? "\r\n" : "\n"});
        start = feed + 1;
    }
}

std::size_t PrivateProfileFile::FindSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = HeaderName(lines_[i].text);
        if (name && SameName(*name, section))
            return i;
    }
    return npos;
}

std::size_t PrivateProfileFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !HeaderName(lines_[i].text))
        ++i;
    return i;
}

std::size_t PrivateProfileFile::FindKey(std::size_t header, const std::string& key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto entry = EntryOf(lines_[i].text);
        if (entry && SameName(entry->key, key))
            return i;
    }
    return npos;
}

bool PrivateProfileFile::HasSection(const std::string& section) const {
    return FindSection(section) != npos;
}

std::vector<std::string> PrivateProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (const auto name = HeaderName(line.text))
            names.emplace_back(*name);
    }
    return names;
}

std::optional<std::string> PrivateProfileFile::RawValue(const std::string& section,
                                                        const std::string& key) const {
    const std::size_t header = FindSection(section);
    if (header == npos)
        return std::nullopt;
    const std::size_t line = FindKey(header, key);
    if (line == npos)
        return std::nullopt;
    return std::string(EntryOf(lines_[line].text)->value);
}

std::string PrivateProfileFile::NewLineEnd() const {
    return lines_.empty() || lines_.front().end.empty() ? "\n" : lines_.front().end;
}

void PrivateProfileFile::InsertLine(std::size_t at, const std::string& text) {
    const std::string end = NewLineEnd();
    if (at == lines_.size()) {
        // The line before keeps the file's own ending; a last line without a line end gets one.
        if (!lines_.empty() && lines_.back().end.empty()) {
            lines_.back().end = end;
            lines_.push_back({text, ""});
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{text, end});
}

void PrivateProfileFile::AddSection(const std::string& section) {
    if (FindSection(section) == npos)
        InsertLine(lines_.size(), "[" + section + "]");
}

void PrivateProfileFile::SetValue(const std::string& section, const std::string& key,
                                  const std::string& value) {
    std::size_t header = FindSection(section);
    if (header == npos) {
        InsertLine(lines_.size(), "[" + section + "]");
        InsertLine(lines_.size(), key + "=" + value);
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != npos) {
        lines_[line].text = std::string(EntryOf(lines_[line].text)->key) + "=" + value;
        return;
    }
    // After the last non-blank line of the section, so that blank lines between sections stay
    // between them.
    std::size_t at = SectionEnd(header);
    while (at > header + 1 && Trimmed(lines_[at - 1].text).empty())
        --at;
    InsertLine(at, key + "=" + value);
}

void PrivateProfileFile::RemoveKey(const std::string& section, const std::string& key) {
    const std::size_t header = FindSection(section);
    if (header == npos)
        return;
    const std::size_t line = FindKey(header, key);
    if (line != npos)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}

void PrivateProfileFile::RemoveSection(const std::string& section) {
    const std::size_t header = FindSection(section);
    if (header == npos)
        return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::string PrivateProfileFile::Text() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.text + line.end;
    return text;
}

bool IsWritableProfileName(const std::string& section, const std::string& key) {
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key))
        return false;
    if (section.find(']') != npos || key.find('=') != npos)
        return false;
    const std::string_view trimmedKey = Trimmed(key);
    return !trimmedKey.starts_with('[') && !trimmedKey.starts_with(';');
}

bool IsWritableProfileValue(const std::string& value) {
    return !HasLineBreakOrNul(value);
}
