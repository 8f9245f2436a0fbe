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

// What a journal file's name tells.
struct NamedEntry {
    std::string path;
    std::string stamp;  // "2026-12-15 09.06.19"
    int sequence = 1;  // n of "09.06.19-n", for more than one entry in a second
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
    const std::string sequence = entry.sequence > 1 ? "-" + std::to_string(entry.sequence) : "";
    return entry.stamp + sequence + " " + JournalOperationName(entry.operation) + " " + entry.port +
        std::string(kExtension);
}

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
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), entry.sequence);
        if (error != std::errc() || entry.sequence < 2)
            return std::nullopt;
        name.remove_prefix(static_cast<std::size_t>(end - name.data()));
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
    std::ranges::sort(entries, {}, [](const NamedEntry& e) { return std::tie(e.stamp, e.sequence, e.path); });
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

// The first 128 bytes of an entry; empty when it cannot be read whole.
std::optional<std::string> EntryBytes(const std::string& path)
{
    try {
        std::optional<std::string> bytes = ReadFileIfExists(path, kImageSize);
        return bytes && bytes->size() == kImageSize ? bytes : std::nullopt;
    } catch (const StorageError&) {
        return std::nullopt;
    }
}

// Whether two entries hold other configurations (the CRC bytes aside).
std::optional<bool> Differ(const std::string& path, const std::string& otherPath)
{
    const std::optional<std::string> bytes = EntryBytes(path);
    const std::optional<std::string> other = EntryBytes(otherPath);
    if (!bytes || !other)
        return std::nullopt;
    return bytes->compare(0, kImageCrcOffset, *other, 0, kImageCrcOffset) != 0;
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
    if (!failure || failure_)
        return std::nullopt;
    failure_ = failure;
    return failure;
}

void Journal::Write(JournalOperation operation, const std::string& portName, const ConfigImage& image)
{
    const std::string bytes(image.begin(), image.end());
    NamedEntry entry{{}, LocalStamp(now_()), 1, operation, PortInFileName(portName)};
    std::vector<NamedEntry> entries = ListEntries(dir_);
    const auto newest = std::ranges::find_if(entries.rbegin(), entries.rend(),
        [&entry](const NamedEntry& e) { return e.operation == entry.operation && e.port == entry.port; });
    if (newest != entries.rend() && EntryBytes(newest->path) == bytes)
        return;
    // Entries of one second are numbered in their order. The name holds the
    // port, and only one exchange at a time holds a port, so no other writer
    // takes this name meanwhile.
    for (const NamedEntry& e : entries)
        if (e.stamp == entry.stamp)
            entry.sequence = std::max(entry.sequence, e.sequence + 1);
    entry.path = dir_ + kPathSeparator + FileName(entry);

    MakeFolders(dir_);
    ReplaceFile(entry.path, bytes);

    entries.push_back(entry);
    SortOldestFirst(entries);
    std::error_code ignored;
    for (std::size_t i = 0; i + kKeptEntries < entries.size(); ++i)
        fs::remove(FileSystemPath(entries[i].path), ignored);
}

std::vector<JournalEntry> Journal::Entries() const
{
    std::vector<JournalEntry> list;
    std::map<std::string, std::string> newestRead;  // port → its newest read so far
    for (const NamedEntry& e : ListEntries(dir_)) {
        std::string time = e.stamp;
        std::ranges::replace(time.begin() + 11, time.end(), '.', ':');
        JournalEntry entry{e.path, time, e.operation, e.port, std::nullopt};
        if (e.operation == JournalOperation::Read)
            newestRead[e.port] = e.path;
        else if (const auto read = newestRead.find(e.port); read != newestRead.end())
            entry.differedFromRead = Differ(read->second, e.path);
        list.push_back(std::move(entry));
    }
    std::ranges::reverse(list);
    return list;
}

}  // namespace tavrin
