#pragma once
// The search for the device on COM1..COM4 and then on the devices found on the
// machine, free of windows: the log, the passes over pending events and the
// found port go through SearchHost.

#include <string>
#include <vector>

#include "SerialPort.h"

namespace tavrin {

class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void AppendLog(const std::string& text) = 0;  // UTF-8; line breaks are "\r\n"
    virtual void ProcessEvents() = 0;  // let the window repaint and respond
    virtual void PortFound(const std::string& name) = 0;  // while that port is still open
};

// True for COM1..COM4 (any letter case), the ports probed first and listed
// first in the port menu.
bool IsSearchedComPort(const std::string& name);

// Probes COM1..COM4 in order, then each of morePorts (port names)
// that is none of those four; returns the name of the port that answered, or "".
std::string FindDevice(SerialPort& port, SearchHost& host, const std::vector<std::string>& morePorts = {});

}  // namespace tavrin
