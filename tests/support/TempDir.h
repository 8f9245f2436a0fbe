#pragma once
// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes, even after a test made it read-only.

#include <filesystem>

namespace tavrin::test {

class TempDir {
public:
    TempDir();  // throws std::runtime_error
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace tavrin::test
