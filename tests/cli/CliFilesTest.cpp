// tavrin-cli's file commands (show, encode, decode), its file failures, its
// usage errors and its help, through the real executable.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliProcess.h"
#include "ConfigFile.h"
#include "ConfigImage.h"
#include "SettingsFile.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class CliFilesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
};

TEST_F(CliFilesTest, ShowPrintsTheSettingsLinesOfADefaultImage)
{
    SaveConfigFile(Path("defaults.bin"), DefaultConfig());

    const CliResult result = RunCli({"show", Path("defaults.bin")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 63u);
    const std::vector<std::string> head = {"[Fields]", "N_1=800", "use_N1=0", "N_2=800", "use_N2=0", "N_3=800",
        "use_N3=1", "call_long=60", "start_delay=0", "allowed numbers=0", "start init=1", "channel_1 level=0",
        "channel_1 ch_time=10"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    EXPECT_EQ(lines[17], "channel_1 message=input: 1");
    EXPECT_EQ(lines.back(), "channel_4 long_n2=0");
}

TEST_F(CliFilesTest, ShowJsonPrintsTheDefaultRecordByFieldName)
{
    SaveConfigFile(Path("defaults.bin"), DefaultConfig());

    const CliResult result = RunCli({"show", "--json", Path("defaults.bin")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string channels;
    for (int k = 1; k <= 4; ++k) {
        channels += std::string(k == 1 ? "" : ",\n") +
            "    {\n"
            "      \"level\": false,\n"
            "      \"ch_time\": 10,\n"
            "      \"send_delay\": 0,\n"
            "      \"rest_time\": 0,\n"
            "      \"use_call\": true,\n"
            "      \"use_sms\": false,\n"
            "      \"message\": \"input: " +
            std::to_string(k) +
            "\",\n"
            "      \"use_n1\": true,\n"
            "      \"del_n1\": 0,\n"
            "      \"long_n1\": 15,\n"
            "      \"use_n2\": false,\n"
            "      \"del_n2\": 0,\n"
            "      \"long_n2\": 0\n"
            "    }";
    }
    EXPECT_EQ(result.out,
        "{\n"
        "  \"N_1\": \"800\",\n"
        "  \"use_N1\": false,\n"
        "  \"N_2\": \"800\",\n"
        "  \"use_N2\": false,\n"
        "  \"N_3\": \"800\",\n"
        "  \"use_N3\": true,\n"
        "  \"call_long\": 60,\n"
        "  \"start_delay\": 0,\n"
        "  \"allowed_numbers\": false,\n"
        "  \"start_init\": true,\n"
        "  \"channels\": [\n" +
            channels +
            "\n  ]\n"
            "}\n");
}

// Texts are Windows-1251 in the files and UTF-8 on the terminal; JSON escapes
// quotes, backslashes and control characters.
TEST_F(CliFilesTest, ShowPrintsTextsInUtf8AndEscapesThemInJson)
{
    // "Тревога" in Windows-1251, with a quote, a backslash and a tab.
    const std::string message = "\xD2\xF0\xE5\xE2\xEE\xE3\xE0 \"a\\b\"\tc";
    std::ofstream(Path("settings.ini"), std::ios::binary) << "[Fields]\nchannel_2 message=" << message << "\n";

    const CliResult lines = RunCli({"show", Path("settings.ini")});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_NE(lines.out.find("\nchannel_2 message=Тревога \"a\\b\"\tc\n"), std::string::npos) << lines.out;

    const CliResult json = RunCli({"show", Path("settings.ini"), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"message\": \"Тревога \\\"a\\\\b\\\"\\tc\""), std::string::npos) << json.out;
}

// Encoding a settings file and decoding the image gives back its values within
// the image's round-trip rule (here: a ch_time of 15 comes back as 10, a number
// loses its brackets).
TEST_F(CliFilesTest, EncodeThenDecodeGivesBackTheSettingsValues)
{
    std::ofstream(Path("in.ini"), std::ios::binary)
        << "[Programm Settings]\nPort Name=COM4\n[Fields]\nN_1=(916) 123-45-67\nuse_N1=1\nN_3=\ncall_long=200\n"
           "start_delay=7\nallowed numbers=1\nstart init=0\nchannel_1 level=1\nchannel_1 ch_time=15\n"
           "channel_2 rest_time=2550\nchannel_3 message=\xCF\xEE\xE6\xE0\xF0\nchannel_4 del_n2=9\n"
           "channel_4 long_n2=255\nchannel_4 use_sms=1\n";
    std::string port;
    DeviceConfig original;
    LoadSettings(Path("in.ini"), port, original);
    DeviceConfig expected = original;
    expected.N_1 = "9161234567";
    expected.channel(1).ch_time = 10;

    const CliResult encoded = RunCli({"encode", Path("in.ini"), Path("out.bin")});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_EQ(ReadBytes(Path("out.bin")).size(), kImageSize);
    const ConfigImage image = ReadImageFile(Path("out.bin"));
    EXPECT_EQ(image, MakeArray(original));

    const CliResult decoded = RunCli({"decode", Path("out.bin"), Path("new.ini")});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "");
    std::string newPort;
    DeviceConfig roundTrip;
    LoadSettings(Path("new.ini"), newPort, roundTrip);
    EXPECT_EQ(roundTrip, expected);
    EXPECT_EQ(newPort, "COM1") << "a new settings file gets the default port";
}

// A save through a symbolic link writes the file it leads to and keeps the
// link; a file without write permission is refused, for root too, and kept.
// Under Wine these are the Linux links and permissions that Windows programs see.
TEST_F(CliFilesTest, EncodeWritesThroughALinkAndRefusesAReadOnlyFile)
{
    SaveSettings(Path("in.ini"), "COM1", UnlikeDefaults());
    fs::create_directory(dir_ / "real");
    WriteBytes(Path("real/device.bin"), "old");
    fs::create_symlink("real/device.bin", dir_ / "link.bin");

    const CliResult throughLink = RunCli({"encode", Path("in.ini"), Path("link.bin")});
    EXPECT_EQ(throughLink.exitCode, 0) << throughLink.err;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.bin"));
    EXPECT_EQ(ReadImageFile(Path("real/device.bin")), MakeArray(UnlikeDefaults()));

    WriteBytes(Path("kept.bin"), "precious");
    fs::permissions(dir_ / "kept.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const CliResult readOnly = RunCli({"encode", Path("in.ini"), Path("kept.bin")});
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_NE(readOnly.err.find("access denied"), std::string::npos) << readOnly.err;
    EXPECT_EQ(ReadBytes(Path("kept.bin")), "precious");
}

// A path longer than Windows' old limit of 260 characters (the Windows
// build declares itself long-path aware).
TEST_F(CliFilesTest, APathOver260CharactersIsWrittenAndRead)
{
    fs::path deep = dir_.Path();
    for (int level = 0; level < 6; ++level)
        deep /= std::string(50, static_cast<char>('a' + level));
    fs::create_directories(deep);
    const std::string file = (deep / "device.bin").string();
    ASSERT_GT(file.size(), 300u);
    SaveSettings(Path("in.ini"), "COM1", UnlikeDefaults());

    const CliResult encoded = RunCli({"encode", Path("in.ini"), file});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_EQ(ReadImageFile(file), MakeArray(UnlikeDefaults()));
    const CliResult shown = RunCli({"show", file});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
}

TEST_F(CliFilesTest, DecodeIntoAnExistingSettingsFileKeepsItsPortAndOtherContent)
{
    std::ofstream(Path("settings.ini"))
        << "[Programm Settings]\nPort Name=COM7\n[Mine]\nkept=yes\n[Fields]\ncall_long=5\n";
    DeviceConfig config = DefaultConfig();
    config.call_long = 90;
    SaveConfigFile(Path("in.bin"), config);

    const CliResult result = RunCli({"decode", Path("in.bin"), Path("settings.ini")});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string port;
    DeviceConfig loaded;
    LoadSettings(Path("settings.ini"), port, loaded);
    EXPECT_EQ(port, "COM7");
    EXPECT_EQ(loaded, config);
    EXPECT_NE(ReadBytes(Path("settings.ini")).find("[Mine]\nkept=yes\n"), std::string::npos);
}

// What show prints is a settings file (UTF-8) that encodes to the same image,
// whatever bytes the texts hold but a line feed or a carriage return.
struct ShownTextCase {
    const char* name;
    const char* message;  // channel 3's message, in Windows-1251
};

void PrintTo(const ShownTextCase& row, std::ostream* out) { *out << row.name; }

class CliShownTextTest : public CliFilesTest, public ::testing::WithParamInterface<ShownTextCase> { };

TEST_P(CliShownTextTest, ShowPrintsASettingsFileThatLoadsBackToTheSameRecord)
{
    DeviceConfig config = UnlikeDefaults();
    config.channel(3).message = GetParam().message;
    config.N_2 = "+79161234567";
    SaveConfigFile(Path("in.bin"), config);

    const CliResult shown = RunCli({"show", Path("in.bin")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    std::ofstream(Path("shown.ini"), std::ios::binary) << shown.out;
    const CliResult encoded = RunCli({"encode", Path("shown.ini"), Path("out.bin")});

    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_EQ(ReadBytes(Path("out.bin")), ReadBytes(Path("in.bin"))) << shown.out;
}

const ShownTextCase kShownTexts[] = {
    {"Cyrillic", "\xD2\xF0\xE5\xE2\xEE\xE3\xE0"},  // "Тревога"
    {"ByteWithoutALetter", "a\x98z"},
    {"SpacesAtBothEnds", "  alarm  "},
    {"TabAndVerticalTab", "\talarm\v"},
    {"FormFeedAlone", "\f"},
    {"Quoted", "\"alarm\""},
    {"SingleQuoted", "'a'"},
    {"QuoteAtOneEnd", "\"alarm"},
    {"OnlyAQuote", "\""},
};

INSTANTIATE_TEST_SUITE_P(Texts, CliShownTextTest, ::testing::ValuesIn(kShownTexts),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFilesTest, SwappedOperandsLeaveTheSettingsFileAsItWas)
{
    SaveConfigFile(Path("dev.bin"), DefaultConfig());
    SaveSettings(Path("mine.ini"), "COM2", UnlikeDefaults());
    const std::string settings = ReadBytes(Path("mine.ini"));
    const std::string image = ReadBytes(Path("dev.bin"));

    EXPECT_EQ(RunCli({"encode", Path("dev.bin"), Path("mine.ini")}).exitCode, 2);
    EXPECT_EQ(RunCli({"decode", Path("mine.ini"), Path("dev.bin")}).exitCode, 2);

    EXPECT_EQ(ReadBytes(Path("mine.ini")), settings);
    EXPECT_EQ(ReadBytes(Path("dev.bin")), image);
}

// A file that cannot be read ends the command with exit status 1 and a message
// that names the file.
struct FileFailureCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the failing file's path
    const char* file;  // inside the test's folder
    const char* condition = nullptr;  // the end of the message on POSIX, where it matters
    bool posixOnly = false;  // pipes and folders as files to write: no Windows case
};

// Rows print as their names in test listings.
void PrintTo(const FileFailureCase& row, std::ostream* out) { *out << row.name; }

const FileFailureCase kFileFailureCases[] = {
    {"ShowMissingBin", {"show", "@"}, "missing.bin"},
    {"ShowMissingIni", {"show", "--json", "@"}, "missing.ini"},
    {"ShowShortBin", {"show", "@"}, "short.bin"},
    {"ProgramShortBin", {"program", "--port", "/dev/null", "@"}, "short.bin"},
    {"ProgramMissingIni", {"program", "--port", "/dev/null", "@"}, "missing.INI"},
    {"CompareMissingBin", {"compare", "--port", "/dev/null", "@"}, "missing.bin"},
    {"EncodeMissingIni", {"encode", "@", "out.bin"}, "missing.ini"},
    {"DecodeShortBin", {"decode", "@", "out.ini"}, "short.bin"},
    {"EncodeIntoMissingFolder", {"encode", "good.ini", "@"}, "no-such-folder/out.bin"},
    {"DecodeIntoMissingFolder", {"decode", "good.bin", "@"}, "no-such-folder/out.ini"},
    // A settings file must be a file: neither a folder nor a pipe, which must not hold the command up.
    {"ShowFolderIni", {"show", "@"}, "folder.ini", "not a regular file"},
    // A settings file named on the command line is read whole, or refused.
    {"EncodeIniWithoutFields", {"encode", "@", "out.bin"}, "no-fields.ini", "no [Fields] section"},
    {"ShowIniOverOneMebibyte", {"show", "@"}, "huge.ini", "file too large"},
    {"ProgramIniWithAnEmoji", {"program", "--port", "/dev/null", "@"}, "emoji.ini",
        "\"channel_1 message\" holds a character that Windows-1251 lacks"},
    {"ShowPipeIni", {"show", "@"}, "pipe.ini", "not a regular file"},
    {"ShowPipeBin", {"show", "@"}, "pipe.bin", "not a regular file"},
    // Every writer takes the same targets: a regular file, or a name that is free.
    {"EncodeOntoAPipe", {"encode", "good.ini", "@"}, "pipe.bin", "not a regular file", true},
    {"DecodeOntoAPipe", {"decode", "good.bin", "@"}, "pipe.ini", "not a regular file", true},
    {"EncodeOntoAFolder", {"encode", "good.ini", "@"}, "folder.bin", "not a regular file", true},
};

class CliFileFailureTest : public CliFilesTest, public ::testing::WithParamInterface<FileFailureCase> { };

TEST_P(CliFileFailureTest, NamesTheFileAndExitsWith1)
{
    if (GetParam().posixOnly && !kCliLauncher.empty())
        GTEST_SKIP() << "no pipe or folder stands where Windows writes a file";
    std::ofstream(Path("short.bin"), std::ios::binary) << std::string(127, '\0');
    std::ofstream(Path("good.ini")) << "[Fields]\n";
    std::ofstream(Path("no-fields.ini")) << "N_1=5\n[Programm Settings]\nPort Name=COM2\n";
    std::ofstream(Path("huge.ini")) << "[Fields]\n" << std::string(1 << 20, '\n');
    std::ofstream(Path("emoji.ini")) << "[Fields]\nchannel_1 message=Тревога 🔔\n";
    SaveConfigFile(Path("good.bin"), DefaultConfig());
    fs::create_directory(Path("folder.ini"));
    fs::create_directory(Path("folder.bin"));
    ASSERT_EQ(mkfifo(Path("pipe.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("pipe.bin").c_str(), 0600), 0);
    const std::string failing = Path(GetParam().file);
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "@" ? failing : arg.find('.') != std::string::npos ? Path(arg) : arg);

    const CliResult result = RunCli(args);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(failing), std::string::npos) << result.err;
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    if (GetParam().condition && kCliLauncher.empty()) {
        EXPECT_EQ(result.err, failing + ": " + GetParam().condition + "\n");
    }
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(Path("out.bin")) || fs::exists(Path("out.ini")));
}

INSTANTIATE_TEST_SUITE_P(Files, CliFileFailureTest, ::testing::ValuesIn(kFileFailureCases),
    [](const auto& info) { return std::string(info.param.name); });

// A command line that does not fit ends with one usage line and exit status 2.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* usage;  // the usage line's synopsis
};

// Rows print as their names in test listings.
void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }

const UsageCase kUsageCases[] = {
    {"NoCommand", {}, "tavrin-cli COMMAND"},
    {"UnknownCommand", {"erase"}, "tavrin-cli COMMAND"},
    {"MissingOperand", {"read"}, "tavrin-cli read [--port NAME] [--trace] [--no-journal] OUT.bin"},
    {"TooManyOperands", {"show", "a.bin", "b.bin"}, "tavrin-cli show [--json] IN"},
    {"UnknownOption", {"compare", "--fast", "a.bin"}, "tavrin-cli compare [--port NAME] [--trace] [--no-journal] IN"},
    {"PortWithoutName", {"program", "a.bin", "--port"},
        "tavrin-cli program [--port NAME] [--repeat] [--trace] [--no-journal] IN"},
    {"JsonOnRead", {"read", "--json", "a.bin"}, "tavrin-cli read [--port NAME] [--trace] [--no-journal] OUT.bin"},
    {"RepeatOnCompare", {"compare", "--repeat", "a.bin"},
        "tavrin-cli compare [--port NAME] [--trace] [--no-journal] IN"},
    {"PortOnShow", {"show", "--port", "COM1", "a.bin"}, "tavrin-cli show [--json] IN"},
    {"OperandOnFind", {"find", "COM1"}, "tavrin-cli find [--trace]"},
    {"TraceOnPorts", {"ports", "--trace"}, "tavrin-cli ports"},
    {"ValueOnJson", {"show", "--json=yes", "a.bin"}, "tavrin-cli show [--json] IN"},
    // Swapped operands would overwrite a file of the other kind.
    {"ReadIntoASettingsFile", {"read", "--port", "COM2", "mine.ini"}, "tavrin-cli read [--port NAME] [--trace] [--no-journal] OUT.bin"},
    {"EncodeIntoASettingsFile", {"encode", "dev.bin", "mine.INI"}, "tavrin-cli encode SETTINGS.ini OUT.bin"},
    {"DecodeIntoABinFile", {"decode", "dev.bin", "mine.bin"}, "tavrin-cli decode IN.bin OUT.ini"},
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> { };

TEST_P(CliUsageTest, PrintsOneUsageLineAndExitsWith2)
{
    const CliResult result = RunCli(GetParam().args);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(std::string("usage: ") + GetParam().usage), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Usage, CliUsageTest, ::testing::ValuesIn(kUsageCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelpTest, TheProgramsHelpListsEveryCommand)
{
    const CliResult result = RunCli({"--help"});

    EXPECT_EQ(result.exitCode, 0);
    for (const char* synopsis : {"tavrin-cli read [--port NAME] [--trace] [--no-journal] OUT.bin",
             "tavrin-cli program [--port NAME] [--repeat] [--trace] [--no-journal] IN",
             "tavrin-cli compare [--port NAME] [--trace] [--no-journal] IN", "tavrin-cli find [--trace]",
             "tavrin-cli ports", "tavrin-cli show [--json] IN", "tavrin-cli journal [--show N] [--json]",
             "tavrin-cli encode SETTINGS.ini OUT.bin", "tavrin-cli decode IN.bin OUT.ini"})
        EXPECT_NE(result.out.find(synopsis), std::string::npos) << synopsis;
    // The port names are this system's: no device paths or ports/ folder on Windows.
    const bool windows = !kCliLauncher.empty();
    EXPECT_EQ(result.out.find("/dev/ttyS") == std::string::npos, windows) << result.out;
    EXPECT_EQ(result.out.find("ports/") == std::string::npos, windows) << result.out;
}

TEST(CliHelpTest, EachCommandHasItsOwnHelp)
{
    for (const char* command : {"read", "program", "compare", "find", "ports", "show", "journal", "encode", "decode"}) {
        const CliResult result = RunCli({command, "--help"});
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_EQ(result.out.rfind(std::string("usage: tavrin-cli ") + command, 0), 0u) << result.out;
        EXPECT_GT(Lines(result.out).size(), 1u) << command;
        EXPECT_EQ(result.err, "") << command;
    }
    // What "ports" lists is this system's: COM ports on Windows, device nodes elsewhere.
    const CliResult ports = RunCli({"ports", "--help"});
    const bool windows = !kCliLauncher.empty();
    EXPECT_EQ(ports.out.find("/dev/") == std::string::npos, windows) << ports.out;
    EXPECT_EQ(ports.out.find("COM number") != std::string::npos, windows) << ports.out;
}

}  // namespace
}  // namespace tavrin::test
