/*
 * Creates each missing folder along the path, from the top down, ignoring failures.
 */
#include "Folders.h"

#include <sys/stat.h>

void CreateFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0700);
    }
}
