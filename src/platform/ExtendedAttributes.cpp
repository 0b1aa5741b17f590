/*
 * Reads a file's extended attributes into a name-to-value map, by path or by descriptor, and makes
 * a descriptor's set match a wanted map. Both readers go through Read, which lists the names with
 * ReadSized and then fetches each value with ReadSized too. SetAttributes reads the present set
 * first, so it removes only names that are not wanted and writes only values that differ.
 */
#include "ExtendedAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <functional>
#include <string_view>

namespace {
// Fills `buffer` by `get` (a listxattr or getxattr call given a buffer and its size), growing it
// while the data grows between the call that sizes it and the one that reads it.
bool ReadSized(std::string& buffer, const std::function<ssize_t(char*, std::size_t)>& get) {
    // Each pass first asks for the size with no buffer, then reads. ERANGE means the data grew in
    // between, so the loop sizes it again.
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

std::optional<ExtendedAttributes> Read(
    const std::function<ssize_t(char*, std::size_t)>& list,
    const std::function<ssize_t(const char*, char*, std::size_t)>& get) {
    std::string names;
    if (!ReadSized(names, list))
        return errno == ENOTSUP ? std::optional(ExtendedAttributes{}) : std::nullopt;
    ExtendedAttributes attributes;
    for (std::size_t at = 0; at < names.size();) {
        // The list holds names each ended by a NUL, so "a\0b\0" gives "a" and then "b", each step
        // skipping the name and its NUL.
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        std::string value;
        if (!ReadSized(value, [&](char* data, std::size_t size) {
                return get(name.c_str(), data, size);
            })) {
            if (errno == ENODATA)
                continue;  // removed meanwhile
            return std::nullopt;
        }
        attributes.emplace(name, std::move(value));
    }
    return attributes;
}
}  // namespace

std::optional<ExtendedAttributes> AttributesOf(const std::string& path) {
    return Read([&](char* names, std::size_t size) { return listxattr(path.c_str(), names, size); },
                [&](const char* name, char* value, std::size_t size) {
                    return getxattr(path.c_str(), name, value, size);
                });
}

std::optional<ExtendedAttributes> AttributesOf(int fd) {
    return Read([&](char* names, std::size_t size) { return flistxattr(fd, names, size); },
                [&](const char* name, char* value, std::size_t size) {
                    return fgetxattr(fd, name, value, size);
                });
}

void SetAttributes(int fd, const ExtendedAttributes& wanted) {
    // An unreadable set counts as empty: nothing is removed, and every wanted value is set.
    const ExtendedAttributes present = AttributesOf(fd).value_or(ExtendedAttributes{});
    for (const auto& [name, value] : present) {
        if (!wanted.contains(name))
            fremovexattr(fd, name.c_str());
    }
    for (const auto& [name, value] : wanted) {
        const auto now = present.find(name);
        if (now == present.end() || now->second != value)
            fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
    }
}
