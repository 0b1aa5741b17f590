#pragma once
// Appending a piece of text to a file that only ever grows by whole pieces (a log of lines).
#include <string>

// Appends `text` to the regular file at `path`, making the file when it is missing. When the disk
// is full or a file-size limit is reached part of the way, the file is cut back to where it
// ended, so it only ever holds whole pieces and the next starts on a line of its own. Root does
// not append to a file without any write bit. False when the text is not in the file.
bool AppendWhole(const std::string& path, const std::string& text);
