#pragma once
// Replacing a file's whole content, so that a failure never leaves it half old and half new and
// the file stays what it was: its owner, group, mode, other names and attributes.
#include <cstddef>
#include <string>

// Writes `content` as the whole of the file at `path` (the target of a symbolic link, when it is
// one); a missing file is made with `newFileMode`. The result is false, with the old content
// whole and nothing left beside it, when the write fails or is not allowed:
// - a file that is no regular file is never written;
// - root does not write a file without any write bit; anyone else writes what the kernel lets
//   them write.
// Where a new file in the same folder can take the old one's place unchanged (one name; the
// owner, group, mode and extended attributes, access lists among them, given to it; a folder the
// process may create in), the content goes to a temporary file beside it that is flushed and
// renamed over the file, so readers only ever see the old or the new content. Otherwise the file
// is written in place: the new length is reserved first (a full disk or a file-size limit refuses
// before any byte changes), and on a later failure the old bytes are put back; only a crash in
// the middle of that write can leave it mixed. Temporaries that a killed write left beside the
// file are cleared before a write that goes ahead.
// Two writers of one file must not run at once: UpdateFile makes them take turns.
bool RewriteFile(const std::string& path, const std::string& content, unsigned newFileMode = 0644);

// The file that RewriteFile writes for `path`: the final target of a symbolic link, else `path`.
std::string RewriteTarget(const std::string& path);

// Tests: the next in-place write stops as on a full disk once it has written `bytes` bytes of the
// new content.
void FailNextInPlaceWriteAfter(std::size_t bytes);
