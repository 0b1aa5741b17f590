#pragma once
// Making the folders a file is to go into.
#include <string>

// Creates the folder and the folders above it that are missing (mode 0700); errors are left to
// the writes that follow.
void CreateFolders(const std::string& path);
