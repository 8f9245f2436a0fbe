// Any bytes as settings.ini, in memory: reading either fails, and then saving
// refuses to replace the file, or gives texts of one line; saving keeps what
// was read, so that the saved bytes read back to the same port and record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "RecordFields.h"
#include "SettingsFile.h"
#include "StorageError.h"

namespace tavrin {
namespace {

bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace
}  // namespace tavrin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tavrin;
    const std::string path = "settings.ini";
    std::optional<SettingsContent> content;
    try {
        content.emplace(path, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const StorageError&) {
        return 0;  // not text in its encoding: there is nothing to read or to save over
    }

    std::string port;
    DeviceConfig config;
    try {
        content->Read(port, config);
    } catch (const StorageError&) {
        // A file that cannot be read is never overwritten: what it holds would be lost.
        bool refused = false;
        try {
            std::move(*content).Saved(port, config);
        } catch (const StorageError&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    FUZZ_CHECK(IsOneLine(port));
    for (const RecordField& field : RecordFields())
        if (const FieldValue value = field.Get(config); const auto* text = std::get_if<std::string>(&value))
            FUZZ_CHECK(IsOneLine(*text));

    const std::string saved = std::move(*content).Saved(port, config);
    std::string portAgain;
    DeviceConfig configAgain;
    SettingsContent(path, saved).Read(portAgain, configAgain);
    FUZZ_CHECK(portAgain == port);
    FUZZ_CHECK(configAgain == config);
    return 0;
}
