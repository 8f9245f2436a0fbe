// The device commands of tavrin-cli against the simulated device, through the
// real executable and the real port code: this build's tavrin-cli, and in
// cli_wine_tests the Windows build's under Wine, through Wine's COM ports.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "CliProcess.h"
#include "ConfigImage.h"
#include "Crc16.h"
#include "Exchanges.h"
#include "HoldingProgram_linux.h"
#include "PtyPeer_linux.h"
#include "SerialPort.h"
#include "SettingsFile.h"
#include "SimulatedDevice.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Empty: a successful read writes nothing to standard output.
const std::string kReadFine;  // a successful read prints nothing
const std::string kProgrammed = "Данные успешно записаны!\n";
const std::string kEqual = "Данные совпадают\n";
const std::string kDiffer = "Данные не совпадают!\n";

// The two lines that a port which would not open gives on standard error: the
// window's message, and the reason, which begins with reason (the system's own
// words follow, in Linux's or in Windows' text).
void ExpectOpenFailure(const std::string& err, const std::string& port, const std::string& reason)
{
    // Exactly two lines, or the rest of the checks would read the wrong line.
    const std::vector<std::string> lines = Lines(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0], "Не удается открыть порт: " + port);
    // rfind with start 0 succeeds only at the front, so this is a prefix test: the system's words
    // after reason may vary.
    EXPECT_EQ(lines[1].rfind(reason, 0), 0u) << lines[1];
}

// A file of the wrong size is reported but still read: a short one leaves zeros in the rest of the
// image, a long one is cut at kImageSize, so comparisons fail clearly instead of reading past the
// end.
ConfigImage ReadImage(const fs::path& path)
{
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), kImageSize) << path;
    ConfigImage image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kImageSize), image.begin());
    return image;
}

void WriteImage(const fs::path& path, const ConfigImage& image)
{
    WriteBytes(path, std::string(image.begin(), image.end()));
}

// Every test starts with a fresh simulated device from SetUp; commands_ counts the device's log
// lines that mention "command", so tests can wait until the program has reached the device.
class CliDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { StartDevice({}); }

    // Calling this again replaces device_, which destroys the previous device; under Wine the
    // device's terminal is also linked as COM1 in Wine's ports folder.
    void StartDevice(const sim::Faults& faults)
    {
        sim::Options options;
        options.faults = faults;
        if (!kWinePortsDir.empty())
            options.linkPath = kWinePortsDir + "/COM1";
        // commands_ is atomic because WaitForACommand polls it while this callback may be called
        // from elsewhere.
        options.log = [this](const std::string& line) {
            if (line.find("command") != std::string::npos)
                ++commands_;
        };
        device_ = std::make_unique<sim::SimulatedDevice>(options);
        device_->Start();
    }

    // Waits until the device has received a command (under Wine the program takes seconds to start).
    bool WaitForACommand() const
    {
        // Polls every 5 ms for at most 20 seconds; false means the device never received a
        // command.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (commands_ == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return commands_ > 0;
    }

    // The port name that leads to the device: under Wine its COM1.
    std::string Port() const { return kWinePortsDir.empty() ? device_->TerminalPath() : "COM1"; }

    // Runs a device command on the simulated device's terminal.
    CliResult RunOnDevice(const std::string& command, const std::vector<std::string>& operands)
    {
        // The command comes first, then --port with the device's port, then the operands, e.g.
        // read --port COM1 out.bin under Wine.
        std::vector<std::string> args = {command, "--port", Port()};
        args.insert(args.end(), operands.begin(), operands.end());
        return RunCli(args);
    }

    TempDir dir_;
    std::atomic<int> commands_{0};
    std::unique_ptr<sim::SimulatedDevice> device_;
};

TEST_F(CliDeviceTest, ReadWritesTheDeviceImage)
{
    const ConfigImage image = MakeArray(UnlikeDefaults());
    device_->SetImage(image);

    const CliResult result = RunOnDevice("read", {(dir_ / "out.bin").string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kReadFine);
    EXPECT_EQ(result.err, "");
    // The written file holds exactly the device's image.
    EXPECT_EQ(ReadImage(dir_ / "out.bin"), image);
}

TEST_F(CliDeviceTest, ReadWithAWrongChecksumWarnsAndWritesTheImageAsItCame)
{
    device_->SetImage(MakeArray(UnlikeDefaults()));
    sim::Faults faults;
    // The device sends its image with a checksum that does not match.
    faults.badImageCrc = true;
    device_->SetFaults(faults);

    const CliResult result = RunOnDevice("read", {(dir_ / "out.bin").string()});

    // A checksum warning still counts as success: exit status 0, a warning on standard error, and
    // the file written.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "Ошибка контрольной суммы\n");
    const ConfigImage written = ReadImage(dir_ / "out.bin");
    // The written file keeps the bad CRC as it came, and every byte before kImageCrcOffset equals
    // the device's image.
    EXPECT_FALSE(ImageCrcMatches(written));
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + kImageCrcOffset, MakeArray(UnlikeDefaults()).begin()));
}

TEST_F(CliDeviceTest, ReadIntoAFolderThatDoesNotExistNamesTheFile)
{
    // The folder does not exist, so the file cannot be made; the error must name the full path.
    const std::string out = (dir_ / "no-such-folder" / "out.bin").string();

    const CliResult result = RunOnDevice("read", {out});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(out), std::string::npos) << result.err;
}

TEST_F(CliDeviceTest, ProgramFromABinFileStoresItsImage)
{
    const ConfigImage image = MakeArray(UnlikeDefaults());
    WriteImage(dir_ / "in.bin", image);

    const CliResult result = RunOnDevice("program", {(dir_ / "in.bin").string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kProgrammed);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(device_->Image(), image);
}

// A file of 200 bytes is opened as the window opens it: its first 128 bytes,
// decoded and encoded again, so a wrong CRC in the file does not reach the device.
TEST_F(CliDeviceTest, ProgramFromABinFileUsesItsDecodedFirst128Bytes)
{
    ConfigImage image = MakeArray(UnlikeDefaults());
    // Flips every bit of byte 126; the 72 filler bytes then take the file to 128 + 72 = 200 bytes.
    image[126] ^= 0xFF;
    std::string bytes(image.begin(), image.end());
    bytes.append(72, '\x55');
    std::ofstream(dir_ / "long.bin", std::ios::binary) << bytes;

    const CliResult result = RunOnDevice("program", {(dir_ / "long.bin").string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The device receives the unchanged record, so both the flipped byte and the trailing bytes
    // were dropped by decoding and encoding again.
    EXPECT_EQ(device_->Image(), MakeArray(UnlikeDefaults()));
}

TEST_F(CliDeviceTest, ProgramFromASettingsFileStoresWhatStartingWithItWouldProgram)
{
    const fs::path settings = dir_ / "Station.INI";
    // The settings file mixes forms the program must read: a hexadecimal value, channel keys, and
    // a use_sms of 2 that is expected as true.
    std::ofstream(settings) << "[Programm Settings]\nPort Name=COM3\n[Fields]\nN_2=123\ncall_long=0x1E\n"
                               "channel_3 ch_time=15\nchannel_1 use_sms=2\n";
    // 0x1E is 30, and channel 1's use_sms of 2 becomes true, as the expected record shows.
    DeviceConfig expected = DefaultConfig();
    expected.N_2 = "123";
    expected.call_long = 30;
    expected.channel(3).ch_time = 15;
    expected.channel(1).use_sms = true;

    const CliResult result = RunOnDevice("program", {settings.string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kProgrammed);
    // The device holds what encoding the expected record gives, so the settings went through the
    // same record as the window.
    EXPECT_EQ(device_->Image(), MakeArray(expected));
}

TEST_F(CliDeviceTest, CompareWithTheSameConfigurationIsEqual)
{
    device_->SetImage(MakeArray(UnlikeDefaults()));
    WriteImage(dir_ / "same.bin", MakeArray(UnlikeDefaults()));

    const CliResult result = RunOnDevice("compare", {(dir_ / "same.bin").string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kEqual);
}

// Only the CRC bytes differ: the window's compare ignores them.
TEST_F(CliDeviceTest, CompareAfterAChecksumWarningStillAnswers)
{
    // Device and file hold the same record, but the device sends its image with a wrong checksum.
    device_->SetImage(MakeArray(UnlikeDefaults()));
    sim::Faults faults;
    faults.badImageCrc = true;
    device_->SetFaults(faults);
    WriteImage(dir_ / "same.bin", MakeArray(UnlikeDefaults()));

    const CliResult result = RunOnDevice("compare", {(dir_ / "same.bin").string()});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "Ошибка контрольной суммы\n");
    // The warning does not stop the compare, and the answer is still "equal".
    EXPECT_EQ(result.out, kEqual);
}

TEST_F(CliDeviceTest, CompareListsEveryDifferingFieldWithBothValues)
{
    // Five fields differ from the defaults; the output lists them in this order with the device's
    // value first.
    DeviceConfig onDevice = DefaultConfig();
    onDevice.N_1 = "9161234567";
    onDevice.use_N1 = true;
    onDevice.call_long = 30;
    onDevice.channel(2).message = "alarm";
    onDevice.channel(4).ch_time = 250;
    device_->SetImage(MakeArray(onDevice));
    WriteImage(dir_ / "defaults.bin", MakeArray(DefaultConfig()));

    const CliResult result = RunOnDevice("compare", {(dir_ / "defaults.bin").string()});

    // A difference ends the command with status 1 and nothing on standard error.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
        kDiffer +
            "N_1: device \"9161234567\", file \"800\"\n"
            "use_N1: device \"1\", file \"0\"\n"
            "call_long: device \"30\", file \"60\"\n"
            "channel_2 message: device \"alarm\", file \"input: 2\"\n"
            "channel_4 ch_time: device \"250\", file \"10\"\n");
}

// Bits that hold no field still make the images differ, as in the window.
TEST_F(CliDeviceTest, CompareSaysSoWhenTheDifferenceHoldsNoField)
{
    ConfigImage image = MakeArray(DefaultConfig());
    image[0] |= 0xF0;  // bits 4..7 of the level byte
    // The CRC is computed again for the changed image, so the device's image passes its checksum
    // and only the field-less bits differ.
    PutCrc(ImageCrc(image), &image[kImageCrcOffset]);
    device_->SetImage(image);
    WriteImage(dir_ / "defaults.bin", MakeArray(DefaultConfig()));

    const CliResult result = RunOnDevice("compare", {(dir_ / "defaults.bin").string()});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
        kDiffer +
            "(no field differs: the images differ only in bits or filler bytes "
            "that hold no field)\n");
}

TEST_F(CliDeviceTest, CompareWithASettingsFileUsesItsEncodedRecord)
{
    device_->SetImage(MakeArray(DefaultConfig()));
    const fs::path settings = dir_ / "settings.ini";
    // The file changes two fields against a device that holds the defaults.
    std::ofstream(settings) << "[Fields]\nchannel_1 ch_time=15\nstart_delay=300\n";

    const CliResult result = RunOnDevice("compare", {settings.string()});

    // 15 ms is stored as 1 (10 ms), and 300 s as its low byte, 44.
    EXPECT_EQ(result.exitCode, 1);
    // 15 ms and the default 10 ms both store as 1, so channel 1 is not listed; 300 becomes 300 &
    // 0xFF = 44.
    EXPECT_EQ(result.out, kDiffer + "start_delay: device \"0\", file \"44\"\n");
}

// Each failure of an exchange ends the command with the window's message on
// standard error and exit status 1.
struct FaultCase {
    // name names the test, command is the CLI command, faults is what the device does wrong, and
    // message is the whole line expected on standard error.
    const char* name;
    const char* command;
    sim::Faults faults;
    const char* message;
};

// Rows print as their names in test listings.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

// Starts from default Faults and applies one change; a captureless lambda converts to this
// function pointer, so each table row states only the fault it sets.
sim::Faults With(void (*change)(sim::Faults&))
{
    sim::Faults faults;
    change(faults);
    return faults;
}

// Each row pairs one fault with one command and the exact message the window would show.
const FaultCase kFaultCases[] = {
    {"ReadSilent", "read", With([](sim::Faults& f) { f.silent = true; }), "Устройство не отвечает"},
    {"ReadOneByteAck", "read", With([](sim::Faults& f) { f.readAck = std::vector<uint8_t>{0xEE}; }),
        "Устройство не отвечает"},
    {"ReadProgramAck", "read", With([](sim::Faults& f) {
         // Any acknowledgement other than EE 00, the read's as the trace test shows, is not
         // recognised.
         f.readAck = std::vector<uint8_t>{0xEF, 0x00};
     }),
        "Ответ не распознан, повторите попытку"},
    {"ReadShortImage", "read", With([](sim::Faults& f) { f.imageBytes = 127; }), "Ошибка према данных"},
    {"CompareSilent", "compare", With([](sim::Faults& f) { f.silent = true; }), "Устройство не отвечает"},
    {"CompareShortImage", "compare", With([](sim::Faults& f) { f.imageBytes = 127; }), "Ошибка према данных"},
    {"ProgramReadAck", "program", With([](sim::Faults& f) {
         // The read's acknowledgement in answer to a program command is not recognised either.
         f.programAck = std::vector<uint8_t>{0xEE, 0x00};
     }),
        "Ответ не распознан, повторите попытку"},
    {"ProgramFiveRejections", "program", With([](sim::Faults& f) {
         // Five block sends are rejected, and the programming gives up with the CRC message.
         f.rejectSends = {0, 1, 2, 4, 5};
     }),
        "Не удается передать данные, ошибка CRC..."},
    {"ProgramOddBlockReply", "program", With([](sim::Faults& f) { f.oddReplySend = 1; }),
        "Не удается передать данные, ошибка CRC..."},
    {"ProgramFinalCrcSwapped", "program", With([](sim::Faults& f) { f.finalCrc = sim::Faults::FinalCrc::Swapped; }),
        "Ошибка CRC записанных данных. Повторите запись."},
    {"ProgramFinalCrcOneByte", "program", With([](sim::Faults& f) { f.finalCrc = sim::Faults::FinalCrc::OneByte; }),
        "Устройство не отвечает. (result)"},
};

// Runs each row of kFaultCases on the fixture's device.
class CliFaultTest : public CliDeviceTest, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(CliFaultTest, ReportsTheFailureAndExitsWith1)
{
    const FaultCase& row = GetParam();
    device_->SetFaults(row.faults);
    const fs::path file = dir_ / "file.bin";
    // A read writes this path; the other commands need it as input.
    if (std::string(row.command) != "read")
        WriteImage(file, MakeArray(UnlikeDefaults()));

    const CliResult result = RunOnDevice(row.command, {file.string()});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string(row.message) + "\n");
    EXPECT_EQ(result.out, "");
    // A failed read leaves no partial file behind.
    if (std::string(row.command) == "read") {
        EXPECT_FALSE(fs::exists(file)) << "a failed read writes no file";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CliFaultTest, ::testing::ValuesIn(kFaultCases),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C, SIGTERM or a hang-up of the terminal during an exchange: the
// exchange ends at once with the port closed and its lock released, the
// command says "interrupted" and exits with 128 + the signal's number. Under
// Wine only Ctrl-C can be raised from outside (Wine turns SIGINT into it),
// and the exit status is Windows' own for a program that Ctrl-C ended.
struct InterruptCase {
    const char* name;
    const char* command;
    int signal;
};

void PrintTo(const InterruptCase& row, std::ostream* out) { *out << row.name; }

// Under a launcher (Wine) every row sends SIGINT, which Wine turns into Ctrl-C; elsewhere the
// row's own signal is sent.
int StopSignalHere(int signal) { return kCliLauncher.empty() ? signal : SIGINT; }

int InterruptedExitStatus(int signal)
{
    constexpr unsigned kWindowsCtrlC = 0xC000013A;  // STATUS_CONTROL_C_EXIT
    // On Linux, e.g. SIGTERM gives 128 + 15 = 143; under Wine the status seen is the low byte of
    // 0xC000013A, 0x3A = 58.
    return kCliLauncher.empty() ? 128 + signal : static_cast<int>(kWindowsCtrlC & 0xFF);
}

class CliInterruptTest : public CliDeviceTest, public ::testing::WithParamInterface<InterruptCase> { };

TEST_P(CliInterruptTest, EndsTheExchangeCleanly)
{
    const InterruptCase& row = GetParam();
    const int signal = StopSignalHere(row.signal);
    // A silent device keeps the command waiting for an answer, so the signal is sure to arrive
    // during the exchange.
    device_->SetFaults(With([](sim::Faults& f) { f.silent = true; }));
    const fs::path file = dir_ / "file.bin";
    if (std::string(row.command) != "read")
        WriteImage(file, MakeArray(UnlikeDefaults()));
    // The lock file that the open port holds; it must be gone once the command has ended.
    const fs::path lock = fs::path("/run/lock") / LockFileName(Port());

    CliProcess cli(kCliPath, {row.command, "--port", Port(), file.string()});
    // Waiting for the device's first command makes sure the port was opened and the exchange begun
    // before the signal.
    ASSERT_TRUE(WaitForACommand());
    std::this_thread::sleep_for(100ms);  // the command waits for the silent device's answer
    cli.Signal(signal);
    const CliResult result = cli.Wait(5s);

    EXPECT_EQ(result.exitCode, InterruptedExitStatus(signal));
    EXPECT_EQ(result.err, "interrupted\n");
    EXPECT_EQ(result.out, "");
    // A lock file left behind would keep every later program off the port.
    EXPECT_FALSE(fs::exists(lock)) << "the lock file was left behind";
    if (std::string(row.command) == "read") {
        EXPECT_FALSE(fs::exists(file));
    }
    // Opening the terminal again shows that the command released the port.
    auto port = MakeSystemPort("");
    EXPECT_TRUE(port->Open(device_->TerminalPath(), kDeviceBaud, kDeviceTimeouts));
}

const InterruptCase kInterruptCases[] = {
    {"ReadSigint", "read", SIGINT},
    {"ProgramSigterm", "program", SIGTERM},
    {"CompareSighup", "compare", SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, ::testing::ValuesIn(kInterruptCases),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C while the device pauses before its answer to the third block: the
// exchange ends there, the fourth block never goes out, and the device is
// left unprogrammed, as the command says, instead of being programmed behind
// an "interrupted".
TEST_F(CliDeviceTest, AProgrammingInterruptedMidwayEndsThereAndSaysSo)
{
    device_->SetFaults(With([](sim::Faults& f) {
        // 2 + 2 = 4 bytes: the device pauses once it has sent these, just before it answers the
        // third block.
        f.pauseAfterBytes = 2 + 2;  // the acknowledgement and the answers to two blocks
        f.pauseMs = 900;  // within the block answer's time-out of 1002 ms
    }));
    const fs::path file = dir_ / "file.bin";
    WriteImage(file, MakeArray(UnlikeDefaults()));

    CliProcess cli(kCliPath, {"program", "--port", Port(), file.string()});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Waits until the third block has gone out, so SIGINT arrives during the device's pause.
    while (device_->BlockSends() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(device_->BlockSends(), 3);
    cli.Signal(SIGINT);
    const CliResult result = cli.Wait(5s);

    EXPECT_EQ(result.exitCode, InterruptedExitStatus(SIGINT));
    EXPECT_EQ(result.err, "interrupted\n");
    EXPECT_EQ(result.out, "");
    // No programming completed, and the block count stays at 3: nothing went out after the signal.
    EXPECT_EQ(device_->Programmings(), 0);
    EXPECT_EQ(device_->BlockSends(), 3) << "a block went out after the stop";
}

// Every device command names the port that it could not open.
// --trace: one line per transfer on standard error; the read itself is unchanged.
TEST_F(CliDeviceTest, TraceWritesEveryTransferOfAReadAsHex)
{
    // The trace must leave the read itself as it is: same exit status, empty output and the same
    // file.
    const ConfigImage image = MakeArray(UnlikeDefaults());
    device_->SetImage(image);
    const std::string out = (dir_ / "out.bin").string();

    const CliResult result = RunCli({"read", "--trace", "--port", Port(), out});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kReadFine);
    EXPECT_EQ(ReadImage(out), image);
    std::string imageHex;
    for (uint8_t byte : image) {
        char hex[4];
        // " %02X" writes 3 characters, plus the terminating NUL: exactly 4.
        std::snprintf(hex, sizeof hex, " %02X", byte);
        imageHex += hex;
    }
    const std::vector<std::string> expected = {
        "open " + Port() + ": ok", "> 11 FF", "< EE 00", "<" + imageHex, "close"};
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), expected.size()) << result.err;
    long previousMs = 0;
    // Each line is "<ms> ms <transfer>": the times never decrease, and the text after " ms " must
    // match the expected transfer.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t unit = lines[i].find(" ms ");
        ASSERT_NE(unit, std::string::npos) << lines[i];
        const long ms = std::stol(lines[i].substr(0, unit));
        EXPECT_GE(ms, previousMs) << lines[i];
        previousMs = ms;
        EXPECT_EQ(lines[i].substr(unit + 4), expected[i]);
    }
}

// A short read says how much was asked for.
TEST_F(CliDeviceTest, TraceShowsAShortReadWithTheCountAskedFor)
{
    // Replaces the device that SetUp started with a silent one.
    StartDevice({.silent = true});

    const CliResult read = RunCli({"read", "--trace", "--port", Port(), (dir_ / "out.bin").string()});

    EXPECT_EQ(read.exitCode, 1);
    // The read asked for 2 bytes, the acknowledgement, and received none.
    EXPECT_NE(read.err.find(" ms < (0 of 2)\n"), std::string::npos) << read.err;
}

TEST_F(CliDeviceTest, EveryDeviceCommandReportsAPortThatCannotBeOpened)
{
    WriteImage(dir_ / "in.bin", MakeArray(DefaultConfig()));
    const std::string missing = (dir_ / "no-such-port").string();
    // in.bin serves as the input of program and compare and as the output of read, so one file
    // covers all three commands.
    for (const char* command : {"read", "program", "compare"}) {
        const CliResult result = RunCli({command, "--port=" + missing, (dir_ / "in.bin").string()});
        EXPECT_EQ(result.exitCode, 1) << command;
        ExpectOpenFailure(result.err, missing, "no such port");
        EXPECT_EQ(result.out, "") << command;
    }
    // The read that failed must not have overwritten in.bin.
    EXPECT_EQ(ReadImage(dir_ / "in.bin"), MakeArray(DefaultConfig())) << "a failed read leaves the file alone";
}

TEST_F(CliDeviceTest, APortHeldByAnotherProgramCannotBeOpened)
{
    // Root can still open a port that another program holds under Wine, so the test would not hold
    // there.
    if (!kWinePortsDir.empty() && geteuid() == 0)
        GTEST_SKIP() << "Wine takes no flock, and the exclusive terminal does not keep out root";
    // The holder opens the port in this test's process, so the lock file names this process.
    auto holder = MakeSystemPort("");
    ASSERT_TRUE(holder->Open(device_->TerminalPath(), kDeviceBaud, kDeviceTimeouts));

    const CliResult held = RunOnDevice("read", {(dir_ / "out.bin").string()});
    EXPECT_EQ(held.exitCode, 1);
    ExpectOpenFailure(held.err, Port(), "held by another program");
    if (kWinePortsDir.empty()) {
        // /proc/self/comm ends in a newline, which is dropped before the name is compared.
        const std::string self = ReadBytes("/proc/self/comm");
        EXPECT_EQ(Lines(held.err).back(),
            "held by another program: " + self.substr(0, self.size() - 1) + ", PID " + std::to_string(getpid()))
            << "named by its lock file";
    }

    // Once the holder closes, the same read succeeds, which shows that the holder was the only
    // obstacle.
    holder->Close();
    const CliResult released = RunOnDevice("read", {(dir_ / "out.bin").string()});
    EXPECT_EQ(released.exitCode, 0) << released.err;
}

// Why the port would not open, on the line after the message, as Linux tells it.
enum class Cause { Missing, NoSerialDevice, HeldByAProgram, HeldByAProgramNamedToHarm, NotThisUsers };

// name names the test, cause chooses how the port is spoiled, and line is the second line expected
// on standard error.
struct ReasonCase {
    const char* name;
    Cause cause;
    const char* line;  // %d: the holder's PID
};

void PrintTo(const ReasonCase& row, std::ostream* out) { *out << row.name; }

class CliOpenFailureTest : public CliDeviceTest, public ::testing::WithParamInterface<ReasonCase> { };

TEST_P(CliOpenFailureTest, TheReasonFollowsOnASecondLine)
{
    const ReasonCase& row = GetParam();
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows names its reasons in its own words";
    if (row.cause == Cause::NotThisUsers && geteuid() == 0)
        GTEST_SKIP() << "root opens a node whatever its permission bits";
    // Only the Missing and NoSerialDevice causes change the port; the others spoil the device's
    // own terminal.
    std::string port = device_->TerminalPath();
    std::unique_ptr<HoldingProgram> holder;
    switch (row.cause) {
    case Cause::Missing:
        port = (dir_ / "no-such-port").string();
        break;
    case Cause::NoSerialDevice:
        port = "/dev/null";
        break;
    case Cause::HeldByAProgram:
        holder = std::make_unique<HoldingProgram>(port);
        break;
    case Cause::HeldByAProgramNamedToHarm:
        // The symlink gives the holding process a name with control characters, which the program
        // must escape before printing.
        fs::create_symlink("/bin/sleep", dir_ / kHostileProgramName);
        holder = std::make_unique<HoldingProgram>(port, STDIN_FILENO, (dir_ / kHostileProgramName).string());
        break;
    case Cause::NotThisUsers:
        // No permission bits at all: only root could open the terminal, and root is skipped above.
        fs::permissions(port, fs::perms::none);
        break;
    }

    const CliResult result = RunCli({"read", "--port", port, (dir_ / "out.bin").string()});

    EXPECT_EQ(result.exitCode, 1);
    char line[200];
    // Fills %d with the holder's PID; rows without a holder have no %d, so the 0 is never shown.
    std::snprintf(line, sizeof line, row.line, holder ? static_cast<int>(holder->Pid()) : 0);
    EXPECT_EQ(result.err, "Не удается открыть порт: " + port + "\n" + line + "\n");
    // A read that could not open the port writes no file.
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
}

INSTANTIATE_TEST_SUITE_P(Reasons, CliOpenFailureTest,
    ::testing::Values(ReasonCase{"NoSuchPort", Cause::Missing, "no such port (No such file or directory)"},
        ReasonCase{"NotASerialDevice", Cause::NoSerialDevice, "not a serial device (Inappropriate ioctl for device)"},
        ReasonCase{"HeldByAProgramThatTakesNoLock", Cause::HeldByAProgram, "held by another program: sleep, PID %d"},
        ReasonCase{"HoldersNameWithControlCharactersEscaped", Cause::HeldByAProgramNamedToHarm,
            "held by another program: \\x1b[31mEVIL\\x1b[0m\\x07, PID %d"},
        ReasonCase{"PermissionDeniedToAllButTheOwner", Cause::NotThisUsers,
            "permission denied: only the owner of the device may open it (Permission denied)"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// A copy of tavrin-cli in a folder of its own named in Cyrillic letters (so
// that the program must find its folder and its ports/ in the file system's
// encoding, under Wine through the wide API), with settings.ini beside it,
// and its ports COMn as links in ports/ beside it (under Wine, in the folder
// that Wine's COM ports lead to).
class CliInstallTest : public ::testing::Test {
protected:
    // The executable copy and its ports folder; under Wine the ports are the links in Wine's
    // shared folder, outside the temporary folder.
    void SetUp() override
    {
        home_ = dir_.Path() / fs::path(u8"Программа");
        fs::create_directories(home_);
        executable_ = home_ / fs::path(kCliPath).filename();
        fs::copy_file(kCliPath, executable_);
        portsDir_ = kWinePortsDir.empty() ? home_ / "ports" : fs::path(kWinePortsDir);
        fs::create_directories(portsDir_);
    }

    // The devices are stopped first; the links are then removed one by one, because under Wine the
    // ports folder is shared and is not removed with the temporary folder, and removing a link
    // that was never made does nothing.
    void TearDown() override
    {
        devices_.clear();
        for (int number = 1; number <= 4; ++number)
            fs::remove(Alias(number));
        for (int number : kWineMorePorts)
            fs::remove(Alias(number));
    }

    fs::path Alias(int number) const { return portsDir_ / ("COM" + std::to_string(number)); }

    // COMn as a link to nothing: that port cannot be opened.
    void AliasToNothing(int number) { fs::create_symlink(dir_ / "nothing", Alias(number)); }

    // A device whose terminal ports/COMn names.
    sim::SimulatedDevice& DeviceOn(
        int number, const sim::Faults& faults = {}, std::function<void(const std::string&)> log = {})
    {
        // The device's terminal is linked as COMn in the ports folder, so the program reaches it
        // by that name.
        sim::Options options;
        options.linkPath = Alias(number).string();
        options.faults = faults;
        options.log = std::move(log);
        devices_.push_back(std::make_unique<sim::SimulatedDevice>(options));
        devices_.back()->Start();
        // The reference stays valid while the fixture lives: devices_ owns each device through a
        // unique_ptr, so the vector's growth moves only the pointers.
        return *devices_.back();
    }

    TempDir dir_;
    fs::path home_;
    fs::path executable_;
    fs::path portsDir_;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices_;
};

TEST_F(CliInstallTest, ThePortDefaultsToThePortNameOfSettingsIniBesideTheProgram)
{
    // COM1 leads nowhere and the device waits on COM2, so only the settings file can make the read
    // succeed.
    AliasToNothing(1);
    DeviceOn(2).SetImage(MakeArray(UnlikeDefaults()));
    const std::string out = (dir_ / "out.bin").string();

    const CliResult withoutSettings = RunCli({"read", out}, executable_);
    EXPECT_EQ(withoutSettings.exitCode, 1);
    // Wine opens a COM port whose link leads nowhere, and then its settings are refused.
    ExpectOpenFailure(withoutSettings.err, "COM1", kWinePortsDir.empty() ? "no such port" : "line settings refused");

    // settings.ini beside the copied executable names COM2 as the port.
    std::ofstream(home_ / "settings.ini") << "[Programm Settings]\nPort Name=COM2\n";
    const CliResult withSettings = RunCli({"read", out}, executable_);
    EXPECT_EQ(withSettings.exitCode, 0) << withSettings.err;
    EXPECT_EQ(ReadImage(out), MakeArray(UnlikeDefaults()));
}

// A port name with Cyrillic letters, from settings.ini (Windows-1251) or typed
// after --port (UTF-8), is named in the terminal's UTF-8 as the window names it.
TEST_F(CliInstallTest, ACyrillicPortNameIsNamedInTheTerminalsEncoding)
{
    const std::string out = (dir_ / "out.bin").string();

    // The settings file holds the name as raw bytes; the message must name the port as the UTF-8
    // text that the next line types.
    std::ofstream(home_ / "settings.ini") << "[Programm Settings]\nPort Name=/nonexistent/\xCF\xEE\xF0\xF2\n";
    const CliResult fromSettings = RunCli({"read", out}, executable_);
    EXPECT_EQ(fromSettings.exitCode, 1);
    ExpectOpenFailure(fromSettings.err, "/nonexistent/Порт", "no such port");

    const CliResult typed = RunCli({"read", "--port", "/nonexistent/Порт", out}, executable_);
    EXPECT_EQ(typed.exitCode, 1);
    ExpectOpenFailure(typed.err, "/nonexistent/Порт", "no such port");
}

TEST_F(CliInstallTest, FindPrintsTheSearchLogAndThePortWhereTheDeviceAnswered)
{
    // COM1 cannot be opened, COM2 opens but stays silent, COM3 answers, and COM4 counts every log
    // line it writes.
    AliasToNothing(1);
    sim::Faults silent;
    silent.silent = true;
    DeviceOn(2, silent);
    DeviceOn(3);
    // A shared counter, because the callback is copied into the device, which the fixture owns.
    auto fourthServed = std::make_shared<std::atomic<int>>(0);
    DeviceOn(4, {}, [fourthServed](const std::string&) { ++*fourthServed; });

    const CliResult result = RunCli({"find"}, executable_);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
        "-Открытие порта: COM1\n>Не удаётся открыть порт\n"
        "-Открытие порта: COM2\n>Порт открыт\n--Идентификация устройства...\n>>Fail\n"
        "-Открытие порта: COM3\n>Порт открыт\n--Идентификация устройства...\n>>OK\n"
        "Port: COM3\n");
    EXPECT_EQ(result.err, "");
    // The search stops at the first port that answers, so COM4 never logged anything.
    EXPECT_EQ(*fourthServed, 0) << "port 4 is not probed once the device answered on port 3";
}

// A device on a port of any name beside the program is searched after COM1..COM4.
TEST_F(CliInstallTest, FindProbesTheDevicesFoundAfterTheFourPorts)
{
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows has no ports/ folder: its own ports beyond COM1..COM4 are searched instead";
    // All four COM ports lead nowhere, so only the entry named "adapter" can answer.
    for (int number = 1; number <= 4; ++number)
        AliasToNothing(number);
    sim::Options options;
    options.linkPath = (portsDir_ / "adapter").string();
    devices_.push_back(std::make_unique<sim::SimulatedDevice>(options));
    devices_.back()->Start();

    const CliResult result = RunCli({"find"}, executable_);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (int number = 1; number <= 4; ++number)
        expected += "-Открытие порта: COM" + std::to_string(number) + "\n>Не удаётся открыть порт\n";
    // The fifth port is named by its full path, in both the log and the final line.
    expected += "-Открытие порта: " + options.linkPath + "\n>Порт открыт\n--Идентификация устройства...\n>>OK\n" +
        "Port: " + options.linkPath + "\n";
    EXPECT_EQ(result.out, expected);
}

TEST_F(CliInstallTest, PortsListsEachEntryBesideTheProgramWithItsNode)
{
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows has its COMn ports and no ports folder to list";
    const sim::SimulatedDevice& device = DeviceOn(1);
    // A link that leads nowhere must still be listed.
    fs::create_symlink(dir_ / "nothing", portsDir_ / "bench");

    const CliResult result = RunCli({"ports"}, executable_);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Checks only the beginning of the output: COM1 comes first, with its terminal, then the
    // dangling entry.
    EXPECT_EQ(result.out.rfind("COM1: " + device.TerminalPath() + ", may open\n" + (portsDir_ / "bench").string() +
                      ": -, no such device\n",
                  0),
        0u)
        << result.out;
}

// --port all: a station lane on each port that "ports" lists at start.
TEST_F(CliInstallTest, AStationOnAllPortsServesEachPortThatPortsLists)
{
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows lists every COM port that Wine maps, beyond the test's own";
    const sim::SimulatedDevice& first = DeviceOn(1);
    const sim::SimulatedDevice& second = DeviceOn(3);
    const std::string file = (dir_ / "station.bin").string();
    WriteImage(file, MakeArray(UnlikeDefaults()));

    // With --repeat the station programs again and again; it is stopped once two successes have
    // been printed.
    CliProcess station(executable_.string(), {"program", file, "--repeat", "--port", "all"});
    ASSERT_TRUE(station.WaitForOutput("Данные успешно записаны!", 2, 20s));
    station.Signal(SIGINT);
    const CliResult result = station.Wait(10s);

    // Unlike an interrupted exchange, SIGINT between programmings ends the station with status 0
    // and a summary per port.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(first.Image(), MakeArray(UnlikeDefaults()));
    EXPECT_EQ(second.Image(), MakeArray(UnlikeDefaults()));
    for (const char* port : {"COM1", "COM3"})
        EXPECT_NE(result.out.find(std::string(port) + ": devices programmed: 1, failures: 0\n"), std::string::npos)
            << result.out;
}

// An entry that leads to no serial terminal is listed as such and never
// opened; a name is printed on its own line whatever characters it holds.
TEST_F(CliInstallTest, PortsTellsWhatIsNoSerialDeviceAndFindNeverOpensIt)
{
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows has its COMn ports and no ports folder to list";
    for (int number = 1; number <= 4; ++number)
        AliasToNothing(number);
    const fs::path fifo = portsDir_ / "fifo";
    // A fifo, a folder and a link to /dev/zero: none of them is a serial terminal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(portsDir_ / "folder");
    fs::create_symlink("/dev/zero", portsDir_ / "zero");
    sim::Options options;
    // A real device behind an entry whose name holds a newline; ports prints it as a backslash
    // followed by n, on its one line.
    options.linkPath = (portsDir_ / "line\nbreak").string();
    devices_.push_back(std::make_unique<sim::SimulatedDevice>(options));
    devices_.back()->Start();
    const std::string shownName = (portsDir_ / "line\\nbreak").string();

    const CliResult ports = RunCli({"ports"}, executable_);

    const std::vector<std::string> lines = Lines(ports.out);
    for (const std::string& expected : {fifo.string() + ": " + fifo.string() + ", not a serial device",
             (portsDir_ / "folder").string() + ": " + (portsDir_ / "folder").string() + ", not a serial device",
             (portsDir_ / "zero").string() + ": /dev/zero, not a serial device",
             shownName + ": " + devices_.back()->TerminalPath() + ", may open"})
        EXPECT_NE(std::ranges::find(lines, expected), lines.end()) << expected << "\n" << ports.out;

    const CliResult find = RunCli({"find"}, executable_);

    EXPECT_EQ(find.exitCode, 0) << find.err;
    // find never names the entries that ports reported as no serial device.
    for (const char* entry : {"fifo", "folder", "zero"})
        EXPECT_EQ(CountOf(find.out, (portsDir_ / entry).string()), 0) << find.out;
    EXPECT_TRUE(find.out.ends_with("Port: " + shownName + "\n")) << find.out;
}

// A copy of tavrin-cli in a folder of any name lists, opens and probes the
// entries of its ports/ by their paths in the file system's own encoding.
struct FolderCase {
    const char* name;
    const char* folder;
    const char* entry;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class CliFolderNameTest : public ::testing::TestWithParam<FolderCase> {
protected:
    TempDir dir_;
};

TEST_P(CliFolderNameTest, PortsReadAndFindTakeTheEntriesOfPortsBesideIt)
{
    if (!kWinePortsDir.empty())
        GTEST_SKIP() << "Windows has its COMn ports and no ports folder to list";
    // A fresh copy of the executable in a folder named by the row, with COM1 to COM4 leading
    // nowhere.
    const fs::path home = dir_ / GetParam().folder;
    fs::create_directories(home / "ports");
    const fs::path executable = home / fs::path(kCliPath).filename();
    fs::copy_file(kCliPath, executable);
    for (int number = 1; number <= 4; ++number)
        fs::create_symlink(dir_ / "nothing", home / "ports" / ("COM" + std::to_string(number)));
    sim::Options options;
    options.linkPath = (home / "ports" / GetParam().entry).string();
    sim::SimulatedDevice device(options);
    device.Start();
    // The entry's full path is the port's name in every command.
    const std::string& port = options.linkPath;

    const CliResult ports = RunCli({"ports"}, executable);
    // ports lists the entry with the terminal it leads to.
    EXPECT_NE(ports.out.find(port + ": " + device.TerminalPath() + ", may open\n"), std::string::npos) << ports.out;

    const CliResult read = RunCli({"read", "--port", port, (dir_ / "out.bin").string()}, executable);
    EXPECT_EQ(read.exitCode, 0) << read.err;

    const CliResult find = RunCli({"find"}, executable);
    // find reaches the entry after the four COM ports and reports it.
    EXPECT_TRUE(find.out.ends_with("Port: " + port + "\n")) << find.out;
}

INSTANTIATE_TEST_SUITE_P(Names, CliFolderNameTest,
    ::testing::Values(FolderCase{"LatinLettersBeyondWindows1251", "josé", "adapter"},
        FolderCase{"Cyrillic", "Программа", "адаптер"}, FolderCase{"Japanese", "x", "日本"}),
    [](const auto& info) { return std::string(info.param.name); });

// Installed where this user may not write (/usr/bin), the program keeps
// settings.ini and ports/ in $XDG_CONFIG_HOME/tavrin.
TEST_F(CliInstallTest, InAFolderThatCannotBeWrittenSettingsAndPortsAreInTheUsersConfigFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any folder";
    const fs::path config = dir_ / "xdg" / "tavrin";
    fs::create_directories(config / "ports");
    std::ofstream(config / "settings.ini") << "[Programm Settings]\nPort Name=COM2\n";
    sim::Options options;
    options.linkPath = (config / "ports" / "COM2").string();
    devices_.push_back(std::make_unique<sim::SimulatedDevice>(options));
    devices_.back()->Start();
    fs::permissions(dir_ / "ports", fs::perms::owner_write, fs::perm_options::remove);
    // The executable's folder loses its owner's write permission, so the program must turn to
    // XDG_CONFIG_HOME.
    fs::permissions(executable_.parent_path(), fs::perms::owner_write, fs::perm_options::remove);
    // The child process inherits the variable, which points to the folder holding settings.ini and
    // ports.
    setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);

    const CliResult result = RunCli({"read", (config / "out.bin").string()}, executable_);

    // Undone right after the run so that later tests and the temporary folder's removal are not
    // affected.
    unsetenv("XDG_CONFIG_HOME");
    fs::permissions(executable_.parent_path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(config / "out.bin"));
}

// The search's lines for a port that cannot be opened.
std::string NotOpened(int number)
{
    // The two lines of the search log for port COMn, e.g. "-Открытие порта: COM3" and its failure.
    return "-Открытие порта: COM" + std::to_string(number) + "\n>Не удаётся открыть порт\n";
}

// A folder that takes no new file, for root too (the immutable attribute),
// for as long as this lives; false where the file system or the user cannot.
class UnwritableFolder {
public:
    // The flag is set in the constructor; set_ records whether that worked.
    explicit UnwritableFolder(const fs::path& dir) : dir_(dir) { set_ = Immutable(true); }
    ~UnwritableFolder()
    {
        // Clears the flag only when it was set here, so the folder can be removed.
        if (set_)
            Immutable(false);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    explicit operator bool() const { return set_; }

private:
    // Reads the folder's inode flags, sets or clears the immutable flag, and writes them back;
    // false if the folder cannot be opened or either ioctl fails.
    bool Immutable(bool on) const
    {
        const int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    fs::path dir_;
    bool set_ = false;
};

// Installed where the user may not make files (Program Files), the Windows
// program keeps settings.ini in %APPDATA%\Tavrin, made when missing.
TEST_F(CliInstallTest, InAFolderThatCannotBeWrittenSettingsAreInAppDataTavrin)
{
    if (kWinePortsDir.empty())
        GTEST_SKIP() << "Linux keeps them in $XDG_CONFIG_HOME/tavrin, tested above";
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    // The roaming folder of this user inside the folder named by kCliLauncher's last element.
    const fs::path appData = fs::path(kCliLauncher.back()) / "drive_c/users" / user->pw_name / "AppData/Roaming/Tavrin";
    // Removed first, so the test can tell that the program made it.
    fs::remove_all(appData);
    AliasToNothing(1);
    DeviceOn(2).SetImage(MakeArray(UnlikeDefaults()));
    const UnwritableFolder unwritable(home_);
    // Some file systems or users cannot set the immutable flag; the test then has nothing to
    // prove.
    if (!unwritable)
        GTEST_SKIP() << "this file system or user cannot keep root from writing a folder";
    const fs::path out = dir_ / "out.bin";

    const CliResult withoutSettings = RunCli({"read", out.string()}, executable_);
    // The read fails, since COM1 leads nowhere, but the program has made its settings folder by
    // then.
    EXPECT_EQ(withoutSettings.exitCode, 1);
    EXPECT_TRUE(fs::is_directory(appData));

    // The settings written in that folder choose COM2, where the device waits.
    std::ofstream(appData / "settings.ini") << "[Programm Settings]\nPort Name=COM2\n";
    const CliResult withSettings = RunCli({"read", out.string()}, executable_);
    EXPECT_EQ(withSettings.exitCode, 0) << withSettings.err;
    EXPECT_EQ(ReadImage(out), MakeArray(UnlikeDefaults()));
    // Removed again, because the folder lies outside the temporary folder.
    fs::remove_all(appData);
}

TEST_F(CliInstallTest, FindWithoutADeviceLogsAllFourPortsAndExitsWith1)
{
    for (int number = 1; number <= 4; ++number)
        AliasToNothing(number);

    const CliResult result = RunCli({"find"}, executable_);

    EXPECT_EQ(result.exitCode, 1);
    std::string expected;
    for (int number = 1; number <= 4; ++number)
        expected += NotOpened(number);
    if (kWinePortsDir.empty()) {
        EXPECT_EQ(result.out, expected);
        return;
    }
    // Windows' other ports follow, those that Wine found on this machine too.
    EXPECT_EQ(result.out.rfind(expected, 0), 0u) << result.out;
    for (int number : kWineMorePorts)
        EXPECT_NE(result.out.find(NotOpened(number)), std::string::npos) << result.out;
}

// Under Wine, a device on a port that Windows lists beyond COM1..COM4 (COM7,
// COM12: in the device namespace only) is listed, found and read.
class CliMorePortsTest : public CliInstallTest, public ::testing::WithParamInterface<int> { };

TEST_P(CliMorePortsTest, ADeviceOnAPortBeyondTheFourIsListedFoundAndRead)
{
    if (kWinePortsDir.empty())
        GTEST_SKIP() << "Linux names its devices by path, tested above";
    const std::string port = "COM" + std::to_string(GetParam());
    for (int number = 1; number <= 4; ++number)
        AliasToNothing(number);
    // Every extra port but the one under test leads nowhere too, so only one port can answer.
    for (int number : kWineMorePorts)
        if (number != GetParam())
            AliasToNothing(number);
    DeviceOn(GetParam()).SetImage(MakeArray(UnlikeDefaults()));

    const CliResult ports = RunCli({"ports"}, executable_);
    EXPECT_EQ(ports.exitCode, 0) << ports.err;
    std::vector<int> listed;
    for (const std::string& line : Lines(ports.out)) {
        // Skips "COM", e.g. "COM12: …" gives 12.
        const int number = std::stoi(line.substr(3));
        listed.push_back(number);
        // Each port is listed with its device-namespace path.
        EXPECT_EQ(line, "COM" + std::to_string(number) + ": \\\\.\\COM" + std::to_string(number));
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << ports.out;
    // Each of the six ports is listed exactly once, and the list is in ascending order.
    for (int number : {1, 2, 3, 4, kWineMorePorts[0], kWineMorePorts[1]})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), number), 1) << ports.out;

    const CliResult find = RunCli({"find"}, executable_);
    EXPECT_EQ(find.exitCode, 0) << find.err;
    EXPECT_EQ(find.out.rfind(NotOpened(1) + NotOpened(2) + NotOpened(3) + NotOpened(4), 0), 0u) << find.out;
    const std::string found =
        "-Открытие порта: " + port + "\n>Порт открыт\n--Идентификация устройства...\n>>OK\nPort: " + port + "\n";
    ASSERT_GE(find.out.size(), found.size());
    // The log ends with the port under test opening, identifying the device and being reported.
    EXPECT_EQ(find.out.substr(find.out.size() - found.size()), found) << find.out;

    const fs::path out = dir_ / "out.bin";
    // The same name then works for read and brings the device's image.
    const CliResult read = RunCli({"read", "--port", port, out.string()}, executable_);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(ReadImage(out), MakeArray(UnlikeDefaults()));
}

INSTANTIATE_TEST_SUITE_P(Wine, CliMorePortsTest, ::testing::ValuesIn(kWineMorePorts),
    [](const ::testing::TestParamInfo<int>& info) { return "COM" + std::to_string(info.param); });

}  // namespace
}  // namespace tavrin::test
