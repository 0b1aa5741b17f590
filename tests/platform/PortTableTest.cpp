// The port table: links named after ports first, then the discovered devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "BoardSimulator.h"
#include "KernelConsoles.h"
#include "LeftBehindLink.h"
#include "PortTable.h"
#include "TempFolder.h"
#include "TerminalSession.h"
#include "WinSerial.h"

namespace fs = std::filesystem;

namespace {

SerialDeviceInfo Device(std::string name, std::string path, std::string description = "",
                        bool usb = false) {
    SerialDeviceInfo device;
    device.portName = std::move(name);
    device.devicePath = std::move(path);
    device.description = std::move(description);
    device.friendlyName = device.description + " (" + device.portName + ")";
    device.isUsb = usb;
    return device;
}

std::string WindowsPath(const std::string& portName) {
    return R"(\\.\)" + portName;
}

// The machine as each test builds it: its own link folder, and a tty class folder with no console
// active, so that made-up devices (/dev/ttyS0) stay ports whichever device the console is.
class PortTableTest : public ::testing::Test {
protected:
    PortTableTest() {
        setenv("TAMBERLOW_PORT_LINKS", links_.Path().c_str(), 1);
        SetTerminalClassFolder(terminalClass_.Path());
    }
    ~PortTableTest() override {
        SetDeviceSource({});
        SetTerminalClassFolder({});
    }

    // Pseudo-terminals stand in for serial devices.
    std::string Terminal() {
        terminals_.push_back(std::make_unique<BoardSimulator>());
        return terminals_.back()->DevicePath();
    }
    void Link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, links_ / name);
    }
    void Discover(std::vector<SerialDeviceInfo> devices) {
        SetDeviceSource([devices] { return devices; });
    }
    static std::vector<std::string> Names(const std::vector<SerialDeviceInfo>& table) {
        std::vector<std::string> names;
        for (const SerialDeviceInfo& port : table) {
            names.push_back(port.portName);
        }
        return names;
    }

    // Makes `terminal` the kernel's active console, under a serial port's kernel name.
    void MakeConsole(const std::string& terminal) {
        struct stat info {};
        ASSERT_EQ(stat(terminal.c_str(), &info), 0) << terminal;
        terminalClass_.Write("console/active", "tty0 ttyS0\n");
        terminalClass_.Write("ttyS0/dev", std::to_string(major(info.st_rdev)) + ":" +
                                              std::to_string(minor(info.st_rdev)) + "\n");
    }

    TempFolder links_;
    TempFolder terminalClass_;
    std::vector<std::unique_ptr<BoardSimulator>> terminals_;
};

TEST_F(PortTableTest, LinksComeFirstInCountingOrderThenTheDiscoveredDevices) {
    const std::string com10 = Terminal(), com2 = Terminal();
    Link("COM10", com10);
    Link("COM2", com2);
    Discover({Device("COM1", "/dev/ttyUSB0", "FT232R USB UART", true),
              Device("COM3", "/dev/ttyS0", "Communications Port")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM1", "COM3"}));
    EXPECT_EQ(table[0].devicePath, com2);
    EXPECT_EQ(table[0].friendlyName, "Serial Port (COM2)");
    EXPECT_FALSE(table[0].isUsb);
    EXPECT_EQ(table[2].devicePath, "/dev/ttyUSB0");
    EXPECT_TRUE(table[2].isUsb);
}

TEST_F(PortTableTest, EntriesThatCannotBePortsAreLeftOut) {
    Discover({});
    const std::string terminal = Terminal();
    Link("COM1", terminal);
    Link("com1", Terminal());       // the same name again, in other letters
    Link("COM2", links_ / "gone");  // a device that is not there
    links_.Write("regular", "");
    Link("COM3", links_ / "regular");  // not a device
    links_.Write("COM4", "");          // not a link
    Link("COM1234", terminal);         // longer than a port list holds
    Link("COM.5", terminal);
    Link("COM 6", terminal);
    Link("NULL", "/dev/null");  // devices that are no terminal
    Link("ZERO", "/dev/zero");
    Link("TTY", "/dev/tty");  // terminals that are no line of their own
    Link("PTMX", "/dev/ptmx");
    Link("BOARD", links_ / "COM1");  // a link to a link to a terminal
    EXPECT_EQ(Names(ListPortTable()), (std::vector<std::string>{"BOARD", "COM1"}));
    EXPECT_EQ(JudgePortLink(links_ / "NULL"), PortLinkState::NotAPort);
    EXPECT_EQ(JudgePortLink(links_ / "COM2"), PortLinkState::NotAPort)
        << "a device that is away may come back";
}

HANDLE OpenPort(const std::string& name) {
    return CreateFileA(WindowsPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Opens the port and writes a byte to the board behind it; true when the board took it.
bool ReachesTheBoard(const std::string& name, BoardSimulator& board) {
    HANDLE port = OpenPort(name);
    if (port == INVALID_HANDLE_VALUE)
        return false;
    board.ClearReceived();
    const unsigned char byte = 0x42;
    DWORD written = 0;
    const bool reached =
        WriteFile(port, &byte, 1, &written, nullptr) && written == 1 && board.WaitForReceived(1);
    CloseHandle(port);
    return reached;
}

// The settings of a terminal, as its master side reports them.
std::string Settings(const BoardSimulator& terminal) {
    termios tio{};
    tcgetattr(terminal.MasterFd(), &tio);
    return std::to_string(tio.c_iflag) + " " + std::to_string(tio.c_oflag) + " " +
           std::to_string(tio.c_cflag) + " " + std::to_string(tio.c_lflag);
}

// A link to a simulated board's terminal stays a port whatever is done to the terminal's mode,
// owner and times, or to the link's time.
TEST_F(PortTableTest, ALinkedTerminalStaysAPortWhateverHappensToItsTimesAndOwner) {
    Discover({});
    const std::string terminal = Terminal();
    BoardSimulator& board = *terminals_.back();
    board.SetSilent(true);
    Link("COM5", terminal);
    const fs::path link = links_ / "COM5";
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        std::function<int()> change;
    } changes[] = {
        {"opened up for everybody", [&] { return chmod(terminal.c_str(), 0666); }},
        {"given to another user", [&] { return root ? chown(terminal.c_str(), 12345, 12345) : 0; }},
        {"minutes of traffic",
         [&] {
             const timespec later[2] = {{time(nullptr) + 600, 0}, {time(nullptr) + 600, 0}};
             return utimensat(AT_FDCWD, terminal.c_str(), later, 0);
         }},
        {"a link made long ago", [&] { return AgeLink(link, 3600), 0; }},
        {"a clock stepped back", [&] { return AgeLink(link, -7200), 0; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_EQ(change.change(), 0) << strerror(errno);
        EXPECT_EQ(JudgePortLink(link), PortLinkState::Terminal);
        EXPECT_EQ(Names(ListPortTable()), std::vector<std::string>{"COM5"});
        EXPECT_TRUE(ReachesTheBoard("COM5", board));
    }
    if (!root)
        return;  // the ordinary user's case has run
    // A worker's account reaches a board whose simulator runs as somebody else.
    LetUnprivilegedUserIn(links_.Path());
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        EXPECT_EQ(Names(ListPortTable()), std::vector<std::string>{"COM5"});
        EXPECT_TRUE(ReachesTheBoard("COM5", board));
    }));
}

// Watches a device file for being opened.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path;
    }
    ~OpenWatch() { close(fd_); }
    bool Opened() const {
        char events[sizeof(inotify_event) + 256];
        return read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

// Somebody's terminal: a terminal window (a session leads on it) behind a link, the terminal that
// took over the number of a killed simulator's terminal behind the link it left (dated ahead of
// the clock), and a serial console somebody is logged in on. None is listed or opened, and none
// gets a byte or a changed setting. A link whose terminal is gone fails as a missing device.
TEST_F(PortTableTest, PeoplesTerminalsAreNeitherListedNorOpenedNorTouched) {
    BoardSimulator window;
    TerminalSession windowUser(window.DevicePath());
    Link("COM5", window.DevicePath());
    LeftBehindLink left(links_.Path(), "COM8");
    AgeLink(left.Path(), -3600);
    BoardSimulator console;
    TerminalSession consoleUser(console.DevicePath());
    Discover({Device("COM3", console.DevicePath())});
    Link("COM9", "/dev/pts/999999");  // its terminal gone, the number not taken again
    Link("COM7", Terminal());

    const struct {
        const char* name;
        BoardSimulator& terminal;
    } people[] = {{"COM5", window}, {"COM8", left.NewTerminal()}, {"COM3", console}};
    std::vector<std::string> settings;
    std::vector<std::unique_ptr<OpenWatch>> watches;
    for (const auto& person : people) {
        settings.push_back(Settings(person.terminal));
        watches.push_back(std::make_unique<OpenWatch>(person.terminal.DevicePath()));
    }
    EXPECT_EQ(JudgePortLink(links_ / "COM5"), PortLinkState::InUse);
    EXPECT_EQ(JudgePortLink(left.Path()), PortLinkState::InUse);
    EXPECT_EQ(JudgePortLink(links_ / "COM9"), PortLinkState::Stale);
    EXPECT_EQ(Names(ListPortTable()), std::vector<std::string>{"COM7"});
    for (const char* name : {"COM5", "COM8", "COM3", "COM9"}) {
        errno = 0;
        EXPECT_EQ(OpenPort(name), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(errno, ENOENT) << name << ": fails as a missing device does";
    }
    for (std::size_t i = 0; i < std::size(people); ++i) {
        SCOPED_TRACE(people[i].name);
        EXPECT_FALSE(watches[i]->Opened());
        EXPECT_EQ(people[i].terminal.Pump(20), 0u);
        EXPECT_EQ(Settings(people[i].terminal), settings[i]);
    }
}

// The kernel's console, played by a simulated board's terminal: a link to it and a discovered
// device on it are told by the device's numbers, whatever their names. Neither is listed or
// opened, and the terminal gets no byte or changed setting.
TEST_F(PortTableTest, TheConsoleIsNeitherListedNorOpenedNorTouched) {
    BoardSimulator console;
    MakeConsole(console.DevicePath());
    Link("COM5", console.DevicePath());
    Discover({Device("COM3", console.DevicePath()), Device("COM4", Terminal())});
    Link("COM7", Terminal());
    const std::string settings = Settings(console);
    OpenWatch watch(console.DevicePath());

    EXPECT_EQ(JudgePortLink(links_ / "COM5"), PortLinkState::NotAPort);
    EXPECT_EQ(Names(ListPortTable()), (std::vector<std::string>{"COM7", "COM4"}));
    for (const char* name : {"COM5", "COM3"}) {
        EXPECT_EQ(DevicePathForWindowsPath(WindowsPath(name)), std::nullopt) << name;
        errno = 0;
        EXPECT_EQ(OpenPort(name), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(errno, ENOENT) << name << ": fails as a missing device does";
    }
    EXPECT_FALSE(watch.Opened());
    EXPECT_EQ(console.Pump(20), 0u);
    EXPECT_EQ(Settings(console), settings);
}

// The machine's own console behind links and as a discovered device. Nothing here is opened: the
// console is no test's to open.
TEST_F(PortTableTest, TheMachinesConsoleIsNeitherListedNorResolved) {
    SetTerminalClassFolder({});
    std::vector<std::string> consoles = {"/dev/console", "/dev/tty0"};
    std::ifstream active("/sys/class/tty/console/active");
    for (std::string name; active >> name;) {
        consoles.push_back("/dev/" + name);
    }
    std::vector<SerialDeviceInfo> discovered;
    for (std::size_t i = 0; i < consoles.size(); ++i) {
        Link("CON" + std::to_string(i), consoles[i]);
        discovered.push_back(Device("DEV" + std::to_string(i), consoles[i]));
    }
    Discover(discovered);
    Link("COM1", Terminal());
    EXPECT_EQ(Names(ListPortTable()), std::vector<std::string>{"COM1"});
    for (std::size_t i = 0; i < consoles.size(); ++i) {
        SCOPED_TRACE(consoles[i]);
        EXPECT_EQ(JudgePortLink(links_ / ("CON" + std::to_string(i))), PortLinkState::NotAPort);
        for (const char* kind : {"CON", "DEV"}) {
            EXPECT_EQ(DevicePathForWindowsPath(WindowsPath(kind + std::to_string(i))),
                      std::nullopt);
        }
    }
}

TEST_F(PortTableTest, DiscoveredDevicesNeitherShadowNorRepeatALink) {
    const std::string com10 = Terminal();
    Link("COM2", Terminal());
    Link("COM10", com10);
    Discover({Device("com2", "/dev/ttyS0"),                    // name of a link
              Device("COM5", com10, "USB Serial Port", true),  // device of a link
              Device("../x", "/dev/ttyS1"),                    // no port name
              Device("COM3", "/dev/ttyS2"), Device("COM3", "/dev/ttyS3")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM3"}));
    EXPECT_EQ(table[1].friendlyName, "USB Serial Port (COM10)");
    EXPECT_TRUE(table[1].isUsb) << "a link to a discovered device is described as discovered";
    EXPECT_EQ(table[2].devicePath, "/dev/ttyS2");
}

TEST_F(PortTableTest, WindowsPathsFindTheirDeviceIgnoringCase) {
    const std::string com10 = Terminal();
    Link("COM10", com10);
    Discover({Device("COM3", "/dev/ttyS0")});
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\com10)"), com10);
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\Com3)"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\COM4)"), std::nullopt);
}

TEST(PortLinkFolder, ComesFromTheEnvironmentElseTheConfigurationFolder) {
    setenv("TAMBERLOW_PORT_LINKS", "/links", 1);
    EXPECT_EQ(PortLinkFolder(), "/links");
    setenv("TAMBERLOW_PORT_LINKS", "", 1);
    setenv("XDG_CONFIG_HOME", "/config", 1);
    EXPECT_EQ(PortLinkFolder(), "/config/tamberlow/ports");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/worker", 1);
    EXPECT_EQ(PortLinkFolder(), "/home/worker/.config/tamberlow/ports");
}

}  // namespace
