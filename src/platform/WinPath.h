#pragma once
// Paths written in the Windows form, turned into native ones in one place.
#include <string>

// A Windows-form path (".\Standard\WPawn.jpg", "\Announcements\x.wav", "Standard/x.jpg") becomes a
// native path relative to the working folder: backslashes and slashes both separate components,
// "." components and a leading backslash are dropped. A path that starts with "/" is already
// native and stays absolute (APPDATA + "\ZRstandaard.ini" is such a path).
// Each component is matched ignoring (ASCII) case against what exists in the folder reached so far,
// an exact match first; from the first component with no match on, the rest is kept as written, so
// the result names a missing file rather than a wrong one.
std::string NativePath(const std::string& windowsPath);

// The folder the program keeps its settings and log in: the APPDATA environment variable when it is
// set and not empty, else "tamberlow" under the XDG configuration home ($XDG_CONFIG_HOME, else
// $HOME/.config), which is created when missing so that a first start can write its log.
std::string AppDataFolder();

// The XDG configuration home: $XDG_CONFIG_HOME when set to an absolute path, else $HOME/.config.
std::string ConfigHomeFolder();
