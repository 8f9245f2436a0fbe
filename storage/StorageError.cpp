#include "StorageError.h"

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
    {FileCondition::NotAFolder, "not a folder"},
    {FileCondition::LinksLoop, "symbolic links loop"},
    {FileCondition::FileTooLarge, "file too large"},
    {FileCondition::FileInUse, "file in use"},
    {FileCondition::TextNotInItsEncoding, "text not valid in the encoding its byte-order mark names"},
    {FileCondition::NoFieldsSection, "no [Fields] section"},
    {FileCondition::ProgramPathUnknown, "the program's own path cannot be found"},
};

std::string English(FileCondition condition, const std::string& detail)
{
    if (condition == FileCondition::CharacterNotInCp1251)
        return "\"" + detail + "\" holds a character that Windows-1251 lacks";
    for (const ConditionText& c : kEnglish)
        if (c.condition == condition)
            return c.text;
    return detail;
}

}  // namespace

StorageError::StorageError(std::string path, FileCondition condition, std::string detail)
    : std::runtime_error(path + ": " + English(condition, detail)),
      path_(std::move(path)),
      condition_(condition),
      detail_(std::move(detail))
{
}

}  // namespace tavrin
