#pragma once
// The lines of a private-profile file ("[section]" headers and "key=value" entries), for looking
// entries up and for changing one entry while every other byte of the file stays as it was.
// Section and key names compare ignoring ASCII case and the blanks around them. Lines starting
// with ';' are comments. The first matching section and the first matching key in it count.
#include <optional>
#include <string>
#include <vector>

class PrivateProfileFile {
public:
    PrivateProfileFile() = default;
    // Splits the text into lines; CR LF and LF line ends are both kept exactly.
    explicit PrivateProfileFile(const std::string& text);

    bool HasSection(const std::string& section) const;
    // Names of the sections in file order, as written (without the brackets and blanks).
    std::vector<std::string> SectionNames() const;
    // The text after the first '=' of the key's line, exactly as written (blanks included).
    std::optional<std::string> RawValue(const std::string& section, const std::string& key) const;

    // Adds an empty section at the end when there is none of that name.
    void AddSection(const std::string& section);
    // Replaces the key's line by "key=value" (the key spelled as in the file), or adds that line
    // after the section's last entry, adding the section at the end of the file when missing.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    void RemoveKey(const std::string& section, const std::string& key);
    void RemoveSection(const std::string& section);

    std::string Text() const;

private:
    struct Line {
        std::string text;
        std::string end;  // "\r\n", "\n" or "" for a last line without a line end
    };
    // Index of the section's header line, or npos.
    std::size_t FindSection(const std::string& section) const;
    // One past the section's last line (the next header or the end of the file).
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, const std::string& key) const;
    void InsertLine(std::size_t at, const std::string& text);
    std::string NewLineEnd() const;

    std::vector<Line> lines_;
};

// True when a section, key or value can be written without changing the meaning of other lines:
// no line breaks or NULs anywhere, no ']' in a section name, no '=' in a key, and a key that does
// not start with '[' or ';'.
bool IsWritableProfileName(const std::string& section, const std::string& key);
bool IsWritableProfileValue(const std::string& value);
