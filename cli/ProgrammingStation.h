#pragma once
// A programming station: one configuration programmed into every device that
// is connected to one port, one device after another.

#include <string>

#include "CommandJournal.h"
#include "ConfigImage.h"
#include "SerialPort.h"

namespace tavrin::cli {

// Waits for a device on portName (one identification a second), programs the
// image into it, prints the local time and the outcome on one line, waits until
// the device stops answering, and starts over. Ctrl-C or SIGTERM ends it at the
// next step with the port closed; it then prints the summary. Returns
// kExitSuccess when no programming failed, else kExitFailure. The journal keeps
// each configuration that a programming is about to overwrite, and each
// programming.
int RunProgrammingStation(
    SerialPort& port, const std::string& portName, const ConfigImage& image, CommandJournal& journal);

}  // namespace tavrin::cli
