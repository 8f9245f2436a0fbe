/*
 * Shared helpers built on the platform readers: a size-capped whole-file read, and mapping a
 * temporary file's name back to the file it saves.
 */
#include "FileIo.h"

namespace tavrin {

std::optional<std::string> ReadSmallFileIfExists(const std::string& path, std::size_t limit)
{
    // Reading one byte past limit tells a file of exactly limit bytes, which passes, from a longer
    // one, which throws.
    std::optional<std::string> bytes = ReadFileIfExists(path, limit + 1);
    if (bytes && bytes->size() > limit)
        throw StorageError(path, FileCondition::FileTooLarge);
    return bytes;
}

std::string_view TempFileTarget(std::string_view tempName)
{
    const std::size_t tmp = tempName.rfind(".tmp");
    // ".cfg.bin.tmp12-0" has ".tmp" at 8 and yields "cfg.bin"; tmp below 2 would leave an empty
    // name.
    if (!tempName.starts_with('.') || tmp == std::string_view::npos || tmp < 2)
        return {};
    return tempName.substr(1, tmp - 1);
}

}  // namespace tavrin
