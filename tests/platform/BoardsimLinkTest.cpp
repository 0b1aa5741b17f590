// The board simulator program and its port link: gone with every end it can catch, and a link
// that a killed simulator left behind is no obstacle to starting again under the same name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardSimulator.h"
#include "LeftBehindLink.h"
#include "PortTable.h"
#include "TempFolder.h"
#include "TerminalSession.h"
#include "WinSerial.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
// boardsim --name NAME as a child process, its input and output on pipes.
class Boardsim {
public:
    explicit Boardsim(const std::string& name) {
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, output[1], 2);
        std::vector<std::string> args = {BOARDSIM_PROGRAM, "--name", name};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, BOARDSIM_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        output_ = output[0];
        if (spawned != 0)
            pid_ = -1;
    }
    ~Boardsim() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        CloseInput();
        close(output_);
    }

    // True once the board says it is on its port; false when the program ends first.
    bool WaitUntilReady() {
        while (output_text_.find("Simulated board on") == std::string::npos) {
            pollfd p{output_, POLLIN, 0};
            char buffer[256];
            const ssize_t n = poll(&p, 1, 10000) == 1 ? read(output_, buffer, sizeof buffer) : 0;
            if (n <= 0)
                return false;
            output_text_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Ends the program with `signal` (0: its input ends) and gives its exit status.
    int End(int signal) {
        if (signal != 0)
            kill(pid_, signal);
        else
            CloseInput();
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    const std::string& Output() const { return output_text_; }

private:
    void CloseInput() {
        if (input_ >= 0)
            close(input_);
        input_ = -1;
    }

    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    std::string output_text_;
};

class BoardsimLinkTest : public ::testing::Test {
protected:
    BoardsimLinkTest() {
        setenv("TAMBERLOW_PORT_LINKS", links_.Path().c_str(), 1);
        SetDeviceSource([] { return std::vector<SerialDeviceInfo>{}; });
    }
    ~BoardsimLinkTest() override {
        SetDeviceSource({});
        unsetenv("TAMBERLOW_PORT_LINKS");
    }
    fs::path Link() const { return fs::path(links_.Path()) / "BOARD"; }

    TempFolder links_;
};

TEST_F(BoardsimLinkTest, EveryEndThatCanBeCaughtRemovesTheLink) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, 0}) {
        Boardsim board("BOARD");
        ASSERT_TRUE(board.WaitUntilReady()) << board.Output();
        ASSERT_EQ(JudgePortLink(Link()), PortLinkState::Terminal);
        const int status = board.End(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << signal;
        EXPECT_FALSE(fs::is_symlink(Link())) << "signal " << signal << " left the link";
    }
}

TEST_F(BoardsimLinkTest, KilledWithSigkillAndStartedAgainUnderTheSameNameItWorks) {
    int portSide = -1;
    {
        Boardsim killed("BOARD");
        ASSERT_TRUE(killed.WaitUntilReady()) << killed.Output();
        // The terminal's file goes with its program, its number only once no side of it is open:
        // held here, the number is not handed to another program meanwhile.
        portSide = open(fs::read_symlink(Link()).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(portSide, 0);
        killed.End(SIGKILL);
    }
    ASSERT_TRUE(fs::is_symlink(Link()));
    EXPECT_EQ(JudgePortLink(Link()), PortLinkState::Stale);
    EXPECT_EQ(ListPortTable().size(), 0u);

    Boardsim board("BOARD");
    ASSERT_TRUE(board.WaitUntilReady()) << board.Output();
    ASSERT_EQ(ListPortTable().size(), 1u);
    HANDLE port = CreateFileA(R"(\\.\BOARD)", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, 5000, 0, 0};  // back with the first bytes
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(port, "\x42", 1, &count, nullptr));
    std::vector<std::uint8_t> reply(3);
    ASSERT_TRUE(ReadFile(port, reply.data(), 3, &count, nullptr));
    reply.resize(count);
    EXPECT_EQ(reply, (std::vector<std::uint8_t>{0x86, 0x00, 67})) << "the board answers";
    CloseHandle(port);
    EXPECT_EQ(board.End(SIGTERM), 0);
    close(portSide);
}

// A link under the name that leads to a live terminal is somebody's: another board's, whose
// terminal was opened up for a worker's account long after the link was made, or a person's
// terminal window. The board does not start under that name, and the link stays.
TEST_F(BoardsimLinkTest, ALinkToALiveTerminalIsNeverTakenOver) {
    BoardSimulator otherBoard;
    BoardSimulator window;
    TerminalSession person(window.DevicePath());
    for (const std::string& terminal : {otherBoard.DevicePath(), window.DevicePath()}) {
        SCOPED_TRACE(terminal);
        fs::create_symlink(terminal, Link());
        AgeLink(Link(), 600);
        ASSERT_EQ(chmod(terminal.c_str(), 0666), 0);

        Boardsim board("BOARD");
        EXPECT_FALSE(board.WaitUntilReady());
        EXPECT_EQ(board.End(0), 1 << 8) << board.Output();
        EXPECT_EQ(fs::read_symlink(Link()), terminal);
        fs::remove(Link());
    }
}
}  // namespace
