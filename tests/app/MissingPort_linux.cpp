#include "AppFixture.h"

#include <filesystem>

namespace tavrin::test {

// A link in the window's ports folder that leads nowhere.
void AppFixture::MissingPort(int port) const
{
    std::filesystem::create_symlink(dir / "no-such-terminal", dir / "ports" / ("COM" + std::to_string(port)));
}

}  // namespace tavrin::test
