#pragma once
// Whole-file reads and writes, folder listings and the count of open file
// descriptors, for tests on real files.

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::test {

// The file's bytes; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Replaces the file with bytes; throws std::runtime_error when that fails.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The path in UTF-8, the program's form on every platform, and back.
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path FromUtf8(const std::string& utf8);
// The names in a folder, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);
// How many file descriptors this process holds open, to find leaks.
std::size_t OpenFdCount();

}  // namespace tavrin::test
