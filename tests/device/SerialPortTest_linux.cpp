// The Linux serial port through real pseudo-terminals: this test stands at
// the far end of the line, where the device would be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "DeviceSearch.h"
#include "Exchanges.h"
#include "HoldingProgram_linux.h"
#include "PortHolders_linux.h"
#include "PtyPeer_linux.h"
#include "SerialPort_linux.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
using test::OpenFdCount;

long Millis(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// The content of a lock file naming pid.
std::string LockText(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// The content of an older program's lock file naming pid: 4 binary bytes.
std::string BinaryLockText(pid_t pid)
{
    const int32_t binary = pid;
    return std::string(reinterpret_cast<const char*>(&binary), sizeof binary);
}

// Runs an action on a thread of its own after a delay; joins when it goes.
class Later {
public:
    Later(Clock::duration delay, std::function<void()> action)
        : thread_([delay, action = std::move(action)] {
              std::this_thread::sleep_for(delay);
              action();
          })
    {
    }
    ~Later() { thread_.join(); }

private:
    std::thread thread_;
};

class LinuxSerialPortTest : public ::testing::Test {
protected:
    LinuxSerialPortTest()
    {
        fs::create_directory(LockDir());
        fs::create_directory(PortsDir());
    }

    std::string LockDir() const { return (dir_ / "locks").string(); }
    std::string PortsDir() const { return (dir_ / "ports").string(); }
    std::string Terminal() const { return peer_.TerminalPath(); }
    fs::path LockFile() const { return fs::path(LockDir()) / test::LockFileName(Terminal()); }
    LinuxSerialPort NewPort() const { return LinuxSerialPort(PortsDir(), LockDir()); }

    // Times one read of n bytes into received.
    long TimedRead(std::size_t n, Bytes& received)
    {
        received.assign(n, 0);
        Clock::time_point start = Clock::now();
        received.resize(port_.Read(received.data(), n));
        return Millis(Clock::now() - start);
    }

    // Has the device send a byte and reads it: the look for another holder,
    // and the descriptors it holds in /proc meanwhile, have then ended.
    bool TakeAByte()
    {
        uint8_t byte = 0;
        return peer_.Send({0x42}) && port_.Read(&byte, 1) == 1 && byte == 0x42;
    }

    test::TempDir dir_;
    test::PtyPeer peer_;
    LinuxSerialPort port_{PortsDir(), LockDir()};
};

// ---- opening and closing

TEST_F(LinuxSerialPortTest, MissingPortFailsAndLeavesNothingOpen)
{
    const std::size_t fds = OpenFdCount();
    EXPECT_FALSE(port_.Open((dir_ / "no-such-port").string(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(port_.Open("COM9", kDeviceBaud, kDeviceTimeouts)) << "no alias, and /dev/ttyS8 must not exist here";
    EXPECT_EQ(OpenFdCount(), fds);

    uint8_t byte = 0x11;
    port_.Flush();
    EXPECT_EQ(port_.Write(&byte, 1), 0u);
    EXPECT_EQ(port_.Read(&byte, 1), 0u);
    port_.Close();
    port_.Close();
    EXPECT_TRUE(fs::is_empty(LockDir()));
}

TEST_F(LinuxSerialPortTest, NodesThatAreNoTerminalAreRefusedUntouched)
{
    const fs::path file = dir_ / "image.bin";
    std::ofstream(file, std::ios::binary) << "unchanged\r\n";
    const fs::file_time_type written = fs::last_write_time(file);
    const std::size_t fds = OpenFdCount();

    for (const std::string& path : {file.string(), std::string("/dev/null"), dir_.Path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(port_.Open(path, kDeviceBaud, kDeviceTimeouts));
        port_.Close();
    }
    EXPECT_EQ(test::ReadBytes(file), "unchanged\r\n");
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_TRUE(fs::is_empty(LockDir()));
}

TEST_F(LinuxSerialPortTest, OpenTakesLockFileAndCloseReleasesEverything)
{
    const std::size_t fds = OpenFdCount();
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(test::ReadBytes(LockFile()), LockText(getpid()));

    port_.Close();
    EXPECT_FALSE(fs::exists(LockFile()));
    EXPECT_EQ(OpenFdCount(), fds);
}

TEST_F(LinuxSerialPortTest, OpenAgainReplacesTheEarlierHandle)
{
    const std::size_t fds = OpenFdCount();
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    ASSERT_TRUE(TakeAByte());
    const std::size_t fdsWhileOpen = OpenFdCount();
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    ASSERT_TRUE(TakeAByte());
    EXPECT_EQ(OpenFdCount(), fdsWhileOpen);
    port_.Close();
    EXPECT_EQ(OpenFdCount(), fds);
}

TEST_F(LinuxSerialPortTest, ComNameOpensThroughItsAliasAndLocksTheRealNode)
{
    fs::create_symlink(Terminal(), fs::path(PortsDir()) / "COM7");
    ASSERT_TRUE(port_.Open("COM7", kDeviceBaud, kDeviceTimeouts));
    EXPECT_TRUE(fs::exists(LockFile()));
    EXPECT_FALSE(fs::exists(fs::path(LockDir()) / "LCK..COM7"));

    const Bytes command{0x11, 0xFF};
    EXPECT_EQ(port_.Write(command.data(), command.size()), 2u);
    EXPECT_EQ(peer_.Receive(2, 500ms), command);
}

TEST_F(LinuxSerialPortTest, RejectedLineSettingsFailButHoldThePortUntilClose)
{
    ASSERT_FALSE(port_.Open(Terminal(), 12345, kDeviceTimeouts));
    LinuxSerialPort other = NewPort();
    EXPECT_FALSE(other.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));

    port_.Close();
    EXPECT_TRUE(other.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
}

// ---- why an open failed

// What a port name leads to.
enum class Target { Missing, AliasToNothing, RegularFile, DevNull, Folder, TerminalNoOneMayOpen, Terminal };

struct FailureCase {
    const char* label;
    Target target;
    int baud;
    OpenFailureReason reason;
    int error;  // the errno whose text the system gives, 0 for none
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.label; }

class OpenFailureTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    std::string NameOf(Target target)
    {
        switch (target) {
        case Target::Missing:
            return (dir_ / "no-such-port").string();
        case Target::AliasToNothing:
            fs::create_symlink(dir_ / "nothing", fs::path(PortsDir()) / "COM9");
            return "COM9";
        case Target::RegularFile:
            std::ofstream(dir_ / "image.bin") << "image";
            return (dir_ / "image.bin").string();
        case Target::DevNull:
            return "/dev/null";
        case Target::Folder:
            return dir_.Path().string();
        case Target::TerminalNoOneMayOpen:
            fs::permissions(Terminal(), fs::perms::none);
            return Terminal();
        case Target::Terminal:
            return Terminal();
        }
        return "";
    }
};

TEST_P(OpenFailureTest, SaysWhyWithTheSystemsText)
{
    const FailureCase& row = GetParam();
    if (row.target == Target::TerminalNoOneMayOpen && geteuid() == 0)
        GTEST_SKIP() << "root opens a node whatever its permission bits";
    ASSERT_FALSE(port_.Open(NameOf(row.target), row.baud, kDeviceTimeouts));
    const OpenFailure why = port_.LastOpenFailure();
    EXPECT_EQ(why.reason, row.reason);
    EXPECT_EQ(why.systemText, row.error != 0 ? std::strerror(row.error) : "");
    EXPECT_EQ(why.holderPid, 0);
    port_.Close();

    fs::permissions(Terminal(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts)) << "a port that opens forgets the last failure";
    EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::None);
}

INSTANTIATE_TEST_SUITE_P(Reasons, OpenFailureTest,
    ::testing::Values(
        FailureCase{"MissingNodeIsNotFound", Target::Missing, kDeviceBaud, OpenFailureReason::NotFound, ENOENT},
        FailureCase{
            "AliasToNothingIsNotFound", Target::AliasToNothing, kDeviceBaud, OpenFailureReason::NotFound, ENOENT},
        FailureCase{"RegularFileIsNoSerialDevice", Target::RegularFile, kDeviceBaud,
            OpenFailureReason::NotASerialDevice, ENOTTY},
        FailureCase{
            "DevNullIsNoSerialDevice", Target::DevNull, kDeviceBaud, OpenFailureReason::NotASerialDevice, ENOTTY},
        FailureCase{"FolderIsNoSerialDevice", Target::Folder, kDeviceBaud, OpenFailureReason::NotASerialDevice, EISDIR},
        FailureCase{"TerminalThisUserMayNotOpenIsPermissionDenied", Target::TerminalNoOneMayOpen, kDeviceBaud,
            OpenFailureReason::PermissionDenied, EACCES},
        FailureCase{"UnsupportedBaudRateIsSettingsRefused", Target::Terminal, 12345, OpenFailureReason::SettingsRefused,
            EINVAL}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// A serial port of the machine whose driver found no UART opens and then stays
// silent; it must fail at once instead. Only machines with such a port can show it.
TEST_F(LinuxSerialPortTest, ASerialPortWithNoUartIsNotFound)
{
    std::string absent;
    for (const auto& entry : fs::directory_iterator("/sys/class/tty")) {
        std::ifstream type(entry.path() / "type");
        int uart = -1;
        if (entry.path().filename().string().starts_with("ttyS") && type >> uart && uart == 0 &&
            access(("/dev/" + entry.path().filename().string()).c_str(), R_OK | W_OK) == 0) {
            absent = "/dev/" + entry.path().filename().string();
            break;
        }
    }
    if (absent.empty())
        GTEST_SKIP() << "this machine has no serial port without a UART that this user may open";
    EXPECT_FALSE(port_.Open(absent, kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::NotFound);
}

// ---- exclusive use

TEST_F(LinuxSerialPortTest, SecondHandleInThisProgramIsRefusedWhileTheFirstIsOpen)
{
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    LinuxSerialPort sameLocks = NewPort();
    LinuxSerialPort otherLocks(PortsDir(), (dir_ / "elsewhere").string());  // only the node's own lock can refuse
    EXPECT_FALSE(sameLocks.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(otherLocks.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(otherLocks.LastOpenFailure().reason, OpenFailureReason::HeldByAnotherProgram);
    sameLocks.Close();
    otherLocks.Close();
    EXPECT_EQ(test::ReadBytes(LockFile()), LockText(getpid())) << "a refused handle must not remove the holder's lock";

    port_.Close();
    EXPECT_TRUE(sameLocks.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
}

// A program holds the terminal and takes no lock, with input typed ahead that
// it has not read yet. The port is left wholly untouched, whether an open
// tries it or the search probes it: its settings stay, its input queue keeps
// the bytes, nothing is written to the line; the holder is named.
enum class Approach { Open, Search };

struct HeldTerminalCase {
    const char* label;
    Approach approach;
};

void PrintTo(const HeldTerminalCase& row, std::ostream* out) { *out << row.label; }

class HeldTerminalTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<HeldTerminalCase> {
protected:
    class QuietHost : public SearchHost {
    public:
        void AppendLog(const std::string&) override { }
        void ProcessEvents() override { }
        void PortFound(const std::string&) override { }
    };

    // Tries the port as the row says; true when it opened, or the search
    // found the device there. The search probes it last, so that the port
    // tells why it was refused.
    bool TryThePort()
    {
        if (GetParam().approach == Approach::Open)
            return port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts);
        for (const char* missing : {"COM1", "COM2", "COM3"})
            fs::create_symlink(dir_ / "no-such-terminal", fs::path(PortsDir()) / missing);
        fs::create_symlink(Terminal(), fs::path(PortsDir()) / "COM4");
        QuietHost host;
        return FindDevice(port_, host) == "COM4";
    }
};

// Whether two sets of terminal settings are the same in every field.
bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
        std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetispeed(&a) == cfgetispeed(&b) &&
        cfgetospeed(&a) == cfgetospeed(&b);
}

// The bytes waiting in the terminal's input queue.
int Waiting(int terminal)
{
    int count = -1;
    ioctl(terminal, FIONREAD, &count);
    return count;
}

TEST_P(HeldTerminalTest, IsLeftUntouchedAndTheHolderNamed)
{
    const Bytes typedAhead{'l', 's', '\r'};
    {
        test::HoldingProgram holder(Terminal());
        // This process's own view of the terminal: the look passes over this process.
        const int view = open(Terminal().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(view, 0);
        termios before{};
        ASSERT_EQ(tcgetattr(view, &before), 0);
        cfsetspeed(&before, B9600);  // as its holder set it, unlike the port's 19200
        ASSERT_EQ(tcsetattr(view, TCSANOW, &before), 0);
        ASSERT_EQ(tcgetattr(view, &before), 0);
        ASSERT_TRUE(peer_.Send(typedAhead));
        for (int wait = 0; wait < 100 && Waiting(view) < static_cast<int>(typedAhead.size()); ++wait)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(Waiting(view), static_cast<int>(typedAhead.size()));

        EXPECT_FALSE(TryThePort());
        const OpenFailure why = port_.LastOpenFailure();
        EXPECT_EQ(why.reason, OpenFailureReason::HeldByAnotherProgram);
        EXPECT_EQ(why.holderPid, holder.Pid());
        EXPECT_EQ(why.holderName, test::HoldingProgram::kName);
        termios after{};
        ASSERT_EQ(tcgetattr(view, &after), 0);
        EXPECT_TRUE(SameSettings(after, before)) << "the holder's line settings were changed";
        port_.Close();

        EXPECT_EQ(Waiting(view), static_cast<int>(typedAhead.size())) << "the typed-ahead input was flushed";
        EXPECT_TRUE(peer_.Receive(1, 200ms).empty()) << "a byte was written to the line";
        EXPECT_TRUE(fs::is_empty(LockDir()));
        close(view);
    }
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts)) << "with the holder gone, the port opens";
    EXPECT_TRUE(TakeAByte());
    EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::None);
}

INSTANTIATE_TEST_SUITE_P(Approaches, HeldTerminalTest,
    ::testing::Values(HeldTerminalCase{"Opened", Approach::Open}, HeldTerminalCase{"Searched", Approach::Search}),
    [](const ::testing::TestParamInfo<HeldTerminalCase>& info) { return std::string(info.param.label); });

// The look takes a process's descriptors by number while few numbers are
// closed; one that holds the terminal far beyond its others is found as well.
TEST_F(LinuxSerialPortTest, AHolderOfTheTerminalAtAFarDescriptorIsFound)
{
    test::HoldingProgram holder(Terminal(), 900);
    EXPECT_FALSE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::HeldByAnotherProgram);
    EXPECT_EQ(port_.LastOpenFailure().holderPid, holder.Pid());
}

TEST_F(LinuxSerialPortTest, MissingLockFolderStillExcludes)
{
    LinuxSerialPort first(PortsDir(), (dir_ / "missing").string());
    LinuxSerialPort second(PortsDir(), (dir_ / "missing").string());
    ASSERT_TRUE(first.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(second.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    first.Close();
    EXPECT_TRUE(second.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
}

// Whether another process can open the terminal, with the same lock folder.
bool OpensInChildProcess(const std::string& terminal, const std::string& portsDir, const std::string& lockDir)
{
    pid_t child = fork();
    if (child == 0) {
        LinuxSerialPort port(portsDir, lockDir);
        bool opened = port.Open(terminal, kDeviceBaud, kDeviceTimeouts);
        port.Close();
        _exit(opened ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(LinuxSerialPortTest, AnotherProcessIsRefusedWhileThisOneHoldsThePort)
{
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(OpensInChildProcess(Terminal(), PortsDir(), LockDir()));
    port_.Close();
    EXPECT_TRUE(OpensInChildProcess(Terminal(), PortsDir(), LockDir()));
    EXPECT_FALSE(fs::exists(LockFile()));
}

// A child process that takes the terminal with take and then holds it until
// killed; its PID once it holds it, or -1 when take failed. It keeps none of
// this process's descriptors: one that holds the pseudo-terminal's master is
// the far end of the line, not another program.
pid_t StartHolder(const std::function<bool()>& take)
{
    int taken[2];
    if (pipe(taken) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        close_range(3, taken[1] - 1, 0);
        close_range(taken[1] + 1, ~0U, 0);
        const char result = take() ? '1' : '0';
        (void)!write(taken[1], &result, 1);
        pause();
        _exit(0);
    }
    close(taken[1]);
    char result = 0;
    const bool held = read(taken[0], &result, 1) == 1 && result == '1';
    close(taken[0]);
    if (!held) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
    return held ? holder : -1;
}

TEST_F(LinuxSerialPortTest, PortOfAProcessThatDiedIsTakenOver)
{
    const pid_t holder = StartHolder([this] {
        static LinuxSerialPort port(PortsDir(), LockDir());
        return port.Open(Terminal(), kDeviceBaud, kDeviceTimeouts);
    });
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    port_.Close();

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(test::ReadBytes(LockFile()), LockText(holder)) << "the dead holder's lock is left behind";
    EXPECT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(test::ReadBytes(LockFile()), LockText(getpid()));
}

// A lock file found in place before the open, by what it holds.
enum class Owner {
    Dead,
    NoPid,
    NoSuchPid,
    ThisProcess,
    Living,
    LivingWithNameAndUser,
    LivingLeftAlignedWithName,
    LivingPaddedWithNuls,
    LivingShortPaddedWithNuls,
    DeadWithNameAndUser,
    Init,
    DeadInBinary,
    LivingInBinary,
    DigitLikeInBinary,
    DigitAndSpaceLikeInBinary
};

struct LockCase {
    const char* label;
    Owner owner;
    bool opens;
};

void PrintTo(const LockCase& row, std::ostream* out) { *out << row.label; }

class ExistingLockTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<LockCase> { };

pid_t DeadPid()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The lock file's content and the process that it names.
struct LockContent {
    std::string text;
    pid_t pid;
};

// The form that older minicom writes: the PID, its program's name and user.
LockContent WithNameAndUser(pid_t pid)
{
    char text[64];
    std::snprintf(text, sizeof text, "%10d minicom root\n", static_cast<int>(pid));
    return {text, pid};
}

TEST_P(ExistingLockTest, OpensOnlyOverAStaleLock)
{
    const LockCase& row = GetParam();
    const pid_t living = getppid();
    const std::string livingText = std::to_string(living);
    const std::map<Owner, LockContent> contents{
        {Owner::Dead, {LockText(DeadPid()), 0}},
        {Owner::NoPid, {"", 0}},
        {Owner::NoSuchPid, {" 99999999999\n", 0}},
        {Owner::ThisProcess, {LockText(getpid()), getpid()}},
        {Owner::Living, {LockText(living), living}},
        {Owner::LivingWithNameAndUser, WithNameAndUser(living)},
        {Owner::LivingLeftAlignedWithName, {livingText + " picocom\n", living}},
        {Owner::LivingPaddedWithNuls, {LockText(living) + std::string(21, '\0'), living}},
        {Owner::LivingShortPaddedWithNuls, {livingText + std::string(11 - livingText.size(), '\0'), living}},
        {Owner::DeadWithNameAndUser, {WithNameAndUser(DeadPid()).text, 0}},
        // Four bytes that are wholly text are text, not a binary number.
        {Owner::Init, {"  1\n", 1}},
        {Owner::DeadInBinary, {BinaryLockText(DeadPid()), 0}},
        {Owner::LivingInBinary, {BinaryLockText(living), living}},
        // Above any PID the kernel gives, its first byte the digit 7.
        {Owner::DigitLikeInBinary, {BinaryLockText(0x400037), 0}},
        // Above any PID the kernel gives, its first bytes "1 ", as if naming init.
        {Owner::DigitAndSpaceLikeInBinary, {BinaryLockText(0x402031), 0}},
    };
    const LockContent& before = contents.at(row.owner);
    std::ofstream(LockFile(), std::ios::binary) << before.text;

    EXPECT_EQ(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts), row.opens);
    EXPECT_EQ(test::ReadBytes(LockFile()), row.opens ? LockText(getpid()) : before.text);
    if (!row.opens) {
        EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::HeldByAnotherProgram);
        EXPECT_EQ(port_.LastOpenFailure().holderPid, before.pid) << "the lock file's PID";
        EXPECT_EQ(port_.LastOpenFailure().holderName + "\n",
            test::ReadBytes("/proc/" + std::to_string(before.pid) + "/comm"));
    }
    port_.Close();
    EXPECT_EQ(fs::exists(LockFile()), !row.opens) << "only our own lock file goes with the close";
}

INSTANTIATE_TEST_SUITE_P(Locks, ExistingLockTest,
    ::testing::Values(LockCase{"DeadOwnerIsTakenOver", Owner::Dead, true},
        LockCase{"EmptyFileIsTakenOver", Owner::NoPid, true},
        LockCase{"ImpossiblePidIsTakenOver", Owner::NoSuchPid, true},
        LockCase{"EarlierHandleOfThisProgramRefuses", Owner::ThisProcess, false},
        LockCase{"LivingOwnerRefuses", Owner::Living, false},
        LockCase{"LivingOwnerWithNameAndUserRefuses", Owner::LivingWithNameAndUser, false},
        LockCase{"LivingOwnerLeftAlignedWithNameRefuses", Owner::LivingLeftAlignedWithName, false},
        LockCase{"LivingOwnerPaddedWithNulsRefuses", Owner::LivingPaddedWithNuls, false},
        LockCase{"LivingOwnerShortPaddedWithNulsRefuses", Owner::LivingShortPaddedWithNuls, false},
        LockCase{"DeadOwnerWithNameAndUserIsTakenOver", Owner::DeadWithNameAndUser, true},
        LockCase{"FourBytesOfTextNamingInitRefuse", Owner::Init, false},
        LockCase{"DeadOwnerInBinaryIsTakenOver", Owner::DeadInBinary, true},
        LockCase{"LivingOwnerInBinaryRefuses", Owner::LivingInBinary, false},
        LockCase{"BinaryPidThatBeginsLikeADigitIsTakenOver", Owner::DigitLikeInBinary, true},
        LockCase{"BinaryPidThatBeginsLikeADigitAndASpaceIsTakenOver", Owner::DigitAndSpaceLikeInBinary, true}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.label); });

// The same terminal's lock under each name that serial programs give it:
// /dev/pts/5 is LCK..pts_5 to minicom and picocom, LCK..5 to lockdev and older
// programs. Each is honoured; the first is the one made here.
struct LockNameCase {
    const char* label;
    std::string (*name)(const std::string& terminal);
    bool ownerLives;
};

void PrintTo(const LockNameCase& row, std::ostream* out) { *out << row.label; }

// For /dev/pts/N, as the terminals here are.
std::string PathWithUnderscores(const std::string& terminal) { return "LCK..pts_" + fs::path(terminal).filename().string(); }
std::string LastPartOfThePath(const std::string& terminal) { return "LCK.." + fs::path(terminal).filename().string(); }

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class LockNameTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<LockNameCase> { };

TEST_P(LockNameTest, AnotherProgramsLockIsHonouredUnderEitherName)
{
    const LockNameCase& row = GetParam();
    const std::string theirs = row.name(Terminal());
    const pid_t owner = row.ownerLives ? getppid() : DeadPid();
    std::ofstream(fs::path(LockDir()) / theirs) << WithNameAndUser(owner).text;

    EXPECT_EQ(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts), !row.ownerLives);
    if (row.ownerLives) {
        EXPECT_EQ(port_.LastOpenFailure().holderPid, owner);
        EXPECT_EQ(Listing(LockDir()), std::vector{theirs}) << "no lock of ours is left";
    } else {
        EXPECT_EQ(test::ReadBytes(fs::path(LockDir()) / PathWithUnderscores(Terminal())), LockText(getpid()))
            << "made under the name that minicom and picocom honour";
    }
    port_.Close();
    EXPECT_EQ(Listing(LockDir()), std::vector{theirs}) << "another program's lock file is its own";
}

INSTANTIATE_TEST_SUITE_P(Names, LockNameTest,
    ::testing::Values(LockNameCase{"MinicomsAndPicocoms", PathWithUnderscores, true},
        LockNameCase{"LockdevsAndOlderPrograms", LastPartOfThePath, true},
        LockNameCase{"StaleUnderLockdevsNameIsPassedOver", LastPartOfThePath, false}),
    [](const ::testing::TestParamInfo<LockNameCase>& info) { return std::string(info.param.label); });

// ---- time-outs, with room for a busy machine

class OpenPortTest : public LinuxSerialPortTest {
protected:
    void SetUp() override { ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts)); }
};

TEST_F(OpenPortTest, SilentReadEndsAtItsTotalTimeout)
{
    Bytes received;
    long elapsed = TimedRead(2, received);
    EXPECT_TRUE(received.empty());
    EXPECT_GE(elapsed, 1004);
    EXPECT_LT(elapsed, 1800);
}

TEST_F(OpenPortTest, ReadEndsAHundredMillisecondsAfterTheLastByte)
{
    Clock::time_point sent;
    Later device(200ms, [&] {
        sent = Clock::now();
        peer_.Send({0xEE});
    });
    Bytes received;
    TimedRead(2, received);
    const long afterByte = Millis(Clock::now() - sent);
    EXPECT_EQ(received, Bytes{0xEE});
    EXPECT_GE(afterByte, 100);
    EXPECT_LT(afterByte, 600) << "the read waited for its total time-out";
}

TEST_F(OpenPortTest, PauseInALongReadEndsItWithTheBytesBefore)
{
    Bytes image(128);
    std::iota(image.begin(), image.end(), 0);
    Later first(100ms, [&] { peer_.Send(Bytes(image.begin(), image.begin() + 40)); });
    Later rest(600ms, [&] { peer_.Send(Bytes(image.begin() + 40, image.end())); });

    Bytes received;
    long elapsed = TimedRead(128, received);
    EXPECT_EQ(received, Bytes(image.begin(), image.begin() + 40));
    EXPECT_LT(elapsed, 550);
    TimedRead(88, received);
    EXPECT_EQ(received, Bytes(image.begin() + 40, image.end())) << "no byte after the pause is lost";
}

TEST_F(OpenPortTest, ReadTakesATransferArrivingInChunks)
{
    Bytes image(128);
    std::iota(image.begin(), image.end(), 0x80);
    Later device(50ms, [&] {
        for (auto chunk = image.begin(); chunk != image.end(); chunk += 16) {
            peer_.Send(Bytes(chunk, chunk + 16));
            std::this_thread::sleep_for(20ms);
        }
    });
    Bytes received;
    TimedRead(128, received);
    EXPECT_EQ(received, image);
}

// ---- hang-up: the line goes while the port is open

TEST_F(OpenPortTest, HangUpEndsASilentReadAtOnce)
{
    Later unplug(200ms, [&] { peer_.HangUp(); });
    Bytes received;
    long elapsed = TimedRead(128, received);
    EXPECT_TRUE(received.empty());
    EXPECT_LT(elapsed, 800) << "the total time-out is 1256 ms";
}

TEST_F(OpenPortTest, HangUpKeepsTheBytesAlreadyRead)
{
    peer_.Send({0xEE, 0x00, 0x42});
    std::this_thread::sleep_for(200ms);
    Later unplug(50ms, [&] { peer_.HangUp(); });
    Bytes received;
    TimedRead(128, received);
    EXPECT_EQ(received, (Bytes{0xEE, 0x00, 0x42}));
}

TEST_F(OpenPortTest, AfterHangUpEveryOperationEndsPromptly)
{
    peer_.HangUp();
    Bytes block(32, 0x5A);
    Clock::time_point start = Clock::now();
    port_.Flush();
    EXPECT_LT(port_.Write(block.data(), block.size()), block.size());  // a SIGPIPE would end the program here
    EXPECT_EQ(port_.Read(block.data(), block.size()), 0u);
    EXPECT_LT(Millis(Clock::now() - start), 500);
    port_.Close();
    EXPECT_FALSE(fs::exists(LockFile()));
}

TEST_F(LinuxSerialPortTest, NewHandleStartsWithoutBytesThatCameBeforeIt)
{
    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    port_.Close();
    peer_.Send({0xEE, 0x00});  // the tail of an earlier exchange, sent to a closed port
    std::this_thread::sleep_for(50ms);

    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    peer_.Send({0xEF, 0x00});
    Bytes received;
    TimedRead(2, received);
    EXPECT_EQ(received, (Bytes{0xEF, 0x00}));
}

// ---- the bytes themselves

TEST_F(OpenPortTest, EveryByteValuePassesBothWaysUnchanged)
{
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);  // XON, XOFF, CR, LF, DEL, ^C and all the rest

    EXPECT_EQ(port_.Write(all.data(), all.size()), all.size());
    port_.Flush();
    EXPECT_EQ(peer_.Receive(all.size(), 500ms), all);

    ASSERT_TRUE(peer_.Send(all));
    Bytes received;
    TimedRead(all.size(), received);
    EXPECT_EQ(received, all);
    EXPECT_TRUE(peer_.Receive(1, 150ms).empty()) << "the terminal echoed what it received";
}

TEST_F(OpenPortTest, FlushKeepsReceivedBytes)
{
    peer_.Send({0xEF, 0x00});
    std::this_thread::sleep_for(100ms);
    port_.Flush();
    Bytes received;
    TimedRead(2, received);
    EXPECT_EQ(received, (Bytes{0xEF, 0x00}));
}

// ---- what the port leaves to others

TEST_F(LinuxSerialPortTest, TheTerminalGetsBackItsOwnSettingsAtClose)
{
    const int other = open(Terminal().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    termios cooked{};
    ASSERT_EQ(tcgetattr(other, &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON;
    cfsetispeed(&cooked, B9600);
    cfsetospeed(&cooked, B9600);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &cooked), 0);
    ASSERT_EQ(tcgetattr(other, &cooked), 0);

    ASSERT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    port_.Close();

    termios after{};
    ASSERT_EQ(tcgetattr(other, &after), 0);
    close(other);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_cflag, cooked.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), B9600);
}

// The terminal's exclusive flag, as root sees it: only root may open a
// terminal that is held exclusively.
int ExclusiveFlag(const std::string& terminal)
{
    const int look = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int exclusive = -1;
    if (look >= 0 && ioctl(look, TIOCGEXCL, &exclusive) != 0)
        exclusive = -1;
    close(look);
    return exclusive;
}

// Opens the terminal by another name, as a program given another node for the
// port would: a bind mount of it over a file outside /dev, made in a mount
// namespace of this process's own (and a user namespace of its own when not root).
int OpenThroughBindMount(const std::string& terminal, const fs::path& alias)
{
    const int namespaces = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (unshare(namespaces) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(terminal.c_str(), alias.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return -1;
    return open(alias.c_str(), O_RDWR | O_NOCTTY);
}

// By which name another program opened the terminal that it holds with
// TIOCEXCL alone, no lock of ours.
enum class HeldVia { TheNode, ABindMountElsewhere };

struct HoldCase {
    const char* label;
    HeldVia via;
};

void PrintTo(const HoldCase& row, std::ostream* out) { *out << row.label; }

class ExclusiveHoldTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<HoldCase> { };

TEST_P(ExclusiveHoldTest, AnotherProgramsHoldKeepsEvenRootOut)
{
    const fs::path alias = dir_ / "alias";
    std::ofstream(alias).close();
    const HeldVia via = GetParam().via;
    const pid_t holder = StartHolder([&] {
        const int fd = via == HeldVia::TheNode ? open(Terminal().c_str(), O_RDWR | O_NOCTTY)
                                               : OpenThroughBindMount(Terminal(), alias);
        return fd >= 0 && ioctl(fd, TIOCEXCL) == 0;
    });
    if (holder < 0 && via == HeldVia::ABindMountElsewhere)
        GTEST_SKIP() << "this machine allows no bind mount in a namespace of a process's own";
    ASSERT_GT(holder, 0);

    EXPECT_FALSE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::HeldByAnotherProgram);
    EXPECT_EQ(port_.LastOpenFailure().holderPid, holder) << "found in /proc, by root as by its own user";
    port_.Close();

    if (geteuid() == 0) {
        EXPECT_EQ(ExclusiveFlag(Terminal()), 1) << "the holder's flag is the holder's to clear";
    }
    EXPECT_TRUE(fs::is_empty(LockDir()));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, ExclusiveHoldTest,
    ::testing::Values(
        HoldCase{"ByTheNode", HeldVia::TheNode}, HoldCase{"ThroughABindMountElsewhere", HeldVia::ABindMountElsewhere}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.label); });

// A holder that set the flag and died leaves it on a pseudo-terminal whose far
// end is still open.
TEST_F(LinuxSerialPortTest, AStaleExclusiveFlagIsTakenOverAndLeftStanding)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may open a terminal whose exclusive flag is up";
    const pid_t holder = StartHolder([this] {
        const int fd = open(Terminal().c_str(), O_RDWR | O_NOCTTY);
        return fd >= 0 && ioctl(fd, TIOCEXCL) == 0;
    });
    ASSERT_GT(holder, 0);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(ExclusiveFlag(Terminal()), 1) << "the flag outlives its holder";

    EXPECT_TRUE(port_.Open(Terminal(), kDeviceBaud, kDeviceTimeouts));
    port_.Close();
    EXPECT_EQ(ExclusiveFlag(Terminal()), 1) << "the flag was not this handle's to clear";
}

// ---- the machine's own terminals, which no device sits behind

// Opens name and sends the read command in a child process whose controlling
// terminal is the given one, as tavrin-cli run in that terminal would; the
// reason the open failed, None when it opened.
std::optional<OpenFailureReason> OpenInSessionOf(
    const std::string& terminal, const std::string& name, const std::string& portsDir, const std::string& lockDir)
{
    constexpr int kNoSession = 100;
    const pid_t child = fork();
    if (child == 0) {
        if (setsid() < 0 || open(terminal.c_str(), O_RDWR) < 0)
            _exit(kNoSession);
        LinuxSerialPort port(portsDir, lockDir);
        port.Open(name, kDeviceBaud, kDeviceTimeouts);
        const uint8_t command[] = {0x11, 0xFF};
        port.Write(command, sizeof command);
        port.Flush();
        _exit(static_cast<int>(port.LastOpenFailure().reason));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kNoSession)
        return std::nullopt;
    return static_cast<OpenFailureReason>(WEXITSTATUS(status));
}

struct SessionCase {
    const char* label;
    const char* name;
};

void PrintTo(const SessionCase& row, std::ostream* out) { *out << row.label; }

class ControllingTerminalTest : public LinuxSerialPortTest, public ::testing::WithParamInterface<SessionCase> { };

TEST_P(ControllingTerminalTest, IsNoSerialDeviceAndGetsNothing)
{
    fs::create_symlink("/dev/tty", fs::path(PortsDir()) / "COM5");
    const std::optional<OpenFailureReason> reason = OpenInSessionOf(Terminal(), GetParam().name, PortsDir(), LockDir());
    ASSERT_TRUE(reason) << "no session with the pseudo-terminal as its terminal";
    EXPECT_EQ(*reason, OpenFailureReason::NotASerialDevice);
    EXPECT_TRUE(peer_.Receive(2, 200ms).empty()) << "the read command went to the user's own terminal";
}

INSTANTIATE_TEST_SUITE_P(Names, ControllingTerminalTest,
    ::testing::Values(SessionCase{"DevTty", "/dev/tty"}, SessionCase{"PortsAliasOfDevTty", "COM5"}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.label); });

// The console, and a serial port that the kernel writes its messages to
// (/dev/ttyS0 on many a server), which the search would otherwise probe.
TEST_F(LinuxSerialPortTest, TheConsolesAreNoSerialDevices)
{
    std::vector<std::string> consoles{"/dev/console"};
    std::ifstream listed("/proc/consoles");
    for (std::string name; listed >> name; listed.ignore(std::numeric_limits<std::streamsize>::max(), '\n'))
        consoles.push_back("/dev/" + name);
    int tried = 0;
    for (const std::string& console : consoles) {
        if (access(console.c_str(), R_OK | W_OK) != 0)
            continue;
        SCOPED_TRACE(console);
        ++tried;
        EXPECT_FALSE(port_.Open(console, kDeviceBaud, kDeviceTimeouts));
        EXPECT_EQ(port_.LastOpenFailure().reason, OpenFailureReason::NotASerialDevice);
        port_.Close();
    }
    if (tried == 0)
        GTEST_SKIP() << "this user may open no console";
}

// A port name is the path's own bytes, whatever the letters.
TEST_F(LinuxSerialPortTest, APathBeyondWindows1251Opens)
{
    const fs::path alias = dir_ / "josé" / "порт-日本";
    fs::create_directories(alias.parent_path());
    fs::create_symlink(Terminal(), alias);
    EXPECT_TRUE(port_.Open(alias.string(), kDeviceBaud, kDeviceTimeouts));
}

// A stale lock file that belongs to root in the sticky lock folder: another
// user may not remove it, and it must not keep that user off the port.
TEST_F(LinuxSerialPortTest, AStaleLockThatCannotBeRemovedBlocksNoOne)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a lock file that another user cannot remove";
    for (const fs::path& folder : {dir_.Path(), fs::path(PortsDir())})
        fs::permissions(folder, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    fs::permissions(LockDir(), fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(Terminal(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read | fs::perms::others_write |
            fs::perms::group_read | fs::perms::group_write);
    std::ofstream(LockFile(), std::ios::binary) << LockText(DeadPid());

    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        LinuxSerialPort port(PortsDir(), LockDir());
        const bool opened = port.Open(Terminal(), kDeviceBaud, kDeviceTimeouts);
        const bool othersKeptOut = !OpensInChildProcess(Terminal(), PortsDir(), LockDir());
        port.Close();
        _exit(opened && othersKeptOut ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open was refused";
    EXPECT_TRUE(fs::exists(LockFile())) << "it was not ours to remove";
}

}  // namespace
}  // namespace tavrin
