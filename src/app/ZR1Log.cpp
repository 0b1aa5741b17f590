// The work log: a text file in the application-data folder that the tool only appends to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Dialogs.h"
#include "RegularFile.h"
#include "SysUtils.h"
#include "WinPath.h"
#include "WinShell.h"
#include "ZR1.h"
#include "ZR1State.h"

std::string LogFilePath() {
    return AppDataFolder() + "/ZRlogfile.txt";
}

std::string LogDateTime() {
    return DateTimeToStr(Now());
}

namespace {
// Appends the text as one piece: when the disk is full or the write fails part of the way, the
// file is cut back to where it ended, so that it only ever holds whole lines and the next line
// starts on a line of its own. False when the text is not in the file.
bool AppendWhole(const std::string& path, const std::string& text) {
    const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;
    struct stat before;
    bool appended = fstat(fd, &before) == 0;
    if (appended && !WriteAll(fd, text)) {
        [[maybe_unused]] const int ignored = ftruncate(fd, before.st_size);
        appended = false;
    }
    return close(fd) == 0 && appended;
}
}  // namespace

void AppendLog(const char* text) {
    // Lines end in CR LF on disk, as text files of the log's readers do.
    std::string onDisk;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            onDisk += '\r';
        onDisk += *c;
    }
    // A line that did not reach the file is reported as one that could not be opened: a lost
    // production record is never silent.
    if (!AppendWhole(LogFilePath(), onDisk)) {
        MessageDlg("Log file cannot be opened or created!", mtError, TMsgDlgButtons{mbOK, mbCancel},
                   0);
    }
}

void TForm1::OpenLogFileClick(TObject*) {
    ShellExecuteA(GetHandle(), "open", LogFilePath().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
