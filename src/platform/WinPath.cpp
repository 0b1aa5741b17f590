/*
 * Maps Windows-form paths onto the native file system and names the settings folder. NativePath
 * splits on both separators, then walks the components from the working folder or root, taking an
 * exact hit by Exists and otherwise a case-insensitive one by FindIgnoringCase, and stops
 * correcting at the first miss. AppDataFolder and ConfigHomeFolder read the environment on every
 * call.
 */
#include "WinPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "AsciiCase.h"
#include "Folders.h"

namespace {
bool Exists(const std::string& path) {
    struct stat info;
    // lstat, so a dangling symbolic link still counts as present and is not swapped for another
    // spelling.
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; the first in name order when there
// are several, so that the choice does not depend on the directory's order.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    // An empty folder is the working folder; an unreadable one gives no match.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        if (EqualIgnoringAsciiCase(entry->d_name, name))
            matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty())
        return {};
    // Byte order puts "A.ini" before "a.ini".
    return *std::min_element(matches.begin(), matches.end());
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::string NativePath(const std::string& windowsPath) {
    std::vector<std::string> components;
    std::string current;
    for (char c : windowsPath) {
        if (c == '\\' || c == '/') {
            components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    components.push_back(current);

    // Only a leading slash makes the result absolute; a leading backslash leaves an empty first
    // component, skipped like ".".
    std::string result = (!windowsPath.empty() && windowsPath[0] == '/') ? "/" : "";
    bool matching = true;
    for (const std::string& component : components) {
        if (component.empty() || component == ".")
            continue;
        std::string name = component;
        // ".." is kept as written without a lookup, and matching carries on below it.
        if (matching && component != "..") {
            const std::string exact = Join(result, component);
            if (!Exists(exact.empty() ? "." : exact)) {
                const std::string found = FindIgnoringCase(result, component);
                if (found.empty())
                    matching = false;
                else
                    name = found;
            }
        }
        result = Join(result, name);
    }
    // A path of only skipped components, such as ".\" or "", gives ".".
    return result.empty() ? "." : result;
}

std::string ConfigHomeFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored; with HOME unset or empty the result is /tmp/.config.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string AppDataFolder() {
    const char* appData = std::getenv("APPDATA");
    if (appData && *appData)
        return appData;
    const std::string folder = ConfigHomeFolder() + "/tamberlow";
    // Only this fallback is created; an APPDATA folder is used as given.
    CreateFolders(folder);
    return folder;
}
