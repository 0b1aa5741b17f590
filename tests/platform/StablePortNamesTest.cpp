// COMn names that stay with a device from run to run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StablePortNames.h"
#include "TempFolder.h"

namespace {

// Only identity and kind are set. kind becomes the front of friendlyName, for example "USB Serial
// Port (COM3)".
DiscoveredSerialDevice Device(const std::string& identity) {
    DiscoveredSerialDevice device;
    device.identity = identity;
    device.kind = "USB Serial Port";
    return device;
}

// Takes the devices by value, assigns names to that copy and returns the port names in input
// order.
std::vector<std::string> Named(std::vector<DiscoveredSerialDevice> devices,
                               const std::filesystem::path& file,
                               const std::vector<std::string>& reserved = {}) {
    AssignStablePortNames(devices, file, reserved);
    std::vector<std::string> names;
    for (const DiscoveredSerialDevice& device : devices) {
        names.push_back(device.info.portName);
    }
    return names;
}

TEST(StablePortNames, ADeviceKeepsItsNumberAndNewOnesTakeTheLowestFree) {
    TempFolder folder;
    // The parent folders do not exist yet. The second call remembering the first call's names
    // shows they are created.
    const std::string file = folder / "config/tamberlow/serial-port-names";
    EXPECT_EQ(Named({Device("a"), Device("b"), Device("c")}, file),
              (std::vector<std::string>{"COM1", "COM2", "COM3"}));
    // Next run: "a" is unplugged, the others come in another order, "d" is new.
    EXPECT_EQ(Named({Device("c"), Device("d"), Device("b")}, file),
              (std::vector<std::string>{"COM3", "COM4", "COM2"}))
        << "COM1 stays with the absent device";
    EXPECT_EQ(Named({Device("a")}, file), (std::vector<std::string>{"COM1"}));
}

TEST(StablePortNames, NewDevicesAvoidReservedNamesAndGetAFriendlyName) {
    TempFolder folder;
    std::vector<DiscoveredSerialDevice> devices = {Device("a")};
    // Reserved names are matched regardless of case, so "com1" blocks COM1 and "a" gets the lowest
    // free name, COM3.
    AssignStablePortNames(devices, folder / "names", {"com1", "COM2"});
    EXPECT_EQ(devices[0].info.portName, "COM3");
    EXPECT_EQ(devices[0].info.friendlyName, "USB Serial Port (COM3)");
}

TEST(StablePortNames, ABrokenFileIsReadForWhatIsSoundInIt) {
    TempFolder folder;
    const std::string file =
        folder.Write("names", "COM5 a\ngarbage\nCOM0 b\nCOM1000 c\nCOMx d\nCOM7\nCOM6 a\ncom9 e\n");
    EXPECT_EQ(Named({Device("a"), Device("b"), Device("e")}, file),
              (std::vector<std::string>{"COM5", "COM1", "COM9"}));
}

TEST(StablePortNames, WithoutAWritableFileNamesStillHoldForTheRun) {
    TempFolder folder;
    // A plain file stands where the names file's folder should be, so the file cannot be written.
    const std::string blocked = folder.Write("file", "");  // a file where a folder should be
    EXPECT_EQ(Named({Device("a"), Device("b")}, blocked + "/names"),
              (std::vector<std::string>{"COM1", "COM2"}));
    // An empty path means no file. Two devices with the same identity still get different names.
    EXPECT_EQ(Named({Device("a"), Device("a")}, ""), (std::vector<std::string>{"COM1", "COM2"}))
        << "two devices alike never share a name";
}

// The tool and boardsim, or two tools, seeing a new device each at the same moment: the two
// devices get two numbers, and the file keeps both.
TEST(StablePortNames, TwoProgramsNumberingNewDevicesAtOnceNeverShareANumber) {
    // The race is repeated 40 times so that a collision between the two programs has many chances
    // to show.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const std::string file = folder / "serial-port-names";
        int gate[2];
        // Both children block reading this pipe until the parent writes two bytes, one for each,
        // so they start numbering together.
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> programs;
        for (const std::string identity : {"a", "b"}) {
            const pid_t pid = fork();
            if (pid == 0) {
                char go;
                // A child whose gate read fails still runs but exits with 1, failing the round.
                const bool started = read(gate[0], &go, 1) == 1;
                const std::vector<std::string> names = Named({Device(identity)}, file);
                // Each child records the name it was given in a file named after its identity, for
                // the parent to compare.
                std::ofstream(folder / identity) << names.at(0);
                // _exit leaves the forked child without running the test framework's exit
                // handling.
                _exit(started ? 0 : 1);
            }
            programs.push_back(pid);
        }
        ASSERT_EQ(write(gate[1], "go", 2), 2);
        close(gate[0]);
        close(gate[1]);
        for (const pid_t pid : programs) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string a = folder.Read("a"), b = folder.Read("b");
        EXPECT_NE(a, b);
        // Reading the file again must give both devices the names the two programs handed out.
        EXPECT_EQ(Named({Device("a"), Device("b")}, file), (std::vector<std::string>{a, b}))
            << "the file holds what each program was given";
    }
}

}  // namespace
