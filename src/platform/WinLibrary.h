#pragma once
// Libraries loaded at run time by name, and their functions looked up by name. The libraries are
// built into this program: "cfgmgr32" (CM_Open_DevNode_Key). A name matches ignoring case, with or
// without ".dll".
#include "WinTypes.h"

using HMODULE = struct BuiltInLibrary*;
using FARPROC = void (*)();

// Null for a library that does not exist here.
HMODULE LoadLibraryA(LPCSTR fileName);

// Null for a function the library does not have.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Tests: a library made unavailable does not load until it is made available again.
void SetLibraryAvailable(LPCSTR fileName, bool available);
