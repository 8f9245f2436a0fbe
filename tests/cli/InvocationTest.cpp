// The command line's parsing, without a process: options, operands and the
// usage errors, and how names given on it are taken.

#include <gtest/gtest.h>

#include "Invocation.h"
#include "PortNames.h"
#include "RecordSource.h"

namespace tavrin::cli {
namespace {

// Each row is one command line, the option mask it is parsed under, and either the usage error's
// exact text or the five fields the parse must give; when error is set, the other expected fields
// are ignored.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    // Bit mask of the options ParseInvocation may take; an option outside it is refused as
    // unknown, while -h and -- are taken even with a mask of 0.
    unsigned accepted;
    std::vector<std::string> operands;
    std::vector<std::string> ports;
    bool json;
    bool repeat;
    bool help;
    const char* error;  // the usage error's text, or nullptr when none
};

// Makes googletest print only the row's name in a failure, rather than the bytes of the whole
// struct.
void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

// Leaves out kShowOption and kNoJournalOption, so rows that use --show or --no-journal pass their
// own mask.
constexpr unsigned kAll = kPortOption | kJsonOption | kRepeatOption;

// The rows pin edge cases: "--port=" gives an empty port name while a bare "--port" at the end is
// an error, a duplicate option is checked only before "--", and several ports need --repeat, so in
// PortsOfAStation COM1 and COM2 are kept in the order given.
const ParseCase kParseCases[] = {
    {"OperandsOnly", {"a.bin", "b.ini"}, 0, {"a.bin", "b.ini"}, {}, false, false, false, nullptr},
    {"PortAsNextArgument", {"--port", "COM3", "a.bin"}, kAll, {"a.bin"}, {"COM3"}, false, false, false, nullptr},
    {"PortWithEquals", {"a.bin", "--port=COM12"}, kAll, {"a.bin"}, {"COM12"}, false, false, false, nullptr},
    {"PortEmptyWithEquals", {"--port=", "a.bin"}, kAll, {"a.bin"}, {""}, false, false, false, nullptr},
    {"FlagsAnywhere", {"--repeat", "a.bin", "--json"}, kAll, {"a.bin"}, {}, true, true, false, nullptr},
    {"ShortHelp", {"-h"}, 0, {}, {}, false, false, true, nullptr},
    {"DoubleDashEndsOptions", {"--", "--json", "-h"}, kAll, {"--json", "-h"}, {}, false, false, false, nullptr},
    {"SingleDashIsAnOperand", {"-"}, 0, {"-"}, {}, false, false, false, nullptr},
    {"OptionNotAccepted", {"--json", "a.bin"}, kPortOption, {}, {}, false, false, false, "unknown option --json"},
    {"UnknownOption", {"--fast"}, kAll, {}, {}, false, false, false, "unknown option --fast"},
    {"PortWithoutName", {"a.bin", "--port"}, kAll, {}, {}, false, false, false, "--port needs a port name"},
    {"FlagWithValue", {"--repeat=yes"}, kAll, {}, {}, false, false, false, "--repeat takes no value"},
    {"PortsOfAStation", {"a.bin", "--repeat", "--port", "COM1", "--port=COM2"}, kAll, {"a.bin"}, {"COM1", "COM2"},
        false, true, false, nullptr},
    {"PortTwiceWithoutRepeat", {"--port", "COM1", "a.bin", "--port", "COM2"}, kAll, {}, {}, false, false, false,
        "--port given twice (several ports need --repeat)"},
    {"SamePortTwice", {"--repeat", "--port", "COM1", "--port", "COM2", "--port", "COM1"}, kAll, {}, {}, false,
        false, false, "--port COM1 given twice"},
    {"AllPortsBesideAnother", {"--repeat", "--port", "COM1", "--port", "all"}, kAll, {}, {}, false, false, false,
        "--port all takes every port: no other --port beside it"},
    // An option given twice is refused, never the last one taken.
    {"ShowTwice", {"--show", "1", "--show", "2"}, kShowOption, {}, {}, false, false, false, "--show given twice"},
    {"SwitchTwice", {"--json", "--json"}, kAll, {}, {}, false, false, false, "--json given twice"},
    {"TwiceAfterDoubleDashIsAnOperand", {"--json", "--", "--json"}, kAll, {"--json"}, {}, true, false, false, nullptr},
};

class ParseInvocationTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseInvocationTest, TakesTheArgumentsApart)
{
    const ParseCase& row = GetParam();
    // The message is compared with EXPECT_STREQ, so any change to a usage error's wording must
    // change its row too.
    if (row.error) {
        try {
            ParseInvocation(row.args, row.accepted);
            // Reached only when ParseInvocation returns; an exception of another type escapes the
            // catch and fails the test as uncaught.
            ADD_FAILURE() << "no usage error";
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), row.error);
        }
        // A row with an error has no parsed fields to compare.
        return;
    }
    const Invocation invocation = ParseInvocation(row.args, row.accepted);
    // The vectors are compared element by element, so operands and ports must come out in
    // command-line order.
    EXPECT_EQ(invocation.operands, row.operands);
    EXPECT_EQ(invocation.ports, row.ports);
    EXPECT_EQ(invocation.json, row.json);
    EXPECT_EQ(invocation.repeat, row.repeat);
    EXPECT_EQ(invocation.help, row.help);
}

// Each instance takes its row's name, so a new row's name must stay letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Arguments, ParseInvocationTest, ::testing::ValuesIn(kParseCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalOptionsTest, NoJournalIsASwitchAndShowTakesAValue)
{
    // Both journal options sit outside kAll, so they get their own mask here.
    constexpr unsigned kJournal = kNoJournalOption | kShowOption;
    EXPECT_TRUE(ParseInvocation({"a.bin", "--no-journal"}, kJournal).noJournal);
    EXPECT_FALSE(ParseInvocation({"a.bin"}, kJournal).noJournal);
    EXPECT_EQ(ParseInvocation({"--show", "3"}, kJournal).show, "3");
    EXPECT_EQ(ParseInvocation({"--show=12"}, kJournal).show, "12");
    // Without --show the field stays empty as an optional, which is not the same as an empty
    // string.
    EXPECT_EQ(ParseInvocation({}, kJournal).show, std::nullopt);
    // The switch is refused when the mask does not hold it, even though the parse would know it.
    EXPECT_THROW(ParseInvocation({"--no-journal"}, kPortOption), UsageError);
    EXPECT_THROW(ParseInvocation({"--no-journal=1"}, kJournal), UsageError);
    try {
        // A bare --show at the end has no entry number to take and throws.
        ParseInvocation({"--show"}, kJournal);
        ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "--show needs an entry's number");
    }
}

TEST(CommandLineNamesTest, SettingsFilesAreKnownByTheirExtensionInAnyCase)
{
    // The extension is compared without regard to case, and a Cyrillic directory in the path does
    // not get in the way.
    EXPECT_TRUE(IsSettingsFileName("settings.ini"));
    EXPECT_TRUE(IsSettingsFileName("C:\\Станция\\STATION.INI"));
    EXPECT_TRUE(IsSettingsFileName(".Ini"));
    // A name needs the dot before ini, and only the final extension counts.
    EXPECT_FALSE(IsSettingsFileName("ini"));
    EXPECT_FALSE(IsSettingsFileName("settings.ini.bin"));
    EXPECT_FALSE(IsSettingsFileName("settings.in"));
}

// A typed name is the port that the messages name as typed; a name that
// Windows-1251 cannot hold stays as typed (on POSIX the path it is).
TEST(CommandLineNamesTest, APortNameTypedInUtf8IsTheNameTheMessagesShow)
{
    // Each name must come back unchanged after the trip to the port's form and back to UTF-8,
    // Cyrillic included.
    for (const std::string name : {"COM3", "/dev/Порт"})
        EXPECT_EQ(PortNameUtf8(PortNameFromTerminal(name)), name);
    EXPECT_EQ(PortNameFromTerminal("/tmp/josé/端口"), "/tmp/josé/端口");
}

}  // namespace
}  // namespace tavrin::cli
