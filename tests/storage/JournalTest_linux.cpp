// The journal where only Linux shows it: writes killed at random moments in
// real processes, whose temporary files the next entry removes, and nothing
// else; a journal folder that is a loop of links.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Journal.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin {
namespace {

using namespace test;
namespace fs = std::filesystem;

ConfigImage Image(int n)
{
    ConfigImage image = MakeArray(DefaultConfig());
    image[85] = static_cast<uint8_t>(n);
    image[86] = static_cast<uint8_t>(n >> 8);
    return image;
}

TEST(JournalKillTest, TheNextEntryRemovesTheTemporaryFilesOfKilledJournalWrites)
{
    TempDir folder;
    const fs::path dir = folder / "journal";
    pid_t killed = 0;
    for (int kill = 0; kill < 40; ++kill) {
        killed = fork();
        if (killed == 0) {
            Journal journal(Utf8(dir));
            for (int n = 0;; ++n)
                journal.Record(JournalOperation::Read, "COM3", Image(1000 * kill + n));
        }
        usleep(static_cast<useconds_t>(2000 + 500 * kill));
        ::kill(killed, SIGKILL);
        waitpid(killed, nullptr, 0);
    }
    // Beside what the killed writers left: a killed write's for sure, one of
    // an earlier version's entry, and files that are not theirs to remove.
    fs::create_directories(dir);
    const std::string dead = std::to_string(killed);
    const std::vector<std::string> others = {
        ".2026-12-15 09.06.19 #1 read COM3.bin.tmp1-0",  // a live writer's: init never ends
        ".settings.ini.tmp" + dead + "-0",  // no journal entry's
        ".notes.txt.tmp" + dead,
    };
    for (const std::string& name : others)
        WriteBytes(dir / name, "half");
    WriteBytes(dir / (".2026-12-15 09.06.19 #7 program COM3.bin.tmp" + dead + "-3"), "killed");
    WriteBytes(dir / (".2026-12-15 09.06.19-2 read COM3.bin.tmp" + dead + "-0"), "killed, earlier version");
    WriteBytes(folder / (".2026-12-15 09.06.19 #1 read COM3.bin.tmp" + dead + "-0"), "not in the journal");

    Journal journal(Utf8(dir));
    ASSERT_EQ(journal.Record(JournalOperation::Program, "COM3", Image(99999)), std::nullopt);

    std::vector<std::string> left = FileNames(dir);
    std::erase_if(left, [](const std::string& name) { return !name.starts_with('.'); });
    std::vector<std::string> expected = others;
    std::ranges::sort(expected);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(FileNames(dir).size() - left.size(), journal.Entries().size()) << "every other file is an entry";
    EXPECT_TRUE(fs::exists(folder / (".2026-12-15 09.06.19 #1 read COM3.bin.tmp" + dead + "-0")));
}

TEST(JournalLinkTest, AJournalFolderThatIsALoopOfLinksIsSaidAsSuch)
{
    TempDir folder;
    fs::create_symlink("journal", folder / "journal");
    Journal journal(Utf8(folder / "journal"));

    const std::optional<StorageError> failure = journal.Record(JournalOperation::Read, "COM3", Image(1));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->what(), Utf8(folder / "journal") + ": symbolic links loop");
}

}  // namespace
}  // namespace tavrin
