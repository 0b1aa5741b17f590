#pragma once
// Runs checks as an ordinary user. CI runs the suite as root, whom the kernel lets past every
// permission check, so what an ordinary user meets (mode bits, folders, other people's files)
// would go untested: as root the checks run in a child process that has become nobody/nogroup.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "ChildProcess.h"

inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// The user and group that the body of AsUnprivilegedUser runs as.
inline uid_t UnprivilegedUid() {
    return geteuid() == 0 ? kUnprivilegedUid : geteuid();
}
inline gid_t UnprivilegedGid() {
    return geteuid() == 0 ? kUnprivilegedGid : getegid();
}

// Runs `body` as UnprivilegedUid(): when this process is root, in a child process with that user,
// that group alone and no capabilities; otherwise directly. True when its checks passed. What the
// body works in must be reachable by that user (see LetUnprivilegedUserIn).
inline bool AsUnprivilegedUser(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return !::testing::Test::HasFailure();
    }
    return ChildPassed(RunInChildProcess([&] {
        const gid_t group = kUnprivilegedGid;
        if (setgroups(1, &group) != 0 || setgid(kUnprivilegedGid) != 0 ||
            setuid(kUnprivilegedUid) != 0) {
            ADD_FAILURE() << "cannot become user " << kUnprivilegedUid;
            return;
        }
        body();
    }));
}

// Lets the unprivileged user pass through `folder` (a TempFolder is 0700) and list it.
inline void LetUnprivilegedUserIn(const std::string& folder) {
    chmod(folder.c_str(), 0755);
}
