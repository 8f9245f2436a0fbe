#pragma once
// While alive, no file may grow beyond a given size: writes past it fail with
// EFBIG (SIGXFSZ ignored). Unlike permission bits, this stops root as well.

namespace tavrin::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);  // throws std::runtime_error
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_;
    void (*oldHandler_)(int);
};

}  // namespace tavrin::test
