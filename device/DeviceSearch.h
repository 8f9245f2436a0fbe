#pragma once
// The search for the device on COM1..COM4, free of windows: the log, the
// passes over pending events and the found port go through SearchHost.

#include <string>

#include "SerialPort.h"

namespace tavrin {

class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void AppendLog(const std::string& text) = 0;  // UTF-8; line breaks are "\r\n"
    virtual void ProcessEvents() = 0;  // let the window repaint and respond
    virtual void PortFound(int number) = 0;  // 1..4, while that port is still open
};

// Probes COM1..COM4 in order; returns the number of the port that answered, or 0.
int FindDevice(SerialPort& port, SearchHost& host);

}  // namespace tavrin
