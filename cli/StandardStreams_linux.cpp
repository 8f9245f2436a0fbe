/*
 * Writes a whole text to file descriptor 1 or 2 for the StandardStreams buffers.
 */
#include "StandardStreams.h"

#include <cerrno>
#include <unistd.h>

namespace tavrin::cli {

WriteOutcome WriteStandardStream(StandardStream stream, std::string_view text)
{
    const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        // Interrupted writes are retried and short writes continue with the rest; EPIPE means the
        // reader has gone.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno == EPIPE ? WriteOutcome::ReaderGone : WriteOutcome::Failed;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return WriteOutcome::Written;
}

}  // namespace tavrin::cli
