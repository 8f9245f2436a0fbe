// Any bytes as settings.ini: loading never fails, a file that cannot be read
// is never overwritten, saving keeps what it loaded, and a file once saved is
// saved again to the same bytes.

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "SettingsFile.h"
#include "StorageError.h"

namespace tavrin {
namespace {

// A text read from a file is one line with nothing to trim at either end.
bool IsOneTrimmedLine(const std::string& text)
{
    const std::string space = " \t\r\n\v\f";
    return text.find('\n') == std::string::npos &&
        (text.empty() ||
            (space.find(text.front()) == std::string::npos && space.find(text.back()) == std::string::npos));
}

}  // namespace
}  // namespace tavrin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tavrin;
    const std::string path = fuzz::ScratchFolder() + "/settings.ini";
    fuzz::WriteBytes(path, data, size);

    std::string port;
    DeviceConfig config;
    bool readable = true;
    try {
        ReadSettingsFile(path, port, config);
    } catch (const StorageError&) {
        readable = false;
    }
    LoadSettings(path, port, config);
    FUZZ_CHECK(IsOneTrimmedLine(port));
    for (const std::string* text : {&config.N_1, &config.N_2, &config.N_3})
        FUZZ_CHECK(IsOneTrimmedLine(*text));
    for (const ChannelConfig& channel : config.channels)
        FUZZ_CHECK(IsOneTrimmedLine(channel.message));

    if (!readable) {
        // A file that cannot be read is never overwritten.
        bool refused = false;
        try {
            SaveSettings(path, port, config);
        } catch (const StorageError&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        FUZZ_CHECK(fuzz::ReadBytes(path) == std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }

    SaveSettings(path, port, config);
    const std::string saved = fuzz::ReadBytes(path);

    std::string portAgain;
    DeviceConfig configAgain;
    LoadSettings(path, portAgain, configAgain);
    FUZZ_CHECK(portAgain == port);
    FUZZ_CHECK(configAgain == config);

    SaveSettings(path, portAgain, configAgain);
    FUZZ_CHECK(fuzz::ReadBytes(path) == saved);
    return 0;
}
