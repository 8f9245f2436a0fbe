/*
 * Computes a table-driven CRC-16 whose 256-entry table is built at compile time, and writes or
 * reads a CRC as two bytes, high byte first.
 */
#include "Crc16.h"

#include <array>

namespace tavrin {
namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t value = static_cast<uint16_t>(i);
        // Shifting the byte alone eight times, folding in 0xA001 on each low 1, gives that byte's
        // table entry.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<uint16_t>((value >> 1) ^ 0xA001) : static_cast<uint16_t>(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16(const uint8_t* data, std::size_t n)
{
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i)
        crc = static_cast<uint16_t>(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

void PutCrc(uint16_t crc, uint8_t* out)
{
    // 0x1234 becomes 0x12 then 0x34; GetCrc reverses the order.
    out[0] = static_cast<uint8_t>(crc >> 8);
    out[1] = static_cast<uint8_t>(crc & 0xFF);
}

uint16_t GetCrc(const uint8_t* in) { return static_cast<uint16_t>(in[0] << 8 | in[1]); }

}  // namespace tavrin
