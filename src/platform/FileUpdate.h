#pragma once
// Changing part of a file that other processes of ours change too (two tools at one bench share
// the settings file and the registry store): the read, the change and the write are one step.
#include <functional>
#include <string>

// Reads the file at `path` (the target of a symbolic link, when it is one), gives its content to
// `change` ("" for a missing file) and writes what `change` returns with RewriteFile, unless that
// is the content already. Every writer that goes through here holds an exclusive lock on the file
// (on its folder while the file is missing) from before the read to after the write, so no
// change is lost or mixed with another; readers are not held up. A file whose file system takes
// no locks is changed without one.
// False, with the file as it was, when the file exists but cannot be read, when another writer
// holds it for longer than kFileUpdateWaitMs, or when RewriteFile fails.
bool UpdateFile(const std::string& path,
                const std::function<std::string(const std::string& content)>& change,
                unsigned newFileMode = 0644);

// How long a writer waits for another one to finish, in milliseconds: far longer than any write
// of a settings file takes, short enough that a stuck process does not hang the window for good.
constexpr unsigned kFileUpdateWaitMs = 10000;
