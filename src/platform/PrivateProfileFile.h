#pragma once
// The text of a private-profile file ("[section]" headers and "key=value" entries), for looking
// entries up and for changing one entry while every other byte of the file stays as it was.
// Lines are judged as ProfileLine.h says. The first matching section and the first matching key
// in it count.
// Every lookup and change is one pass over the text at most, and no line is copied: files of many
// megabytes cost no more than reading them once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PrivateProfileFile {
public:
    PrivateProfileFile() = default;
    // CR LF and LF line ends are both kept exactly.
    explicit PrivateProfileFile(std::string text) : text_(std::move(text)) {}

    bool HasSection(std::string_view section) const;
    // Names of the sections in file order, as written (without the brackets and blanks).
    std::vector<std::string> SectionNames() const;
    // The text after the first '=' of the key's line, exactly as written (blanks included).
    std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

    // Adds an empty section at the end when there is none of that name.
    void AddSection(const std::string& section);
    // Replaces the key's line by "key=value" (the key spelled as in the file), or adds that line
    // after the section's last entry, adding the section at the end of the file when missing.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    const std::string& Text() const { return text_; }

private:
    // A line as offsets into the text: [start, contentEnd) without its line end, `next` the start
    // of the following line (the text's size after the last one).
    struct Line {
        std::size_t start;
        std::size_t contentEnd;
        std::size_t next;
    };
    struct KeyLine {
        Line line;
        std::size_t equals;  // offset of the '=' that ends the key
    };
    Line LineAt(std::size_t start) const;
    std::string_view Content(const Line& line) const;
    // Start of the first header line at or after the line start `from`, or the text's size.
    std::size_t NextHeader(std::size_t from) const;
    // The section name of the header line starting at `header`.
    std::string HeaderName(std::size_t header) const;
    // Start of the section's header line, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the section's last line (the next header or the end of the text).
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<KeyLine> FindKey(std::size_t header, std::string_view key) const;
    std::size_t PreviousLineStart(std::size_t at) const;
    void InsertLine(std::size_t at, const std::string& line, const std::string& end);
    std::string NewLineEnd() const;

    std::string text_;
};

// True when a section, key or value can be written without changing the meaning of other lines:
// no line breaks or NULs anywhere, no ']' in a section name, no '=' in a key, and a key that does
// not start with '[' or ';'.
bool IsWritableProfileName(const std::string& section, const std::string& key);
bool IsWritableProfileValue(const std::string& value);
