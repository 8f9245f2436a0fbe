// Any bytes as a .bin configuration file: opening fails exactly when the file
// is shorter than one image, and what opens survives saving and opening again.

#include <algorithm>
#include <cstdint>
#include <string>

#include "ConfigFile.h"
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "StorageError.h"

namespace tavrin {
namespace {

// Bytes that hold a value the decoder reads whole and the encoder writes back.
bool IsWholeValueByte(std::size_t i) { return (i >= 1 && i <= 20) || i == 85 || (i >= 117 && i <= 125); }

// Flag bytes and the bits of them that mean something.
constexpr struct {
    std::size_t offset;
    uint8_t bits;
} kFlagBytes[] = {{0, 0x0F}, {21, 0x0F}, {22, 0x0F}, {23, 0x0F}, {24, 0x0F}, {116, 0x1F}};

constexpr std::size_t kMessageFields[] = {25, 40, 55, 70};
constexpr std::size_t kMessageField = 15;

void CheckReencoding(const ConfigImage& input, const ConfigImage& encoded)
{
    for (std::size_t i = 0; i < kImageSize; ++i)
        if (IsWholeValueByte(i))
            FUZZ_CHECK(encoded[i] == input[i]);
    for (const auto& flags : kFlagBytes)
        FUZZ_CHECK(encoded[flags.offset] == (input[flags.offset] & flags.bits));
    for (std::size_t field : kMessageFields) {
        const auto begin = input.begin() + static_cast<std::ptrdiff_t>(field);
        const std::size_t length = static_cast<std::size_t>(std::find(begin, begin + kMessageField, 0) - begin);
        FUZZ_CHECK(std::equal(begin, begin + static_cast<std::ptrdiff_t>(length), encoded.begin() + field));
        if (length < kMessageField)
            FUZZ_CHECK(encoded[field + length] == 0);
    }
    FUZZ_CHECK(ImageCrcMatches(encoded));
}

bool NumbersFitTheImage(const DeviceConfig& config)
{
    return config.N_1.size() <= 17 && config.N_2.size() <= 17 && config.N_3.size() <= 17;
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

    const ConfigImage encoded = MakeArray(config);
    CheckReencoding(input, encoded);

    SaveConfigFile(savedPath, config);
    FUZZ_CHECK(fuzz::ReadBytes(savedPath) == std::string(encoded.begin(), encoded.end()));
    DeviceConfig reopened;
    OpenConfigFile(savedPath, reopened);
    FUZZ_CHECK(MakeArray(reopened) == encoded);
    if (NumbersFitTheImage(config))
        FUZZ_CHECK(reopened == config);
    return 0;
}
