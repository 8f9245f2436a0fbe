#pragma once
// A file or settings-file input/output failure: the path and the condition, which
// a window or a terminal words in its own language.

#include <stdexcept>
#include <string>

namespace tavrin {

enum class FileCondition {
    FileNotFound,
    PathNotFound,
    AccessDenied,
    DiskFull,
    InvalidFileName,
    ReadBeyondEndOfFile,
    NotARegularFile,  // a folder, device, pipe or loop of links where a file belongs
    NotAFolder,  // a file where a folder belongs (the journal's)
    LinksLoop,  // symbolic links that lead round in a loop where a folder belongs (the journal's)
    FileTooLarge,
    FileInUse,  // another program holds it open and shares it with no writer (Windows)
    TextNotInItsEncoding,  // a settings file's bytes do not decode as its byte-order mark says
    CharacterNotInCp1251,  // a Unicode settings value that Windows-1251 cannot hold: Detail() names the key
    NoFieldsSection,  // a settings file given as a record holds no [Fields] section
    ProgramPathUnknown,  // the system does not tell where the running program lies
    Other,  // a condition without a name of its own: Detail() is the system's text
};

class StorageError : public std::runtime_error {
public:
    // what() is "<path>: <condition>" in English, e.g. "/x/a.bin: read beyond end of
    // file"; for Other the condition is the system's text. The detail is the
    // system's text for Other and the key for CharacterNotInCp1251.
    StorageError(std::string path, FileCondition condition, std::string detail = {});

    const std::string& Path() const { return path_; }
    FileCondition Condition() const { return condition_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string path_;
    FileCondition condition_;
    std::string detail_;
};

}  // namespace tavrin
