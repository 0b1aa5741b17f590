#pragma once
// Settings files in the private-profile format ("[section]" and "key=value" lines), read and
// written with the Windows rules. File names may be in the Windows form (see NativePath).
#include "WinTypes.h"

// The key's value as an integer: leading blanks, an optional sign and decimal digits up to the
// first other character ("12abc" is 12, "abc" is 0). A missing file, section or key, or an empty
// value, gives `defaultValue`.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);

// Copies the key's value into `buffer` (at most size - 1 characters and a NUL) and returns the
// number of characters copied. The value loses the blanks around it and one pair of matching
// quotes ('...' or "...") around it. A missing file, section or key copies `defaultValue`
// (null: the empty text) without its trailing blanks. A null section or key copies nothing.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);

// Sets the key to `value`, adding the file, the section or the key when missing and changing no
// other line. A null value removes the key, a null key removes the whole section. The file is
// written whole (see RewriteFile): when the write fails or is not allowed the old file stays
// whole and the result is FALSE (0). Names or values holding line breaks, a ']' in a section or a
// '=' in a key are refused (FALSE) because they would change other entries.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
