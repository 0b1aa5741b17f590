// The settings file, the registry store and the log, written in the folders and with the files
// people really have: as root and, in a child process, as an ordinary user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "PrivateProfile.h"
#include "RegistryStore.h"
#include "TempFolder.h"
#include "WholeAppend.h"

namespace {
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4321;

// One of the program's writers, with the file it writes and the change it makes.
struct Writer {
    const char* name;
    const char* fileName;
    std::string before;
    std::string after;
    std::function<bool(const std::string& folder)> write;
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers{
        {"settings", "ZRstandaard.ini", "; keep\r\n[RefSet]\r\nREFPOS=abcdef\r\n",
         "; keep\r\n[RefSet]\r\nREFPOS=xyz\r\n",
         [](const std::string& folder) {
             return WritePrivateProfileStringA("RefSet", "REFPOS", "xyz",
                                               (folder + "/ZRstandaard.ini").c_str()) != 0;
         }},
        {"registry", "current-user.txt", "[Software\\A]\nFormWidth=dword:800\n",
         "[Software\\A]\nFormWidth=dword:90000\n",
         [](const std::string& folder) {
             setenv("TAMBERLOW_REGISTRY_DIR", folder.c_str(), 1);
             return RegistryWriteValue(RegistryRoot::CurrentUser, "Software\\A", "FormWidth",
                                       {RegistryValueType::Dword, 90000, {}});
         }},
        {"log", "ZRlogfile.txt", "Run,1-12-2011 14:05:09\r\n",
         "Run,1-12-2011 14:05:09\r\nSet,1-12-2011 14:05:10\r\n",
         [](const std::string& folder) {
             return AppendWhole(folder + "/ZRlogfile.txt", "Set,1-12-2011 14:05:10\r\n");
         }},
    };
    return writers;
}

enum class Owner { Writer, WriterInOtherGroup, OtherUser, OtherUserInWritersGroup };

struct AccessCase {
    const char* name;
    mode_t folderMode;
    bool sharedFolder;  // root's, like /tmp; else the writer's own
    mode_t fileMode;
    Owner owner;
    bool secondName;  // a hard link beside it
    bool writtenByRoot;
    bool writtenByUser;
    // No new file can take the file's place for the ordinary user: the file itself is written.
    bool inPlaceForUser;
};

const AccessCase kCases[] = {
    {"writable file in a read-only folder", 0555, false, 0644, Owner::Writer, false, true, true,
     false},
    {"another user's 0666 file in a sticky shared folder", 01777, true, 0666, Owner::OtherUser,
     false, true, true, false},
    {"group-writable file of another owner", 0755, false, 0664, Owner::OtherUserInWritersGroup,
     false, true, true, false},
    {"hard-linked file", 0755, false, 0644, Owner::Writer, true, true, true, false},
    {"read-only file", 0755, false, 0444, Owner::Writer, false, false, false, false},
    {"read-only file in a read-only folder", 0555, false, 0444, Owner::Writer, false, false, false,
     false},
    {"another user's 0644 file", 0755, false, 0644, Owner::OtherUser, false, true, false, false},
    {"the owner's bits decide over the group's", 0755, false, 0464, Owner::Writer, false, true,
     false, false},
    // The folder hands its group on; only root may give a new file the set-group-id bit there.
    {"set-group-id file of a group the writer is not in", 02775, false, 02664,
     Owner::WriterInOtherGroup, false, true, true, true},
};

struct Status {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
};

Status StatusOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777, info.st_ino};
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the case's folder and file for a writer running as uid:gid, lets it write (in a child
// process as an ordinary user when `unprivileged` and this process is root) and checks the
// result.
void RunCase(const AccessCase& c, const Writer& w, bool unprivileged) {
    const uid_t uid = unprivileged ? UnprivilegedUid() : geteuid();
    const gid_t gid = unprivileged ? UnprivilegedGid() : getegid();
    const bool expected = uid == 0 ? c.writtenByRoot : c.writtenByUser;
    const std::string label = std::string(w.name) + ", " + c.name + ", uid " + std::to_string(uid);
    if (geteuid() != 0 && (c.owner != Owner::Writer || c.sharedFolder)) {
        std::cout << "not run without root (other owners): " << label << "\n";
        return;
    }
    TempFolder base;
    LetUnprivilegedUserIn(base.Path());
    const std::string folder = base / "folder";
    const std::string file = base.Write(std::string("folder/") + w.fileName, w.before);
    std::vector<std::string> names{w.fileName};
    if (c.secondName) {
        ASSERT_EQ(link(file.c_str(), (folder + "/second").c_str()), 0);
        names.push_back("second");
    }
    std::sort(names.begin(), names.end());
    if (geteuid() == 0) {
        const bool writerOwns = c.owner == Owner::Writer || c.owner == Owner::WriterInOtherGroup;
        const bool otherGroup = c.owner == Owner::OtherUser || c.owner == Owner::WriterInOtherGroup;
        ASSERT_EQ(
            chown(file.c_str(), writerOwns ? uid : kOtherUser, otherGroup ? kOtherGroup : gid), 0);
        const gid_t folderGroup = c.owner == Owner::WriterInOtherGroup ? kOtherGroup : gid;
        ASSERT_EQ(
            c.sharedFolder ? chown(folder.c_str(), 0, 0) : chown(folder.c_str(), uid, folderGroup),
            0);
    }
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const Status before = StatusOf(file);
    // A file like it outside the folder, given one byte by a plain write: since Linux 6.2 any
    // write by someone outside the file's group drops its set-group-id bit.
    const std::string plain = base / "plain";
    std::filesystem::copy_file(file, plain);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(plain.c_str(), before.uid, before.gid), 0);
    }
    ASSERT_EQ(chmod(plain.c_str(), before.mode), 0);

    auto write = [&] {
        if (expected) {
            const int fd = open(plain.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            EXPECT_EQ(::write(fd, "x", 1), 1) << label;
            close(fd);
        }
        EXPECT_EQ(w.write(folder), expected) << label;
    };
    if (unprivileged)
        EXPECT_TRUE(AsUnprivilegedUser(write)) << label;
    else
        write();

    EXPECT_EQ(Read(file), expected ? w.after : w.before) << label;
    if (c.secondName) {
        EXPECT_EQ(Read(folder + "/second"), Read(file)) << label << ": both names, one content";
    }
    const Status after = StatusOf(file);
    EXPECT_EQ(after.uid, before.uid) << label;
    EXPECT_EQ(after.gid, before.gid) << label;
    EXPECT_EQ(after.mode, expected ? StatusOf(plain).mode : before.mode)
        << label << ": the mode as any write leaves it";
    if (unprivileged && c.inPlaceForUser) {
        EXPECT_EQ(after.inode, before.inode) << label << ": written in place";
    }
    EXPECT_EQ(Entries(folder), names) << label << ": nothing left beside the file";
    chmod(folder.c_str(), 0755);  // so that the folder can be removed
}
}  // namespace

TEST(WritesAsTheUser, AsThisProcessUser) {
    for (const Writer& w : Writers()) {
        for (const AccessCase& c : kCases)
            RunCase(c, w, false);
    }
}

TEST(WritesAsTheUser, AsAnOrdinaryUser) {
    for (const Writer& w : Writers()) {
        for (const AccessCase& c : kCases)
            RunCase(c, w, true);
    }
}
