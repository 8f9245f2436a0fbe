/*
 * Creates a folder with a random name under the temporary folder, trying again when the name is
 * taken. The destructor gives the owner full rights back before it deletes the whole tree.
 */
#include "TempDir.h"

#include <random>
#include <stdexcept>
#include <string>

namespace tavrin::test {

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("tavrin-test-" + std::to_string(random() % 100000000));
        // create_directory returns false when the name already exists, so another random name is
        // tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder could be made");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Owner rights are added first so that a folder a test made read-only can still be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrin::test
