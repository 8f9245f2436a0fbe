/*
 * Makes a uniquely named folder under the system temp folder and deletes it with its contents on
 * destruction. It also reads and writes whole files as raw bytes and lists a folder's names in
 * sorted order. FileSizeLimit lowers the process's file size limit while it lives, then restores
 * the limit and the SIGXFSZ handler.
 */
#include "TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace tavrin::test {

TempFolder::TempFolder()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer, and
    // path_ takes the name it produced.
    std::string pattern = (fs::temp_directory_path() / "tavrin-storage-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Granting the owner all permissions first lets remove_all enter folders a test made
    // unreadable; errors are swallowed, as a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush reports a failed write, such as one cut short at a size limit.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so sorting makes lists comparable.
    std::ranges::sort(names);
    return names;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    // Only the soft limit changes, so a value above the hard limit makes setrlimit fail.
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error rather than ending the
    // process.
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
