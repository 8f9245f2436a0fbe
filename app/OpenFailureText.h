#pragma once
// Why a port would not open, in the window's Russian: the second paragraph of
// the box "Не удается открыть порт: COM1", with what the user can do about it.

#include <QString>

#include "SerialPort.h"

namespace tavrin {

// The reason, the holder for a held port, and the system's own text; empty
// when the port gave no reason.
QString OpenFailureInRussian(const OpenFailure& why);

}  // namespace tavrin
