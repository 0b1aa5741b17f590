#include "WinSerial.h"

HANDLE CreateFileA(LPCSTR, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    return INVALID_HANDLE_VALUE;
}
BOOL CloseHandle(HANDLE) {
    return 0;
}
BOOL ReadFile(HANDLE, void*, DWORD, DWORD* read, void*) {
    if (read)
        *read = 0;
    return 0;
}
BOOL WriteFile(HANDLE, const void*, DWORD, DWORD* written, void*) {
    if (written)
        *written = 0;
    return 0;
}
BOOL GetCommState(HANDLE, DCB*) {
    return 0;
}
BOOL SetCommState(HANDLE, DCB*) {
    return 0;
}
BOOL GetCommTimeouts(HANDLE, COMMTIMEOUTS*) {
    return 0;
}
BOOL SetCommTimeouts(HANDLE, COMMTIMEOUTS*) {
    return 0;
}
