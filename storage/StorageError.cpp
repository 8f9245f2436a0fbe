#include "StorageError.h"

#include "FileIo.h"

namespace tavrin {
namespace {

struct ConditionText {
    FileCondition condition;
    const char* text;
};

constexpr ConditionText kEnglish[] = {
    {FileCondition::FileNotFound, "file not found"},
    {FileCondition::PathNotFound, "path not found"},
    {FileCondition::AccessDenied, "access denied"},
    {FileCondition::DiskFull, "disk full"},
    {FileCondition::InvalidFileName, "invalid file name"},
    {FileCondition::ReadBeyondEndOfFile, "read beyond end of file"},
    {FileCondition::NotARegularFile, "not a regular file"},
    {FileCondition::FileTooLarge, "file too large"},
    {FileCondition::FileInUse, "file in use"},
};

std::string English(FileCondition condition, const std::string& systemText)
{
    for (const ConditionText& c : kEnglish)
        if (c.condition == condition)
            return c.text;
    return systemText;
}

}  // namespace

StorageError FileError(const std::string& path, const std::string& condition)
{
    for (const ConditionText& c : kEnglish)
        if (condition == c.text)
            return StorageError(path, c.condition);
    return StorageError(path, FileCondition::Other, condition);
}

StorageError::StorageError(std::string path, FileCondition condition, std::string systemText)
    : std::runtime_error(path + ": " + English(condition, systemText)),
      path_(std::move(path)),
      condition_(condition),
      systemText_(std::move(systemText))
{
}

}  // namespace tavrin
