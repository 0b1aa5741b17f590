#pragma once
// The temporary files that a rewrite of a file makes beside it, and the clearing of those that a
// killed writer left behind. A temporary's name is "." + the file's name + ".tamberlow-" + the
// writer's process id + "-" + six letters or digits, so that no file a person makes (a backup, a
// copy) is taken for one.
#include <string>

// The mkstemp pattern of a temporary file for `name` in `folder`, made by this process.
std::string TemporaryFilePattern(const std::string& folder, const std::string& name);

// Removes the temporary files for `name` in `folder` that are surely left over: named exactly as
// above, their writer's process is gone, and each is a regular file of this process's user, with
// one name, last changed more than a minute ago. Anything else stays.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name);
