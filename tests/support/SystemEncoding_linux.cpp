/*
 * Linux file names are plain bytes, so they pass through unchanged.
 */
#include "SystemEncoding.h"

namespace tavrin::test {

std::filesystem::path FromSystemEightBit(const std::string& bytes) { return bytes; }

}  // namespace tavrin::test
