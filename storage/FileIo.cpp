#include "FileIo.h"

namespace tavrin {

std::optional<std::string> ReadSmallFileIfExists(const std::string& path, std::size_t limit)
{
    std::optional<std::string> bytes = ReadFileIfExists(path, limit + 1);
    if (bytes && bytes->size() > limit)
        throw StorageError(path, FileCondition::FileTooLarge);
    return bytes;
}

}  // namespace tavrin
