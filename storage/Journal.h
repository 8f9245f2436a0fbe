#pragma once
// The journal: every image that went over the line in a successful read or
// programming, kept as an ordinary 128-byte .bin file in the folder "journal"
// beside settings.ini, so that a configuration that a device lost to a wrong
// programming can be opened and programmed again. Each file is named by the
// local time, its number in the order of writing, the operation and the port:
// "2026-12-15 09.06.19 #17 read COM3.bin".

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ConfigImage.h"
#include "StorageError.h"

namespace tavrin {

enum class JournalOperation { Read, Program };

// One file of the journal, as its name tells it.
struct JournalEntry {
    std::string path;  // UTF-8
    std::string time;  // local time, "2026-12-15 09:06:19"
    JournalOperation operation = JournalOperation::Read;
    std::string port;  // as the file name holds it (PortInFileName), UTF-8
    // For a programming: whether its image differed (bytes 0..125) from what
    // the device was last known to hold: the newest read or programming of the
    // same port before it. Empty for a read, and where none is kept.
    std::optional<bool> differedFromDevice;
};

// "read" or "program", as in the file names.
const char* JournalOperationName(JournalOperation operation);

// A port name (UTF-8) as a part of a file name that Windows and POSIX
// both take: in UTF-8, without "/dev/" in front, with _ for each of \ / : * ? " < > |
// and each control character, and at most 100 bytes long. The file's name starts
// with the date, so a port named CON or NUL makes no reserved name of it.
std::string PortInFileName(const std::string& portName);

// The folder "journal" beside the settings file.
std::string JournalDirBeside(const std::string& settingsPath);

// False when settings.ini switches the journal off: "Journal=0" in its section
// "Journal". A file that is missing or cannot be read leaves it on.
bool JournalSwitchedOn(const std::string& settingsPath);

class Journal {
public:
    static constexpr std::size_t kKeptEntries = 1000;

    // dir: the journal's folder (UTF-8), made with the first entry; now: the
    // clock whose local time names the entries.
    explicit Journal(
        std::string dir, std::function<std::time_t()> now = [] { return std::time(nullptr); });

    // Writes the image as the newest entry through a temporary file and a
    // rename. Every programming is written; a read is not when it repeats the
    // port's newest entry, a read of the same image with nothing between them;
    // its number is one above the highest kept, so that it is the newest
    // whatever the clock says. Then removes the oldest entries beyond kKeptEntries.
    // Never throws: a failure is returned when the write before it succeeded
    // (or there was none), so that a journal that stays broken is said once.
    // A path that leads to a file or a loop of links where the folder belongs
    // is said with the folder's path ("not a folder", "symbolic links loop").
    std::optional<StorageError> Record(
        JournalOperation operation, const std::string& portName, const ConfigImage& image);  // portName in UTF-8

    // The failure of the last Record, if it failed: empty again once the journal works.
    const std::optional<StorageError>& Failure() const { return failure_; }

    // The entries, newest first: by their numbers, after the entries of
    // earlier versions, which have none, by their time. Other files in the folder are no entries; a
    // folder that is missing or cannot be listed has none.
    std::vector<JournalEntry> Entries() const;

private:
    void Write(JournalOperation operation, const std::string& portName, const ConfigImage& image);

    std::string dir_;
    std::function<std::time_t()> now_;
    std::optional<StorageError> failure_;
};

}  // namespace tavrin
