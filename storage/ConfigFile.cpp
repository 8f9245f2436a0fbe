/*
 * Reads and saves configuration files as fixed-size ConfigImage byte arrays. OpenConfigFile and
 * SaveConfigFile convert between an image and a DeviceConfig, and all disk access goes through the
 * FileIo helpers.
 */
#include "ConfigFile.h"

#include <algorithm>
#include <cerrno>

#include "FileIo.h"

namespace tavrin {

ConfigImage ReadImageFile(const std::string& path)
{
    std::optional<std::string> bytes = ReadFileIfExists(path, kImageSize);
    if (!bytes)
        throw FileError(path, ENOENT);
    // A short file is refused here, so the copy always fills exactly kImageSize bytes of the
    // image.
    if (bytes->size() < kImageSize)
        throw StorageError(path, FileCondition::ReadBeyondEndOfFile);
    ConfigImage image;
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return image;
}

void WriteImageFile(const std::string& path, const ConfigImage& image)
{
    ReplaceFile(path, std::string(image.begin(), image.end()));
}

void OpenConfigFile(const std::string& path, DeviceConfig& config) { ReadArray(ReadImageFile(path), config); }

void SaveConfigFile(const std::string& path, const DeviceConfig& config) { WriteImageFile(path, MakeArray(config)); }

}  // namespace tavrin
