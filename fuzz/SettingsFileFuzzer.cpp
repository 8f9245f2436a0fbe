// Any bytes as settings.ini: loading never fails, saving keeps what it loaded,
// and a file once saved is saved again to the same bytes.

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "SettingsFile.h"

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
    LoadSettings(path, port, config);
    FUZZ_CHECK(IsOneTrimmedLine(port));
    for (const std::string* text : {&config.N_1, &config.N_2, &config.N_3})
        FUZZ_CHECK(IsOneTrimmedLine(*text));
    for (const ChannelConfig& channel : config.channels)
        FUZZ_CHECK(IsOneTrimmedLine(channel.message));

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
