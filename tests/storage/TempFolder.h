#pragma once
// A fresh folder per test, removed with everything in it afterwards, and the
// small file helpers the storage tests share.

#include <string>
#include <vector>

namespace tavrin::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The names in a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);

// While alive, no file may grow beyond `bytes`: writes past it fail with EFBIG
// (SIGXFSZ ignored). Unlike permission bits, this stops root as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_;
    void (*oldHandler_)(int);
};

}  // namespace tavrin::test
