#include "PrivateProfileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "ProfileLine.h"
#include "RegularFile.h"

namespace {
// A file read through one buffer; [next_, end_) are the bytes read and not yet looked at.
class ProfileScan {
public:
    ProfileScan(int fd, std::size_t bufferSize)
        : fd_(fd),
          size_(std::max<std::size_t>(bufferSize, 2)),
          buffer_(new char[size_]),
          next_(buffer_.get()),
          end_(next_) {}

    std::optional<std::string> Lookup(std::string_view section, std::string_view key) {
        auto value = Find(section, key);
        if (failed_)
            return std::nullopt;
        return value;
    }

private:
    using Kind = ProfileLineJudge::Kind;

    std::optional<std::string> Find(std::string_view section, std::string_view key) {
        bool inSection = false;
        while (SkipToLineThatMayCount(inSection)) {
            ProfileLineJudge judge(/*headersOnly=*/!inSection);
            const bool lineEnded = Judge(judge);
            if (judge.Result() == Kind::Header) {
                if (inSection)
                    return std::nullopt;  // the first section of the name lacks the key
                inSection = IsProfileName(judge.Name(), section);
            } else if (judge.Result() == Kind::Entry && inSection &&
                       IsProfileName(judge.Name(), key)) {
                return RestOfLine();
            }
            if (!lineEnded)
                SkipRestOfLine();
        }
        return std::nullopt;
    }

    // From a line start, skips the lines that can be neither a header nor, in the section, an
    // entry, and stops at the start of the next line that may be one. False at the file's end.
    bool SkipToLineThatMayCount(bool inSection) {
        for (;;) {
            if (next_ == end_ && !Refill())
                return false;
            char* candidate = NextOf(ProfileHeaderOpening, bracket_);
            if (inSection)
                candidate = std::min(candidate, NextOf(ProfileKeyEnd, equals_));
            if (void* feed = memrchr(next_, '\n', static_cast<std::size_t>(candidate - next_)))
                next_ = static_cast<char*>(feed) + 1;
            // Without either byte in the buffer, the last line may still get one in the next.
            if (next_ != end_)
                return true;
        }
    }

    // Gives the judge the line from `next_` on, reading further as needed, until it decides or
    // the line ends. True when the line ended (`next_` is then the next line's start); else
    // `next_` is right after the byte that decided.
    bool Judge(ProfileLineJudge& judge) {
        for (;;) {
            char* feed = FindInBuffer('\n');
            const char* stop = feed ? feed : end_;
            // The CR of a CR LF is no content; one at the buffer's end waits for the next byte.
            const bool lineEndFollows = feed || !atEnd_;
            const bool carriageReturn = stop > next_ && stop[-1] == '\r' && lineEndFollows;
            const auto length = static_cast<std::size_t>(stop - next_) - (carriageReturn ? 1 : 0);
            next_ += judge.Take(std::string_view(next_, length));
            if (judge.Result() != Kind::Undecided)
                return false;
            if (feed || (atEnd_ && next_ == end_)) {
                next_ = feed ? feed + 1 : end_;
                judge.Finish();
                return true;
            }
            Refill();
        }
    }

    void SkipRestOfLine() {
        for (;;) {
            if (char* feed = FindInBuffer('\n')) {
                next_ = feed + 1;
                return;
            }
            next_ = end_;
            if (!Refill())
                return;
        }
    }

    // The value: the rest of the line without its line end.
    std::string RestOfLine() {
        std::string value;
        for (;;) {
            if (char* feed = FindInBuffer('\n')) {
                value.append(next_, feed);
                if (!value.empty() && value.back() == '\r')
                    value.pop_back();
                next_ = feed + 1;
                return value;
            }
            value.append(next_, end_);
            next_ = end_;
            if (!Refill())
                return value;
        }
    }

    // Reads the next bytes after those not yet looked at (at most a CR waiting for its line
    // feed, which moves to the buffer's start). False at the file's end or on a read error.
    bool Refill() {
        if (atEnd_)
            return false;
        const auto kept = static_cast<std::size_t>(end_ - next_);
        std::memmove(buffer_.get(), next_, kept);
        next_ = buffer_.get();
        end_ = next_ + kept;
        bracket_ = equals_ = nullptr;
        for (;;) {
            const ssize_t got = read(fd_, end_, size_ - kept);
            if (got > 0) {
                end_ += got;
                return true;
            }
            if (got < 0 && errno == EINTR)
                continue;
            atEnd_ = true;
            failed_ = got < 0;
            return false;
        }
    }

    char* FindInBuffer(char c) const {
        return static_cast<char*>(std::memchr(next_, c, static_cast<std::size_t>(end_ - next_)));
    }

    // The next `c` at or after `next_` (end_ for none); `found` keeps it from one line to the next
    // so that a byte far ahead is not searched for again on every line.
    char* NextOf(char c, char*& found) const {
        if (!found || found < next_) {
            char* at = FindInBuffer(c);
            found = at ? at : end_;
        }
        return found;
    }

    int fd_;
    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
    char* next_;
    char* end_;
    bool atEnd_ = false;
    bool failed_ = false;
    char* bracket_ = nullptr;
    char* equals_ = nullptr;
};
}  // namespace

std::optional<std::string> ReadPrivateProfileValue(const std::string& path,
                                                   std::string_view section, std::string_view key,
                                                   std::size_t bufferSize) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    auto value = ProfileScan(fd, bufferSize).Lookup(section, key);
    close(fd);
    return value;
}
