#pragma once
// Opening a file the way the desktop opens it.
#include "WinTypes.h"

using HWND = void*;
using HINSTANCE = void*;

constexpr int SW_SHOWNORMAL = 1;

// The verb "open" (or a null verb) hands the file to the desktop's opener, xdg-open, found on the
// PATH; the file name (Windows form allowed, see NativePath) goes to it as one argument, never
// through a shell. Returns a value above 32 when the opener was started, else 2 (file not
// found), 31 (no such verb) or 5 (the opener could not be started). Parameters and folder are
// not used. Does not wait for the opener.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                        int show);
