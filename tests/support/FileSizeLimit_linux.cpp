/*
 * Lowers the soft file size limit while the object lives and ignores SIGXFSZ, so oversized writes
 * fail with EFBIG; the destructor restores the saved soft limit and handler.
 */
#include "FileSizeLimit_linux.h"

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace tavrin::test {

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace tavrin::test
