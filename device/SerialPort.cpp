/*
 * Builds the text that names a port's holder for open-failure messages.
 */
#include "SerialPort.h"

#include "ControlCharacters.h"

namespace tavrin {

std::string OpenFailure::Holder() const
{
    // PID 0 means the holder is unknown, so even a known program name is dropped.
    if (holderPid == 0)
        return {};
    return (holderName.empty() ? "" : EscapeControlCharacters(holderName) + ", ") + "PID " + std::to_string(holderPid);
}

}  // namespace tavrin
