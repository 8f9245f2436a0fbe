#pragma once
// Why a port would not open, in words for a line of the console or a log.

#include <string>

#include "SerialPort.h"

namespace tavrin {

// Why the port of that name would not open, in a line of English: "held by
// another program: minicom, PID 1234", with the system's text in brackets
// where it gave one. Permission is explained by the group that the failure names.
std::string OpenFailureLine(const OpenFailure& why);

}  // namespace tavrin
