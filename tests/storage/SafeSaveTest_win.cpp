// What a save on Windows may replace and what it leaves behind: read-only
// files refused, the system's device names refused with nothing written, the
// old file's attributes kept, and no temporary file of a killed save.

#include <gtest/gtest.h>

#include <windows.h>
// windows.h names the system's ReplaceFileA so; ours is meant here.
#undef ReplaceFile

#include <cctype>
#include <string>

#include "FileIo.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

using namespace test;

std::string SaveError(const std::string& path, const std::string& bytes = "new")
{
    try {
        ReplaceFile(path, bytes);
        return "";
    } catch (const StorageError& e) {
        return e.what();
    }
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

TEST(SafeSaveWinTest, AReadOnlyFileIsRefusedAndKeptAsItWas)
{
    TempDir folder;
    const std::string path = (folder / "kept.bin").string();
    WriteBytes(path, "precious");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(SaveError(path), path + ": access denied");
    EXPECT_EQ(ReadBytes(path), "precious");
    EXPECT_NE(Attributes(path) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"kept.bin"});
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SafeSaveWinTest, AFileAnotherProgramHoldsIsInUseAndKeptWhole)
{
    TempDir folder;
    const std::string path = (folder / "held.bin").string();
    WriteBytes(path, "precious");
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    EXPECT_EQ(SaveError(path), path + ": file in use");
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(path), "precious");
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"held.bin"});
}

TEST(SafeSaveWinTest, TheOldFilesAttributesAreKept)
{
    TempDir folder;
    const std::string path = (folder / "kept.bin").string();
    WriteBytes(path, "old");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));

    EXPECT_EQ(SaveError(path), "");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_NE(Attributes(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(SafeSaveWinTest, ANewFileIsNotHidden)
{
    TempDir folder;
    const std::string path = (folder / "new.bin").string();

    EXPECT_EQ(SaveError(path), "");
    EXPECT_EQ(Attributes(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Windows keeps these names for its devices in every folder, whatever the
// extension and the case: neither a save nor a read touches them. It takes
// the superscript digits for 1 to 3 as well ("COM¹" opens COM1).
class DeviceNameTest : public ::testing::TestWithParam<const char*> { };

TEST_P(DeviceNameTest, IsNotARegularFileAndNothingIsWritten)
{
    TempDir folder;
    const std::string path = Utf8(folder.Path() / FromUtf8(GetParam()));

    EXPECT_EQ(SaveError(path), path + ": not a regular file");
    try {
        ReadFileIfExists(path, 128);
        ADD_FAILURE() << "read";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
    }
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceNameTest,
    ::testing::Values("aux.bin", "COM1.bin", "prn.txt", "NUL", "con", "Lpt9.settings.ini", "com3", "COM¹.bin",
        "com².ini", "COM³", "LPT¹.bin", "lpt²", "LPT³.txt", "CONIN$.bin", "conout$.bin", "Conin$"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name;
        for (const unsigned char c : std::string(info.param))
            name += std::isalnum(c) ? static_cast<char>(c) : '_';
        return name + "_" + std::to_string(info.index);
    });

// A process ID that no process holds: this program's own run that has ended.
DWORD DeadProcessId()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return 0;
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return child.dwProcessId;
}

TEST(SafeSaveWinTest, TheNextSaveRemovesTemporaryFilesWhoseWriterIsGone)
{
    TempDir folder;
    const std::string path = (folder / "device.bin").string();
    const DWORD dead = DeadProcessId();
    ASSERT_NE(dead, 0u);
    const std::string deadFile = ".device.bin.tmp" + std::to_string(dead) + "-3";
    const std::string living = ".device.bin.tmp" + std::to_string(GetCurrentProcessId()) + "-900";
    for (const std::string& name : {deadFile, living, std::string(".other.bin.tmp1-0"), std::string(".device.bin.tmpx")})
        WriteBytes(folder / name, "half");

    EXPECT_EQ(SaveError(path), "");

    EXPECT_EQ(FileNames(folder.Path()),
        (std::vector<std::string>{living, ".device.bin.tmpx", ".other.bin.tmp1-0", "device.bin"}));
}

}  // namespace
}  // namespace tavrin
