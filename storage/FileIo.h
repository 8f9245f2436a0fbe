#pragma once
// Whole-file reads and crash-safe whole-file writes, with every failure raised
// as a StorageError in the user's words.

#include <optional>
#include <string>

#include "StorageError.h"

namespace tavrin {

// The failure for an errno value: file not found, path not found, access denied,
// disk full, invalid file name, else Other with the system's own text.
StorageError FileError(const std::string& path, int errnoValue);

// The failure for a condition given in the English words of what(): "file not found",
// "read beyond end of file"...; any other text is an Other condition with that text.
StorageError FileError(const std::string& path, const std::string& condition);

// Up to maxBytes from the start of a regular file. Empty when the file does
// not exist; any other failure, a folder or a device included, throws.
std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t maxBytes);

// Replaces the file with exactly these bytes: a temporary file in the same
// folder, written, flushed to disk and renamed over the old one, which keeps
// its permissions. On failure the old file is untouched and nothing is left behind.
void ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace tavrin
