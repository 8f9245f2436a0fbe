#pragma once
#include <cstddef>
#include <cstdint>

namespace tavrin {

// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, no final inversion) of n bytes.
uint16_t Crc16(const uint8_t* data, std::size_t n);

// The device and our files carry a CRC high byte first, the reverse of the
// MODBUS wire order; these two are the only places that know it.
void PutCrc(uint16_t crc, uint8_t* out);
uint16_t GetCrc(const uint8_t* in);

}  // namespace tavrin
