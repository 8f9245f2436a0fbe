#pragma once
// Whole-file reads and crash-safe whole-file writes, with every failure raised
// as a StorageError in the user's words.

#include <optional>
#include <string>

#include "StorageError.h"

namespace tavrin {

// The failure for an errno value: file not found, path not found, access denied,
// disk full, invalid file name, not a regular file, else Other with the system's own text.
StorageError FileError(const std::string& path, int errnoValue);

// Up to maxBytes from the start of a regular file. Empty when the file does
// not exist; any other failure throws, a folder or a device as "not a regular file".
std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes);

// The whole file, as ReadFileIfExists; a file longer than limit throws "file too large".
std::optional<std::string> ReadSmallFileIfExists(const std::string& path, std::size_t limit);

// Replaces the file with exactly these bytes: a temporary file in the same
// folder, written, flushed to disk and renamed over the old one, which keeps
// its permissions. Symbolic links are followed and kept, but only as the
// kernel follows them for this user: a link in a sticky folder that everyone
// may write, owned neither by this user nor by the folder's owner, is "access
// denied". The folder where they end is held open from the check on, and the
// file is written through it without following a link. The file, once its
// links are followed, must be a regular file or not exist yet ("not a regular
// file"), and one without write permission, for root too, is "access denied".
// On failure the old file is untouched and nothing is left behind. When the
// folder takes no new file but the old file may be written, it is written in
// place, once the space for the new bytes is reserved (POSIX: "disk full"
// leaves it as it was).
// Temporary files that earlier, killed saves left behind are removed.
// Windows: a file without write permission is one with the read-only
// attribute; the system's device names ("aux.bin", "COM1.txt") are "not a
// regular file"; a file that another program holds open without sharing it
// with writers is "file in use" and stays whole.
void ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace tavrin
