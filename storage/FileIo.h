#pragma once
// Whole-file reads and crash-safe whole-file writes, with every failure raised
// as a StorageError in the user's words.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "StorageError.h"

namespace tavrin {

// The failure for an errno value: file not found, path not found, access denied,
// disk full, else Other with the system's own text; an empty path is an invalid
// file name. POSIX also tells an invalid file name and "not a regular file" by
// errno; on Windows, whose own calls set none, they come from its error codes.
StorageError FileError(const std::string& path, int errnoValue);

// The failure of the system call on path that has just failed, in the same
// words: errno on POSIX, GetLastError() on Windows.
StorageError LastSystemError(const std::string& path);

// Up to maxBytes from the start of a regular file. Empty when the file does
// not exist; any other failure throws, a folder or a device as "not a regular file".
std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes);

// The whole file, as ReadFileIfExists; a file longer than limit throws "file too large".
std::optional<std::string> ReadSmallFileIfExists(const std::string& path, std::size_t limit);

// Replaces the file with exactly these bytes: a temporary file beside it (".NAME.tmp<process
// ID>-<n>", hidden on Windows), flushed to disk and renamed over it. On failure the old file
// is whole and nothing is left behind; the temporary files of killed saves of this file are
// removed once their process has gone.
// Kept: symbolic links, which are followed; the old file's permissions (POSIX: mode bits, and
// owner and group for root; Windows: attributes and access rights, through ReplaceFileW).
// Refused: anything but a regular file or a new one, and Windows' device names ("aux.bin"), as
// "not a regular file"; a file that may not be written, for root and administrators too, as
// "access denied"; on Windows a file held open without sharing as "file in use".
// POSIX follows links only as the kernel follows them for this user and without a race: a link
// in a sticky world-writable folder, owned neither by this user nor by the folder's owner, is
// "access denied". Windows resolves an existing file's links once and saves by that path.
// A folder that takes no new file: a writable file is written in place once the space for the
// bytes is reserved, so that "disk full" leaves it whole (POSIX: where the file system reserves).
void ReplaceFile(const std::string& path, const std::string& bytes);

// Makes the folder and the missing folders above it, as far as it can: a
// folder that cannot be made fails the save into it. On POSIX the path is
// followed as ReplaceFile follows it, so that a link that a save would refuse
// leads to no new folder either.
void MakeFolders(const std::string& path);

// Writes a new file as ReplaceFile writes one, following links and refusing names as it
// does, unless the name is taken: then false, and what holds the name stays. Of two writers
// of one name at once, one gets true. The temporary files of killed writes of any name that
// sameKind accepts are removed once their process has gone.
bool CreateNewFile(
    const std::string& path, const std::string& bytes, const std::function<bool(std::string_view name)>& sameKind);

// NAME of a temporary file that a write of NAME names ".NAME.tmp<process ID>-<n>";
// empty for any other name.
std::string_view TempFileTarget(std::string_view tempName);

}  // namespace tavrin
