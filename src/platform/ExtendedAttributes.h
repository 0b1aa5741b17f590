#pragma once
// A file's extended attributes: its access list, security label, user attributes and the like,
// each a name and a value of bytes.
#include <map>
#include <optional>
#include <string>

using ExtendedAttributes = std::map<std::string, std::string>;

// The attributes that this process can see on the file at `path` (following symbolic links) or
// behind `fd`; none on a file system without them; nullopt when they cannot be read.
std::optional<ExtendedAttributes> AttributesOf(const std::string& path);
std::optional<ExtendedAttributes> AttributesOf(int fd);

// Gives the file behind `fd` the attributes `wanted`, as far as this process may: each of them is
// set, and each it has that `wanted` lacks is removed. What the process may not change stays.
void SetAttributes(int fd, const ExtendedAttributes& wanted);
