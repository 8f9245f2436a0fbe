// Where tavrin-cli's output goes: each command's standard output into a file
// that takes no byte, and each stream onto a terminal, where a Windows
// console must be handed UTF-16 to show Russian as Russian.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "SimulatedDevice.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// A copy of tavrin-cli in a folder of its own, with the device on its COM1
// and one read of it in its journal.
class CliOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home_);
        fs::copy_file(kCliPath, executable_);
        DeviceConfig config = UnlikeDefaults();
        config.channel(3).message = "\xD2\xF0\xE5\xE2\xEE\xE3\xE0-3";  // "Тревога-3" in the record's Windows-1251
        SaveConfigFile(Record(), config);
        const fs::path portsDir = kWinePortsDir.empty() ? home_ / "ports" : fs::path(kWinePortsDir);
        fs::create_directories(portsDir);
        sim::Options options;
        options.linkPath = (portsDir / "COM1").string();
        device_ = std::make_unique<sim::SimulatedDevice>(options);
        device_->Start();
        const CliResult read = Run({"read", "--port", "COM1", (dir_ / "read.bin").string()});
        ASSERT_EQ(read.exitCode, 0) << read.err;
    }

    void TearDown() override
    {
        device_.reset();
        if (!kWinePortsDir.empty())
            fs::remove(fs::path(kWinePortsDir) / "COM1");
    }

    std::string Record() const { return (dir_ / "third.bin").string(); }
    CliResult Run(const std::vector<std::string>& args) const { return RunCli(args, executable_.string()); }

    // The command's words with RECORD standing for the record's path.
    std::vector<std::string> Words(std::vector<std::string> args) const
    {
        for (std::string& arg : args)
            if (arg == "RECORD")
                arg = Record();
        return args;
    }

    TempDir dir_;
    fs::path home_ = dir_ / "home";
    fs::path executable_ = home_ / fs::path(kCliPath).filename();
    std::unique_ptr<sim::SimulatedDevice> device_;
};

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const OutputCase& outputCase, std::ostream* out) { *out << outputCase.name; }

const OutputCase kOutputCases[] = {
    {"Show", {"show", "RECORD"}},
    {"ShowJson", {"show", "--json", "RECORD"}},
    {"Journal", {"journal"}},
    {"JournalEntry", {"journal", "--show", "1"}},
    {"Ports", {"ports"}},
    {"Find", {"find"}},
    {"Help", {"--help"}},
    {"CommandHelp", {"read", "--help"}},
};

class CliFullOutputTest : public CliOutputTest, public ::testing::WithParamInterface<OutputCase> { };

// The same command succeeds into a file; into one that takes no byte it says
// why and fails, as a file that cannot be written does.
TEST_P(CliFullOutputTest, AFailedWriteToStandardOutputExitsWith1AndSaysWhy)
{
    const std::string printed = (dir_ / "printed.txt").string();
    const CliResult toFile = RunCliInto(printed, Words(GetParam().args), executable_.string());
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    ASSERT_NE(ReadBytes(printed), "");

    const CliResult toFullDisk = RunCliInto("/dev/full", Words(GetParam().args), executable_.string());
    EXPECT_EQ(toFullDisk.exitCode, 1);
    EXPECT_EQ(toFullDisk.err, "standard output: disk full\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, CliFullOutputTest, ::testing::ValuesIn(kOutputCases),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// The word for a POSIX shell, in single quotes.
std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a terminal shows of a command, run through script(1) with the shell's
// redirection after it. Under Wine, Wine's console stands between: it may
// draw each character between cursor sequences, and a space as a move to
// the right. The text is read without them: a move right as its spaces,
// every other sequence and the carriage returns dropped.
std::string OnTerminal(const std::vector<std::string>& command, const std::string& redirection)
{
    std::string line;
    for (const std::string& word : command)
        line += Quoted(word) + " ";
    line += redirection;
    FILE* script = popen(("TERM=xterm script -qec " + Quoted(line) + " /dev/null </dev/null").c_str(), "r");
    if (!script)
        return "script did not start";
    std::string shown;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, script)) > 0;)
        shown.append(buffer, got);
    pclose(script);
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown.compare(i, 2, "\x1b[") == 0) {
            const std::size_t start = i + 2;
            for (i = start; i < shown.size() && (shown[i] < 0x40 || shown[i] > 0x7e); ++i) { }
            if (i < shown.size() && shown[i] == 'C')
                text.append(i > start ? std::stoul(shown.substr(start, i - start)) : 1, ' ');
        } else if (shown.compare(i, 2, "\x1b]") == 0) {
            i = std::min(shown.find('\a', i), shown.size());
        } else if (shown[i] == '\x1b') {
            ++i;
        } else if (shown[i] != '\r') {
            text += shown[i];
        }
    }
    return text;
}

// Each stream alone on the terminal, the other one away: a Russian text
// reads as Russian there.
TEST_F(CliOutputTest, BothStreamsShowRussianOnATerminal)
{
    std::vector<std::string> command = kCliLauncher;
    command.push_back(executable_.string());

    std::vector<std::string> show = command;
    show.insert(show.end(), {"show", Record()});
    EXPECT_NE(OnTerminal(show, "2>/dev/null").find("channel_3 message=Тревога-3\n"), std::string::npos)
        << OnTerminal(show, "2>/dev/null");

    const std::string missing = (dir_ / "Нет такого.bin").string();
    std::vector<std::string> showMissing = command;
    showMissing.insert(showMissing.end(), {"show", missing});
    EXPECT_NE(OnTerminal(showMissing, ">/dev/null").find("Нет такого.bin: file not found\n"), std::string::npos)
        << OnTerminal(showMissing, ">/dev/null");
}

}  // namespace
}  // namespace tavrin::test
