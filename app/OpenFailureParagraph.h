#pragma once
// Why a port would not open, in the window's Russian: the second paragraph of
// the box "Не удается открыть порт: COM1", with what the user can do about it.

#include <QString>

#include "SerialPort.h"

namespace tavrin {

// The reason and the holder for a held port; the system's own text only where
// our sentence names no cause. Empty when the port gave no reason.
QString OpenFailureParagraph(const OpenFailure& why);

}  // namespace tavrin
