#include "LeftBehindLink.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

void AgeLink(const fs::path& link, int seconds) {
    struct stat info {};
    if (lstat(link.c_str(), &info) != 0)
        throw std::runtime_error("no link " + link.string());
    timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    times[1].tv_sec -= seconds;
    if (utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot date " + link.string());
}

LeftBehindLink::LeftBehindLink(const fs::path& folder, const std::string& name)
    : link_(folder / name) {
    std::string number;
    {
        BoardSimulator killed;
        number = killed.DevicePath();
        fs::create_symlink(number, link_);
    }  // gone without removing its link
    AgeLink(link_, 60);

    // The machine hands out the lowest free number; another program may take it first, and then
    // the link is made to reach the new terminal it got, as it would have.
    std::vector<std::unique_ptr<BoardSimulator>> others;
    while (!terminal_ && others.size() < 64) {
        auto next = std::make_unique<BoardSimulator>();
        if (next->DevicePath() == number)
            terminal_ = std::move(next);
        else
            others.push_back(std::move(next));
    }
    if (!terminal_) {
        terminal_ = std::move(others.front());
        fs::remove(link_);
        fs::create_symlink(terminal_->DevicePath(), link_);
        AgeLink(link_, 60);
    }
    person_ = std::make_unique<TerminalSession>(terminal_->DevicePath());
}
