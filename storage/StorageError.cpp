/*
 * Builds the English message of a StorageError. English maps each FileCondition to a fixed phrase,
 * and splices in the detail only for CharacterNotInCp1251 (the key) and for Other (the system's
 * text). The constructor puts the path and ": " in front of that phrase and passes the result to
 * std::runtime_error. It also keeps the path, condition and detail apart, so that a window or a
 * terminal can word them in its own language.
 */
#include "StorageError.h"

namespace tavrin {
namespace {

std::string English(FileCondition condition, const std::string& detail)
{
    switch (condition) {
    case FileCondition::FileNotFound:
        return "file not found";
    case FileCondition::PathNotFound:
        return "path not found";
    case FileCondition::AccessDenied:
        return "access denied";
    case FileCondition::DiskFull:
        return "disk full";
    case FileCondition::InvalidFileName:
        return "invalid file name";
    case FileCondition::ReadBeyondEndOfFile:
        return "read beyond end of file";
    case FileCondition::NotARegularFile:
        return "not a regular file";
    case FileCondition::NotAFolder:
        return "not a folder";
    case FileCondition::LinksLoop:
        return "symbolic links loop";
    case FileCondition::FileTooLarge:
        return "file too large";
    case FileCondition::FileInUse:
        return "file in use";
    case FileCondition::TextNotInItsEncoding:
        return "text not valid in the encoding its byte-order mark names";
    case FileCondition::CharacterNotInCp1251:
        return "\"" + detail + "\" holds a character that Windows-1251 lacks";
    case FileCondition::NoFieldsSection:
        return "no [Fields] section";
    case FileCondition::ProgramPathUnknown:
        return "the program's own path cannot be found";
    case FileCondition::Other:
        return detail;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, since
    // every named case returns; the detail then stands as the whole condition, as for Other.
    return detail;  // a value outside the enumerators
}

}  // namespace

// The base is built before any member, so path and detail are read here before they are moved into
// path_ and detail_. For example, ("/x/a.bin", ReadBeyondEndOfFile) gives "/x/a.bin: read beyond
// end of file".
StorageError::StorageError(std::string path, FileCondition condition, std::string detail)
    : std::runtime_error(path + ": " + English(condition, detail)),
      path_(std::move(path)),
      condition_(condition),
      detail_(std::move(detail))
{
}

}  // namespace tavrin
