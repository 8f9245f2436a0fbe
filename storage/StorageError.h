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
    FileTooLarge,
    FileInUse,  // another program holds it open and shares it with no writer (Windows)
    Other,  // a condition without a name of its own: SystemText() tells it
};

class StorageError : public std::runtime_error {
public:
    // what() is "<path>: <condition>" in English, e.g. "/x/a.bin: read beyond end of
    // file"; for Other the condition is the system's text.
    StorageError(std::string path, FileCondition condition, std::string systemText = {});

    const std::string& Path() const { return path_; }
    FileCondition Condition() const { return condition_; }
    const std::string& SystemText() const { return systemText_; }

private:
    std::string path_;
    FileCondition condition_;
    std::string systemText_;
};

}  // namespace tavrin
