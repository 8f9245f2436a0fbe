#pragma once
// The device's 128-byte configuration image: the whole content of a .bin file
// and what travels over the line. Bytes 126..127 hold the Crc16 of bytes 0..125.

#include <array>
#include <cstdint>

#include "DeviceConfig.h"

namespace tavrin {

constexpr std::size_t kImageSize = 128;
constexpr std::size_t kImageCrcOffset = 126;  // CRC high byte, then low byte
using ConfigImage = std::array<uint8_t, kImageSize>;

// Encodes the record, CRC included. Values are stored as their low 8 bits;
// a message keeps its first kMessageLength bytes, a number its first kNumberLength digits.
ConfigImage MakeArray(const DeviceConfig& config);

// Overwrites every field of the record from the image. The CRC is not looked
// at; any 128 bytes decode.
void ReadArray(const ConfigImage& image, DeviceConfig& config);

// Crc16 of bytes 0..125.
uint16_t ImageCrc(const ConfigImage& image);

// True when bytes 126..127 hold ImageCrc(image).
bool ImageCrcMatches(const ConfigImage& image);

// True when two images hold the same configuration, as a compare judges:
// bytes 0..125, the CRC aside.
bool SameConfiguration(const ConfigImage& a, const ConfigImage& b);

}  // namespace tavrin
