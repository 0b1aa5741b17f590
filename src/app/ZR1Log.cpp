// The work log: a text file in the application-data folder that the tool only appends to.
#include <string>

#include "Dialogs.h"
#include "SysUtils.h"
#include "WholeAppend.h"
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
