// The work log: a text file in the application-data folder that the tool only appends to.
#include <cstdio>
#include <string>

#include "Dialogs.h"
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

void AppendLog(const char* text) {
    std::FILE* file = std::fopen(LogFilePath().c_str(), "ab");
    if (file == nullptr) {
        MessageDlg("Log file cannot be opened or created!", mtError, TMsgDlgButtons{mbOK, mbCancel},
                   0);
        return;
    }
    // Lines end in CR LF on disk, as text files of the log's readers do.
    std::string onDisk;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            onDisk += '\r';
        onDisk += *c;
    }
    std::fwrite(onDisk.data(), 1, onDisk.size(), file);
    std::fclose(file);
}

void TForm1::OpenLogFileClick(TObject*) {
    ShellExecuteA(GetHandle(), "open", LogFilePath().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
