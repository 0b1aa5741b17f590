/*
 * Checks the profile readers against each other and against their limits. ReadPrivateProfileValue
 * reads a file through a buffer of a given size; PrivateProfileFile parses the whole text at once
 * and serves as the reference. For every buffer size, the streaming answer must match the
 * reference. Further tests place lines across and beyond the read buffer's end, and check that
 * reading a very large file does not grow memory with the file's size.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <optional>
#include <string>

#include "PrivateProfile.h"
#include "PrivateProfileFile.h"
#include "PrivateProfileReader.h"
#include "TempFolder.h"

namespace {
// Quotes found values so that an empty value and a missing one print differently.
std::string Show(const std::optional<std::string>& value) {
    return value ? "\"" + *value + "\"" : "missing";
}

// The 255-byte buffer holds at most 254 characters plus the NUL, which is why long values are
// expected cut to 254.
std::string ReadString(const std::string& file, const char* section, const char* key) {
    char buffer[255];
    GetPrivateProfileStringA(section, key, "default", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// On Linux ru_maxrss is the process's peak resident size in kilobytes.
long PeakResidentKilobytes() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const std::string LongValue(300, 'x');

// Each line exercises one rule: a byte-order mark before the first header, a comment line that
// contains a header, brackets and '=' inside a value, padding around the section and key names but
// kept in the value, a lone CR inside a value, an empty key, a repeated section whose second copy
// is not searched, an unclosed header and a last line without a line end.
const std::string Settings =
    "\xEF\xBB\xBF[First]\r\n"
    "key=bom file\r\n"
    "; [Second]\r\n"
    "Note=see [Second] and a=b\n"
    "[ Second ]\r\n"
    "  Spaced Key  =  padded  \r\n"
    ";Hidden=1\r\n"
    "\r\n"
    "Long=" +
    LongValue +
    "\r\n"
    "CR=inner\rpart\r\n"
    "=empty key\r\n"
    "Target=after the long line\r\n"
    "[Between]\r\n"
    "[Second]\r\n"
    "Other=second copy\r\n"
    "[Unclosed\r\n"
    "Last=no line end";
}  // namespace

TEST(PrivateProfileReader, SameAnswerWhereverTheBufferEnds) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", Settings);
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"First", "key", "bom file"},
        {"FIRST", " KEY ", "bom file"},
        {"First", "Note", "see [Second] and a=b"},
        {"First", "Missing", std::nullopt},
        {"second", "spaced key", "  padded  "},
        {"Second", "Hidden", std::nullopt},
        {"Second", "Long", LongValue},
        {"Second", "CR", "inner\rpart"},
        {"Second", "", "empty key"},
        {"Second", "Target", "after the long line"},
        {"Second", "Other", std::nullopt},
        {"Second", "Missing", std::nullopt},
        {"Unclosed", "last", "no line end"},
        {"Missing", "key", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrivateProfileFile(Settings).RawValue(c.section, c.key), c.expected)
            << "[" << c.section << "] " << c.key;
        // Sizes from 2 up to one past the text's length put the buffer's end at every byte of the
        // text, and the largest size holds the whole file.
        for (std::size_t size = 2; size <= Settings.size() + 1; ++size) {
            EXPECT_EQ(Show(ReadPrivateProfileValue(file, c.section, c.key, size)), Show(c.expected))
                << "[" << c.section << "] " << c.key << " with a buffer of " << size;
        }
    }
}

TEST(PrivateProfileReader, AgreesWithTheWholeTextAtEveryBufferBoundary) {
    // Odd corners of the line rules, where a CR or a byte-order mark meets the buffer's end.
    const std::string texts[] = {
        "[a]\r\nk=v\r",                      // a CR at the end is text, no line end
        "[a]\r\n[b\r",                       // header without ']' at the end
        "[a]\r\nk\r=1\r\n",                  // a CR inside a key
        "\xEF\xBB[a]\nk=1\n[a]\nk=2",        // part of a byte-order mark
        "[a]\n\xEF\xBB\xBF k=1\n;k=2\nk=3",  // a mark that starts an entry
        "  \xEF\xBB\xBF[a]\nk=1\n\xEF\xBB\xBF\t[b ]\r\r\nk=2\r\r\n",
        "\r\n\r\n[a]\r\n\r\n k \t= x \r\n[]\r\n=y\r\n",
    };
    // Besides plain names, the list holds spellings with a CR, a byte-order mark or an unclosed
    // bracket. These must match exactly where the whole-text parser says they do, and nowhere
    // else.
    const std::string names[] = {"a",   "A ",        "b", "", "k", "k\r", "\xEF\xBB\xBF k",
                                 "b\r", "\xEF\xBB[a"};
    TempFolder folder;
    for (const std::string& text : texts) {
        const std::string file = folder.Write("s.ini", text);
        const PrivateProfileFile whole(text);
        for (const std::string& section : names) {
            for (const std::string& key : names) {
                const std::string expected = Show(whole.RawValue(section, key));
                for (std::size_t size = 2; size <= text.size() + 1; ++size) {
                    EXPECT_EQ(Show(ReadPrivateProfileValue(file, section, key, size)), expected)
                        << Show(text) << " [" << section << "] " << key << " size " << size;
                }
            }
        }
    }
}

TEST(PrivateProfileRead, LinesAcrossTheReadBufferBoundary) {
    TempFolder folder;
    const std::string tail = "[Sort]\r\nKEY=value\r\n[Next]\r\nB=2\r\n";
    // The boundary falls at every byte of the tail: in a header, a key, at the '=', between CR
    // and LF, ...
    for (std::size_t offset = 0; offset <= tail.size(); ++offset) {
        const std::string head = "[Filler]\r\n";
        // The text before the tail is exactly start bytes long, so the tail begins offset bytes
        // before the read buffer ends.
        const std::size_t start = ProfileReadBufferSize - offset;
        // The header, the ';' and the CR LF take 3 bytes beyond head, so the comment filler is
        // sized to land the total on start.
        std::string text = head + ";" + std::string(start - head.size() - 3, 'c') + "\r\n";
        ASSERT_EQ(text.size(), start);
        const std::string file = folder.Write("s.ini", text + tail);
        EXPECT_EQ(ReadString(file, "Sort", "KEY"), "value") << offset;
        // B belongs to [Next], so a lookup in [Sort] must stop at the next header.
        EXPECT_EQ(ReadString(file, "Sort", "B"), "default") << offset;
        EXPECT_EQ(ReadString(file, "Next", "B"), "2") << offset;
    }
}

TEST(PrivateProfileRead, LinesLongerThanTheReadBuffer) {
    TempFolder folder;
    // Lines three buffers plus 17 bytes long, and a section name two buffers long, span several
    // refills.
    const std::string longText(3 * ProfileReadBufferSize + 17, 'y');
    const std::string longName(2 * ProfileReadBufferSize, 'S');
    const std::string file =
        folder.Write("s.ini", "[Sort]\r\nRemark=" + longText + "\r\n" + longText + "\r\n;" +
                                  longText + "\r\nKEY=after them\r\n[" + longName +
                                  "]\r\nKEY=long section\r\n[Last]\r\n" + "KEY=" + longText);
    EXPECT_EQ(ReadString(file, "Sort", "KEY"), "after them");
    EXPECT_EQ(ReadString(file, "Sort", "Remark"), longText.substr(0, 254));
    EXPECT_EQ(ReadString(file, "Sort", "Missing"), "default");
    EXPECT_EQ(ReadString(file, longName.c_str(), "KEY"), "long section");
    EXPECT_EQ(ReadString(file, "Last", "KEY"), longText.substr(0, 254));
    EXPECT_EQ(ReadString(file, "Last", "Missing"), "default");
}

TEST(PrivateProfileRead, MemoryDoesNotGrowWithTheFile) {
    // Larger than the allocator's largest mapping threshold, where a copy of the file would show.
    const std::size_t bulk = 40 << 20;
    TempFolder folder;
    const std::string file = folder / "ZRstandaard.ini";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[Standard]\r\nSETNAAM=Walnut\r\nRemark=";
        const std::string piece(1 << 20, 'x');
        for (std::size_t done = 0; done < bulk; done += piece.size())
            out << piece;
        out << "\r\nBKING=Walnut king\r\n[Trelan1]\r\nSETNAAM=Maple\r\n";
    }
    const long before = PeakResidentKilobytes();
    EXPECT_EQ(ReadString(file, "Standard", "BKING"), "Walnut king");
    EXPECT_EQ(ReadString(file, "Standard", "EMPTY"), "default");
    EXPECT_EQ(ReadString(file, "Trelan1", "SETNAAM"), "Maple");
    // A missing section gives the default number.
    EXPECT_EQ(GetPrivateProfileIntA("Trelan2", "X", 7, file.c_str()), 7u);
    // Peak resident size may grow by less than 8 MiB (8 * 1024 KB) while reading the 40 MiB file.
    EXPECT_LT(PeakResidentKilobytes() - before, 8 * 1024);
}
