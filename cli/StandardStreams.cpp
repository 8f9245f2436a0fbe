#include "StandardStreams.h"

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "FileIo.h"

namespace tavrin::cli {

// Gathers the text until the stream is flushed (std::endl, std::flush, and
// after every output to std::cerr), then hands it to the platform in one
// write, whole characters and lines. Any thread may write: the programming
// station's and a stop request's lines meet here.
class StandardStreams::Buffer : public std::streambuf {
public:
    explicit Buffer(StandardStream stream) : stream_(stream) { }

    std::optional<StorageError> Failure()
    {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        const std::lock_guard lock(mutex_);
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int_type overflow(int_type character) override
    {
        if (traits_type::eq_int_type(character, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(character) : traits_type::eof();
        const char byte = traits_type::to_char_type(character);
        return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
    }

    // A failed write makes the stream bad, so that a caller that looks (the
    // station ends when nobody reads it) sees it.
    int sync() override
    {
        const std::lock_guard lock(mutex_);
        if (pending_.empty())
            return 0;
        const WriteOutcome outcome = WriteStandardStream(stream_, pending_);
        pending_.clear();
        if (outcome == WriteOutcome::Failed && !failure_)
            failure_ = LastSystemError(stream_ == StandardStream::Output ? "standard output" : "standard error");
        return outcome == WriteOutcome::Written ? 0 : -1;
    }

private:
    const StandardStream stream_;
    std::mutex mutex_;
    std::string pending_;
    std::optional<StorageError> failure_;
};

StandardStreams::StandardStreams()
    : output_(std::make_unique<Buffer>(StandardStream::Output)),
      error_(std::make_unique<Buffer>(StandardStream::Error)),
      ownOutput_(std::cout.rdbuf(output_.get())),
      ownError_(std::cerr.rdbuf(error_.get()))
{
}

StandardStreams::~StandardStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(ownOutput_);
    std::cerr.rdbuf(ownError_);
}

std::optional<StorageError> StandardStreams::OutputFailure()
{
    std::cout.flush();
    return output_->Failure();
}

}  // namespace tavrin::cli
