#pragma once
// .bin configuration files: exactly one 128-byte ConfigImage.

#include <string>

#include "ConfigImage.h"

namespace tavrin {

// The first 128 bytes of the file; the rest of a longer file is ignored.
// Throws StorageError (file not found, access denied, path not found, read
// beyond end of file...) naming the path.
ConfigImage ReadImageFile(const std::string& path);

// Writes exactly the 128 bytes through a temporary file and a rename; a failure
// (StorageError naming the path) leaves an earlier file whole.
void WriteImageFile(const std::string& path, const ConfigImage& image);

// ReadImageFile then ReadArray; on failure the record stays exactly as it was.
void OpenConfigFile(const std::string& path, DeviceConfig& config);

// MakeArray then WriteImageFile.
void SaveConfigFile(const std::string& path, const DeviceConfig& config);

}  // namespace tavrin
