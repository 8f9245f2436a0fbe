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

// Replaces the file with exactly these bytes: a temporary file in the same
// folder, written, flushed to disk and renamed over the old one, whose
// permissions stay (POSIX: its mode bits, and for root its owner and group;
// Windows: its attributes and access rights, through ReplaceFileW). The
// file, once its links are followed, must be a regular file or not exist yet
// ("not a regular file"), and one that may not be written, for root and
// administrators too, is "access denied" (on Windows one with the read-only
// attribute among them). On failure the old file is untouched and nothing is
// left behind. When the folder takes no new file but the old file may be
// written, it is written in place, once the space for the new bytes is
// reserved, so that "disk full" leaves it as it was (POSIX: where the file
// system can reserve space; Windows: the file first grows to the new length).
// Temporary files that earlier saves of this file left behind
// (".NAME.tmp<process ID>-<n>", hidden on Windows) are removed once no
// process of that ID runs.
// Symbolic links are followed and kept. On POSIX they are followed only as
// the kernel follows them for this user, in every folder of the path and at
// its end: a link in a sticky folder that everyone may write, owned neither
// by this user nor by the folder's owner, is "access denied"; a chain may end
// at a file that does not exist yet; the folder where it ends is reached one
// name at a time, held open from the check on, and the file is written
// through it without following a link. On Windows the links of an
// existing file are resolved once (GetFinalPathNameByHandleW) and the save
// goes by that path.
// Windows also refuses the system's device names ("aux.bin", "COM1.txt") as
// "not a regular file", and a file that another program holds open without
// sharing it with writers as "file in use", which stays whole.
void ReplaceFile(const std::string& path, const std::string& bytes);

// Makes the folder and the missing folders above it, as far as it can: a
// folder that cannot be made fails the save into it. On POSIX the path is
// followed as ReplaceFile follows it, so that a link that a save would refuse
// leads to no new folder either.
void MakeFolders(const std::string& path);

// Writes a new file with exactly these bytes, as ReplaceFile writes one (a
// temporary file, flushed to disk, then given the name in one step), unless
// the name is taken: then false, and what holds the name stays as it was. Of
// two writers that give one name at once, one gets true and the other false.
// Links are followed, and names refused, as by ReplaceFile. Each new file has
// a name of its own, so no later write cleans up after one that was killed:
// the temporary files in the folder of writes of any name that sameKind
// accepts are removed once no process of their ID runs.
bool CreateNewFile(
    const std::string& path, const std::string& bytes, const std::function<bool(std::string_view name)>& sameKind);

// NAME of a temporary file that a write of NAME names ".NAME.tmp<process ID>-<n>";
// empty for any other name.
std::string_view TempFileTarget(std::string_view tempName);

}  // namespace tavrin
