#pragma once
// File names as a program's arguments spell them in the system's eight-bit
// encoding: on Linux the name's bytes themselves, on Windows the ANSI code
// page's bytes.

#include <filesystem>
#include <string>

namespace tavrin::test {

// The file name that these eight-bit bytes name.
std::filesystem::path FromSystemEightBit(const std::string& bytes);

}  // namespace tavrin::test
