// What every save (a .bin file, settings.ini) may replace and what it leaves
// behind: only regular files, links kept, read-only files refused, folders that
// take no new file written in place, and no temporary file of a killed save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "ConfigFile.h"
#include "FileIo.h"
#include "Journal.h"
#include "SettingsFile.h"
#include "StorageError.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Both writers of the program; each row runs through both.
struct Writer {
    const char* name;
    void (*save)(const std::string& path);
};

const Writer kWriters[] = {
    {"bin", [](const std::string& path) { SaveConfigFile(path, DefaultConfig()); }},
    {"settings", [](const std::string& path) { SaveSettings(path, "COM1", DefaultConfig()); }},
};

// The error text of a save, or "" when it succeeded.
std::string SaveError(const Writer& writer, const std::string& path)
{
    try {
        writer.save(path);
        return "";
    } catch (const StorageError& e) {
        return e.what();
    }
}

// What the writer makes of a file that held old, or of a new file.
std::string SavedBytes(const Writer& writer, const std::optional<std::string>& old = std::nullopt)
{
    TempDir elsewhere;
    const std::string path = (elsewhere / "fresh").string();
    if (old)
        WriteBytes(path, *old);
    writer.save(path);
    return ReadBytes(path);
}

mode_t FileType(const fs::path& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// ---- Targets: the name saved to, as the folder holds it before the save.

struct TargetCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;  // makes "target" (and what it leads to)
    bool refused;  // "not a regular file", nothing changed
    const char* writtenFile = "target";  // where an accepted save's bytes land
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class SaveTargetTest : public ::testing::TestWithParam<TargetCase> { };

TEST_P(SaveTargetTest, OnlyARegularFileOrANewOneIsWritten)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir folder;
        GetParam().arrange(folder);
        const std::string path = (folder / "target").string();
        const mode_t typeBefore = FileType(path);
        const std::vector<std::string> namesBefore = FileNames(folder.Path());

        const std::string error = SaveError(writer, path);

        if (typeBefore != 0) {
            EXPECT_EQ(FileType(path), typeBefore) << "the name keeps what it was: a link stays a link";
        }
        if (GetParam().refused) {
            EXPECT_EQ(error, path + ": not a regular file");
            EXPECT_EQ(FileNames(folder.Path()), namesBefore);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(ReadBytes(folder / GetParam().writtenFile), SavedBytes(writer));
        }
    }
}

void Link(const TempDir& folder, const std::string& name, const std::string& to)
{
    fs::create_symlink(to, folder / name);
}

const TargetCase kTargets[] = {
    {"Fifo", [](const TempDir& f) { ASSERT_EQ(mkfifo((f / "target").c_str(), 0600), 0); }, true},
    {"Folder", [](const TempDir& f) { fs::create_directory(f / "target"); }, true},
    {"DeviceNode",
        [](const TempDir& f) {
            if (mknod((f / "target").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                GTEST_SKIP() << "making a device node needs root";
        },
        true},
    {"SymlinkLoop",
        [](const TempDir& f) {
            Link(f, "target", "other");
            Link(f, "other", "target");
        },
        true},
    {"LinkToAFifo",
        [](const TempDir& f) {
            ASSERT_EQ(mkfifo((f / "pipe").c_str(), 0600), 0);
            Link(f, "target", (f / "pipe").string());
        },
        true},
    {"LinkToAFile",
        [](const TempDir& f) {
            WriteBytes(f / "real", "");
            Link(f, "target", "real");
        },
        false, "real"},
    {"ChainOfLinks",
        [](const TempDir& f) {
            fs::create_directory(f / "sub");
            WriteBytes(f / "sub/real", "");
            Link(f, "middle", "sub/real");
            Link(f, "target", (f / "middle").string());
        },
        false, "sub/real"},
    {"DanglingLinkMakesItsFile", [](const TempDir& f) { Link(f, "target", "made"); }, false, "made"},
    {"NewFile", [](const TempDir&) {}, false},
};

INSTANTIATE_TEST_SUITE_P(Targets, SaveTargetTest, ::testing::ValuesIn(kTargets),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Permissions.

TEST(SafeSaveTest, AReadOnlyFileIsRefusedForEveryoneRootIncluded)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir folder;
        const std::string path = (folder / "kept").string();
        WriteBytes(path, "precious");
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);

        EXPECT_EQ(SaveError(writer, path), path + ": access denied");
        EXPECT_EQ(ReadBytes(path), "precious");
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"kept"});
    }
}

// Runs action as a user who owns nothing here (root passes every folder's
// permissions, so a root test drops them in a child); its exit status.
int AsUnprivilegedUser(const std::function<int()>& action)
{
    if (geteuid() != 0)
        return action();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        _exit(action());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(SafeSaveTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir folder;
        const std::string path = (folder / "settings.ini").string();
        const std::string old = "; " + std::string(300, 'x') + "\n";  // longer than a .bin: cut to length
        WriteBytes(path, old);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);

        const int status = AsUnprivilegedUser([&] { return SaveError(writer, path).empty() ? 0 : 1; });

        chmod(folder.Path().c_str(), 0755);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadBytes(path), SavedBytes(writer, old));
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"settings.ini"});
    }
}

// A write in place on a full disk: the file keeps what it held, not the part
// of the new text that fitted.
TEST(SafeSaveTest, AFullDiskLeavesAFileWrittenInPlaceAsItWas)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    TempDir mountPoint;
    if (mount("tavrin-test", mountPoint.Path().c_str(), "tmpfs", 0, "size=64k,mode=755") != 0)
        GTEST_SKIP() << "no tmpfs to mount: " << std::strerror(errno);
    struct Unmount {
        const std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path().string()};
    const std::string path = (mountPoint / "s.ini").string();
    const std::string old(4086, 'o');
    WriteBytes(path, old);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    // The rest of the disk taken, page by page.
    {
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) { }
    }

    // The folder is root's: the file's owner can only write it in place.
    const int status = AsUnprivilegedUser([&] {
        try {
            ReplaceFile(path, std::string(5000, 'n'));
            return 0;
        } catch (const StorageError& e) {
            return e.what() == path + ": disk full" ? 1 : 2;
        }
    });

    EXPECT_EQ(status, 1) << "1: \"disk full\"";
    EXPECT_EQ(ReadBytes(path), old);
}

// ---- Links in a sticky folder that everyone may write (/tmp): followed only
// as the kernel follows them, so that nobody can plant one for another user's save.

enum class Who { Me, Nobody };

uid_t Uid(Who who) { return who == Who::Me ? geteuid() : 65534; }

// A sticky folder "shared" that everyone may write, in a fresh folder that also
// holds "victim", a folder that only root may write.
struct SharedFolder {
    explicit SharedFolder(Who owner)
    {
        fs::create_directories(victim);
        fs::create_directory(shared);
        EXPECT_EQ(chmod(shared.c_str(), 01777), 0);
        EXPECT_EQ(chown(shared.c_str(), Uid(owner), 0), 0);
    }

    // A link in the shared folder, owned by that user.
    void Plant(const std::string& name, const fs::path& to, Who owner) const
    {
        fs::create_symlink(to, shared / name);
        EXPECT_EQ(lchown((shared / name).c_str(), Uid(owner), 0), 0);
    }

    TempDir top;
    const fs::path shared = top / "shared";
    const fs::path victim = top / "victim";
};

struct SharedFolderLinkCase {
    const char* name;
    Who folderOwner;
    Who linkOwner;
    const char* linkTo;  // inside the victim folder: the file saved, or a folder above it
    const char* savedBelowLink;  // the rest of the path saved after the link, or ""
    bool targetExists;  // a file that only root may write, holding "precious"
    bool followed;
};

void PrintTo(const SharedFolderLinkCase& c, std::ostream* out) { *out << c.name; }

class SharedFolderLinkTest : public ::testing::TestWithParam<SharedFolderLinkCase> { };

TEST_P(SharedFolderLinkTest, IsFollowedOnlyAsTheKernelWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const SharedFolderLinkCase& row = GetParam();
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const SharedFolder folder(row.folderOwner);
        const fs::path linkTo = folder.victim / row.linkTo;
        const std::string victim = (*row.savedBelowLink ? linkTo / row.savedBelowLink : linkTo).string();
        fs::create_directories(fs::path(victim).parent_path());
        if (row.targetExists) {
            WriteBytes(victim, "precious");
            ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        }
        folder.Plant("plant", linkTo, row.linkOwner);
        const std::string link = (folder.shared / "plant").string();
        const std::string saved = *row.savedBelowLink ? link + "/" + row.savedBelowLink : link;
        const std::vector<std::string> victimFolderBefore = FileNames(fs::path(victim).parent_path());

        const std::string error = SaveError(writer, saved);

        if (row.followed) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(ReadBytes(victim), SavedBytes(writer, "precious"));
        } else {
            EXPECT_EQ(error, saved + ": access denied");
            EXPECT_EQ(FileNames(fs::path(victim).parent_path()), victimFolderBefore) << "nothing made or left there";
            if (row.targetExists) {
                EXPECT_EQ(ReadBytes(victim), "precious");
            }
        }
        EXPECT_EQ(FileType(link), S_IFLNK);
    }
}

// The link is the file saved, or a folder one or two levels above it.
const SharedFolderLinkCase kSharedFolderLinks[] = {
    {"AnotherUsersLinkToANewFile", Who::Me, Who::Nobody, "keep.txt", "", false, false},
    {"AnotherUsersLinkToARootOnlyFile", Who::Me, Who::Nobody, "keep.txt", "", true, false},
    {"MyOwnLink", Who::Nobody, Who::Me, "keep.txt", "", true, true},
    {"TheFolderOwnersLink", Who::Nobody, Who::Nobody, "keep.txt", "", true, true},
    {"AnotherUsersLinkToAFolderOfAFile", Who::Me, Who::Nobody, "secret", "keep.txt", true, false},
    {"AnotherUsersLinkToAFolderOfANewFile", Who::Me, Who::Nobody, "secret", "new.bin", false, false},
    {"AnotherUsersLinkTwoFoldersUp", Who::Me, Who::Nobody, "secret", "inner/keep.txt", true, false},
    {"MyOwnLinkToAFolder", Who::Nobody, Who::Me, "secret", "inner/keep.txt", true, true},
    {"TheFolderOwnersLinkToAFolder", Who::Nobody, Who::Nobody, "secret", "keep.txt", true, true},
};

INSTANTIATE_TEST_SUITE_P(Links, SharedFolderLinkTest, ::testing::ValuesIn(kSharedFolderLinks),
    [](const auto& info) { return std::string(info.param.name); });

// The journal lies beside settings.ini: in a shared sticky folder, another
// user may plant "journal" itself, or a folder above it, as a link.
struct PlantedJournalCase {
    const char* name;
    Who linkOwner;
    const char* journalBelowLink;  // the rest of the journal's path after the link
    bool followed;
};

void PrintTo(const PlantedJournalCase& c, std::ostream* out) { *out << c.name; }

class PlantedJournalTest : public ::testing::TestWithParam<PlantedJournalCase> { };

TEST_P(PlantedJournalTest, IsFollowedOnlyAsTheKernelWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const PlantedJournalCase& row = GetParam();
    const SharedFolder folder(Who::Me);
    folder.Plant("plant", folder.victim, row.linkOwner);
    Journal journal((folder.shared / "plant").string() + row.journalBelowLink);

    const std::optional<StorageError> failure =
        journal.Record(JournalOperation::Read, "COM1", MakeArray(DefaultConfig()));

    if (row.followed) {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(journal.Entries().size(), 1u);
    } else {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Condition(), FileCondition::AccessDenied) << failure->what();
        EXPECT_EQ(FileNames(folder.victim), std::vector<std::string>{}) << "no entry, no folder made there";
    }
}

const PlantedJournalCase kPlantedJournals[] = {
    {"AnotherUsersLinkAsTheJournal", Who::Nobody, "", false},
    {"AnotherUsersLinkAboveTheJournal", Who::Nobody, "/journal", false},
    {"MyOwnLinkAboveTheJournal", Who::Me, "/journal", true},
};

INSTANTIATE_TEST_SUITE_P(Journal, PlantedJournalTest, ::testing::ValuesIn(kPlantedJournals),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Temporary files of saves that were killed.

// A PID that no process holds: a child that has ended and been reaped.
pid_t DeadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SafeSaveTest, TheNextSaveRemovesTemporaryFilesWhoseWriterIsGone)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    const std::string dead = ".device.bin.tmp" + std::to_string(DeadPid());
    const std::string living = ".device.bin.tmp1-0";  // init never ends
    for (const std::string& name :
        {dead + "-3", dead, living, std::string(".other.bin.tmp1"), std::string(".device.bin.tmpx")})
        WriteBytes(folder / name, "half");

    SaveConfigFile(path, DefaultConfig());

    EXPECT_EQ(FileNames(folder.Path()),
        (std::vector<std::string>{".device.bin.tmp1-0", ".device.bin.tmpx", ".other.bin.tmp1", "device.bin"}));
}

TEST(SafeSaveTest, SavesKilledAtRandomMomentsLeaveNothingAfterTheNextSave)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t saver = fork();
        if (saver == 0) {
            for (;;)
                SaveConfigFile(path, DefaultConfig());
        }
        usleep(static_cast<useconds_t>(2000 + 500 * kill));
        ::kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
    }
    SaveConfigFile(path, DefaultConfig());
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"device.bin"});
    EXPECT_EQ(ReadBytes(path), SavedBytes(kWriters[0]));
}

// ---- Texts of the kernel's refusals.

TEST(SafeSaveTest, AFolderTheKernelKeepsSaysAccessDenied)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        EXPECT_EQ(SaveError(writer, "/proc/tavrin.bin"), "/proc/tavrin.bin: access denied");
    }
}

}  // namespace
}  // namespace tavrin
