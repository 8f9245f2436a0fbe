#pragma once
// The programming station on the terminal: tavrin-cli program IN... --repeat.

#include "Invocation.h"

namespace tavrin::cli {

// Loads every file of the operands first (one that does not load ends the
// command before any device is touched), then runs a lane on each port of
// the invocation (--port all: every port "tavrin-cli ports" lists) and prints
// its lines: failures on standard error, the rest on standard output. Ctrl-C,
// SIGTERM, a hang-up or the loss of standard output ends every lane after the
// step under way; a list of files ends once every file went to a device. Then
// it prints each port's counts (with several ports) and the total. Returns
// kExitSuccess when no programming failed, else kExitFailure.
int RunConsoleStation(const Invocation& invocation);

}  // namespace tavrin::cli
