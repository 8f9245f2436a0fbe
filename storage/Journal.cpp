#include "Journal.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>

#include "AppPaths.h"
#include "FileIo.h"
#include "IniFile.h"
#include "SettingsFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

constexpr JournalOperation kOperations[] = {JournalOperation::Read, JournalOperation::Program};

// The local time in a file name: Windows takes no colon there.
constexpr char kStampFormat[] = "%Y-%m-%d %H.%M.%S";
constexpr std::string_view kStampShape = "dddd-dd-dd dd.dd.dd";  // d: a digit
constexpr std::string_view kExtension = ".bin";
constexpr std::size_t kLongestPort = 100;

// What a journal file's name tells. The list's order is the order of writing,
// told by the entry's number ("#17"), whatever the clock did meanwhile. Earlier
// versions numbered no entry: theirs come first, ordered by their time and
// their number within the second ("09.06.19-2").
struct NamedEntry {
    std::string path;
    std::string stamp;  // "2026-12-15 09.06.19"
    long long number = 0;  // n of "#n", from 1 up; 0 for an entry of an earlier version
    int withinSecond = 1;  // n of "09.06.19-n" (earlier versions)
    JournalOperation operation = JournalOperation::Read;
    std::string port;
};

// Paths are UTF-8 everywhere in the program; std::filesystem takes them as such
// only from a u8string (a plain string is the ANSI code page on Windows).
fs::path FileSystemPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool HasShape(std::string_view text, std::string_view shape)
{
    return text.size() == shape.size() &&
        std::ranges::equal(text, shape, [](char c, char s) { return s == 'd' ? c >= '0' && c <= '9' : c == s; });
}

std::string LocalStamp(std::time_t time)
{
    std::tm local = {};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, kStampFormat, &local);
    return text;
}

std::string FileName(const NamedEntry& entry)
{
    return entry.stamp + " #" + std::to_string(entry.number) + " " + JournalOperationName(entry.operation) + " " +
        entry.port + std::string(kExtension);
}

// The number after text's first character (the "-" of "-2", the "#" of "#17"),
// at least 1; text is left after it. Nothing when there is none.
template <typename Number> std::optional<Number> TakeNumber(std::string_view& text)
{
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
    if (error != std::errc() || number < 1)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

// "2026-12-15 09.06.19 #17 read COM3.bin", or an earlier version's
// "2026-12-15 09.06.19-2 read COM3.bin"; empty for any other name.
std::optional<NamedEntry> ParseFileName(std::string_view name)
{
    if (name.size() <= kStampShape.size() + kExtension.size() || !name.ends_with(kExtension) ||
        !HasShape(name.substr(0, kStampShape.size()), kStampShape))
        return std::nullopt;
    NamedEntry entry;
    entry.stamp = name.substr(0, kStampShape.size());
    name = name.substr(kStampShape.size(), name.size() - kStampShape.size() - kExtension.size());
    if (name.starts_with('-')) {
        const std::optional<int> withinSecond = TakeNumber<int>(name);
        if (!withinSecond || *withinSecond < 2)
            return std::nullopt;
        entry.withinSecond = *withinSecond;
    } else if (name.starts_with(" #")) {
        name.remove_prefix(1);
        const std::optional<long long> number = TakeNumber<long long>(name);
        if (!number)
            return std::nullopt;
        entry.number = *number;
    }
    for (JournalOperation operation : kOperations) {
        const std::string word = " " + std::string(JournalOperationName(operation)) + " ";
        if (name.starts_with(word) && name.size() > word.size()) {
            entry.operation = operation;
            entry.port = name.substr(word.size());
            return entry;
        }
    }
    return std::nullopt;
}

void SortOldestFirst(std::vector<NamedEntry>& entries)
{
    std::ranges::sort(
        entries, {}, [](const NamedEntry& e) { return std::tie(e.number, e.stamp, e.withinSecond, e.path); });
}

// The entries in the folder, oldest first.
std::vector<NamedEntry> ListEntries(const std::string& dir)
{
    std::vector<NamedEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(FileSystemPath(dir), error), end; !error && it != end; it.increment(error)) {
        std::error_code notFile;
        if (!it->is_regular_file(notFile))
            continue;
        if (std::optional<NamedEntry> entry = ParseFileName(Utf8(it->path().filename()))) {
            entry->path = dir + kPathSeparator + Utf8(it->path().filename());
            entries.push_back(std::move(*entry));
        }
    }
    SortOldestFirst(entries);
    return entries;
}

// The image of an entry's first 128 bytes; empty when it cannot be read whole.
std::optional<ConfigImage> EntryImage(const std::string& path)
{
    try {
        const std::optional<std::string> bytes = ReadFileIfExists(path, kImageSize);
        if (!bytes || bytes->size() != kImageSize)
            return std::nullopt;
        ConfigImage image;
        std::ranges::copy(*bytes, image.begin());
        return image;
    } catch (const StorageError&) {
        return std::nullopt;
    }
}

// Whether two entries hold other configurations (the CRC bytes aside).
std::optional<bool> Differ(const std::string& path, const std::string& otherPath)
{
    const std::optional<ConfigImage> image = EntryImage(path);
    const std::optional<ConfigImage> other = EntryImage(otherPath);
    if (!image || !other)
        return std::nullopt;
    return !SameConfiguration(*image, *other);
}

// Makes the journal's folder when it is missing. A path that leads to no
// folder is said with the folder's path, so that the message names what is
// wrong; a folder that cannot be made fails the entry's write.
void MakeFolder(const std::string& dir)
{
    MakeFolders(dir);
    std::error_code error;
    const fs::file_status status = fs::status(FileSystemPath(dir), error);
    if (error == std::errc::too_many_symbolic_link_levels)
        throw StorageError(dir, FileCondition::LinksLoop);
    if (fs::exists(status) && !fs::is_directory(status))
        throw StorageError(dir, FileCondition::NotAFolder);
}

}  // namespace

const char* JournalOperationName(JournalOperation operation)
{
    return operation == JournalOperation::Read ? "read" : "program";
}

std::string PortInFileName(const std::string& portName)
{
    constexpr std::string_view kDevices = "/dev/";
    std::string name = portName;
    if (name.starts_with(kDevices) && name.size() > kDevices.size())
        name.erase(0, kDevices.size());
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    if (name.size() > kLongestPort) {
        std::size_t cut = kLongestPort;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)  // inside a UTF-8 character
            --cut;
        name.resize(cut);
    }
    return name.empty() ? "_" : name;
}

std::string JournalDirBeside(const std::string& settingsPath)
{
    // Joined with the settings path's own separator, so the path shows one kind.
    const std::size_t separator = settingsPath.find_last_of("/\\");
    if (separator == std::string::npos)
        return std::string(".") + kPathSeparator + "journal";
    return settingsPath.substr(0, separator + 1) + "journal";
}

bool JournalSwitchedOn(const std::string& settingsPath)
{
    const std::optional<std::string> value = ReadSettingsValue(settingsPath, "Journal", "Journal");
    return !value || ParseIniInteger(*value) != 0;
}

Journal::Journal(std::string dir, std::function<std::time_t()> now) : dir_(std::move(dir)), now_(std::move(now)) { }

std::optional<StorageError> Journal::Record(
    JournalOperation operation, const std::string& portName, const ConfigImage& image)
{
    std::optional<StorageError> failure;
    try {
        Write(operation, portName, image);
    } catch (const StorageError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = StorageError(dir_, FileCondition::Other, error.what());
    }
    const bool said = failure_.has_value();
    failure_ = failure;
    return said ? std::nullopt : failure;
}

void Journal::Write(JournalOperation operation, const std::string& portName, const ConfigImage& image)
{
    MakeFolder(dir_);
    const std::string bytes(image.begin(), image.end());
    NamedEntry entry{{}, LocalStamp(now_()), 0, 1, operation, PortInFileName(portName)};
    std::vector<NamedEntry> entries = ListEntries(dir_);
    // A station meets the same factory image device after device, each read
    // just before its programming: so a repeat is left out only while nothing
    // else happened on the port.
    const auto newest = std::ranges::find_if(
        entries.rbegin(), entries.rend(), [&entry](const NamedEntry& e) { return e.port == entry.port; });
    if (operation == JournalOperation::Read && newest != entries.rend() && newest->operation == operation &&
        EntryImage(newest->path) == image)
        return;
    // The newest entry has the highest number, so the one written now is the
    // newest and never among the oldest that go. Another program may be
    // writing an entry meanwhile: a name that it took first is left to it,
    // and the next number tried.
    entry.number = entries.empty() ? 1 : entries.back().number + 1;
    for (;; ++entry.number) {
        entry.path = dir_ + kPathSeparator + FileName(entry);
        if (CreateNewFile(entry.path, bytes, [](std::string_view name) { return ParseFileName(name).has_value(); }))
            break;
    }

    entries.push_back(entry);
    SortOldestFirst(entries);
    std::error_code ignored;
    for (std::size_t i = 0; i + kKeptEntries < entries.size(); ++i)
        fs::remove(FileSystemPath(entries[i].path), ignored);
}

std::vector<JournalEntry> Journal::Entries() const
{
    std::vector<JournalEntry> list;
    std::map<std::string, std::string> lastKnown;  // port → its newest entry so far: what its device held
    for (const NamedEntry& e : ListEntries(dir_)) {
        std::string time = e.stamp;
        std::ranges::replace(time.begin() + 11, time.end(), '.', ':');
        JournalEntry entry{e.path, time, e.operation, e.port, std::nullopt};
        if (const auto known = lastKnown.find(e.port);
            e.operation == JournalOperation::Program && known != lastKnown.end())
            entry.differedFromDevice = Differ(known->second, e.path);
        lastKnown[e.port] = e.path;
        list.push_back(std::move(entry));
    }
    std::ranges::reverse(list);
    return list;
}

}  // namespace tavrin
