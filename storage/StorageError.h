#pragma once
#include <stdexcept>
#include <string>

namespace tavrin {

// A file or settings-file input/output failure. what() is the user's text and
// names the path and the condition, e.g. "/x/a.bin: read beyond end of file".
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavrin
