#pragma once
// Paths written in the Windows form, turned into native ones in one place.
#include <string>

// A Windows-form relative path (".\Standard\WPawn.jpg", "\Announcements\x.wav", "Standard/x.jpg")
// becomes a native path relative to the working folder. Backslashes separate components, a leading
// "." or separator is dropped, and each component is matched ignoring case against what exists in
// the folder so far; a component with no match is kept as written (so the result names a missing
// file rather than a wrong one). A path that is already absolute is matched the same way from "/".
std::string NativePath(const std::string& windowsPath);

// The folder the program keeps its settings and log in: the APPDATA environment variable when it is
// set and not empty, else "tamberlow" under the XDG configuration home ($XDG_CONFIG_HOME, else
// $HOME/.config). The folder is not created here.
std::string AppDataFolder();
