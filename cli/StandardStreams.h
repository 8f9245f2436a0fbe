#pragma once
// tavrin-cli's standard output and standard error. While a command runs,
// std::cout and std::cerr write through here, so that one place writes every
// text and sees every write that fails. The texts are UTF-8; a Windows
// console takes them as UTF-16 (WriteConsoleW), whatever its code page;
// anywhere else, redirected output among it, they go out as UTF-8 bytes.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

#include "StorageError.h"

namespace tavrin::cli {

class StandardStreams {
public:
    StandardStreams();  // std::cout and std::cerr write through these from now on
    ~StandardStreams();  // writes what is left and gives them their own buffers back
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Writes what standard output holds, then names the first write to it that
    // failed: "standard output: disk full". A reader that has gone (a closed
    // pipe: tavrin-cli ... | head -1) is no failure, as nobody wants the rest.
    std::optional<StorageError> OutputFailure();

private:
    class Buffer;
    std::unique_ptr<Buffer> output_;
    std::unique_ptr<Buffer> error_;
    std::streambuf* ownOutput_;
    std::streambuf* ownError_;
};

// The platform's part: writes all of text to one of the two streams.
enum class StandardStream { Output, Error };
enum class WriteOutcome {
    Written,
    ReaderGone,  // a closed pipe
    Failed,  // LastSystemError() names why
};
WriteOutcome WriteStandardStream(StandardStream stream, std::string_view text);

}  // namespace tavrin::cli
