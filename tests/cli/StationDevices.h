#pragma once
// What the station's tests connect and wait for: the outcome lines, and the
// devices that fail or answer nothing.

#include <string>

#include "SimulatedDevice.h"

namespace tavrin::test {

inline const std::string kProgrammed = "Данные успешно записаны!";
inline const std::string kBlocksFailed = "Не удается передать данные, ошибка CRC...";

// A device that rejects every block and, as a device on a real line, stays
// inside the aborted transfer for a while.
inline sim::Faults Failing()
{
    sim::Faults faults;
    faults.rejectSends = {0, 1, 2, 3, 4};
    faults.keepsExchangeAfterCloseMs = 800;
    return faults;
}

inline sim::Faults Silent()
{
    sim::Faults faults;
    faults.silent = true;
    return faults;
}

}  // namespace tavrin::test
