// Any bytes as a .bin configuration file: opening fails exactly when the file
// is shorter than one image, else sets every field, and what opens survives
// saving and opening again, field by field.

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "ConfigFile.h"
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "RecordFields.h"
#include "StorageError.h"

namespace tavrin {
namespace {

// What the image keeps of a field's value: a text its first characters, up to its range's
// longest (a decoded telephone number may be longer).
FieldValue Kept(const RecordField& field, FieldValue value)
{
    if (std::string* text = std::get_if<std::string>(&value))
        *text = text->substr(0, std::size_t(field.Range().max));
    return value;
}

// Another value of the field's kind.
FieldValue Changed(const FieldValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return !*flag;
    if (const int32_t* number = std::get_if<int32_t>(&value))
        return *number + 1;
    return std::get<std::string>(value) + "x";
}

// A record whose every field differs from the defaults, to tell a field that opening leaves alone.
DeviceConfig OtherThanDefaults()
{
    DeviceConfig config = DefaultConfig();
    for (const RecordField& field : RecordFields())
        field.Set(config, Changed(field.Get(config)));
    return config;
}

}  // namespace
}  // namespace tavrin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tavrin;
    const std::string path = fuzz::ScratchFolder() + "/input.bin";
    const std::string savedPath = fuzz::ScratchFolder() + "/saved.bin";
    fuzz::WriteBytes(path, data, size);

    DeviceConfig config = DefaultConfig();
    const DeviceConfig before = config;
    try {
        OpenConfigFile(path, config);
    } catch (const StorageError& e) {
        FUZZ_CHECK(size < kImageSize);
        FUZZ_CHECK(std::string(e.what()) == path + ": read beyond end of file");
        FUZZ_CHECK(config == before);
        return 0;
    }
    FUZZ_CHECK(size >= kImageSize);
    ConfigImage input;
    std::copy(data, data + kImageSize, input.begin());
    FUZZ_CHECK(ReadImageFile(path) == input);
    DeviceConfig other = OtherThanDefaults();
    OpenConfigFile(path, other);
    FUZZ_CHECK(other == config);

    const ConfigImage encoded = MakeArray(config);
    FUZZ_CHECK(ImageCrcMatches(encoded));

    SaveConfigFile(savedPath, config);
    FUZZ_CHECK(fuzz::ReadBytes(savedPath) == std::string(encoded.begin(), encoded.end()));
    DeviceConfig reopened;
    OpenConfigFile(savedPath, reopened);
    FUZZ_CHECK(MakeArray(reopened) == encoded);
    for (const RecordField& field : RecordFields())
        FUZZ_CHECK(field.Get(reopened) == Kept(field, field.Get(config)));
    return 0;
}
