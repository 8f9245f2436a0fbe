#pragma once
// The device layer's outcomes on the terminal: what the window shows in a
// message box or in the search log, printed as lines.

#include <string>

#include "DeviceSearch.h"
#include "Exchanges.h"

namespace tavrin::cli {

// Errors go to standard error, every other outcome to standard output.
class ConsoleReport : public DeviceReport {
public:
    void Report(ReportKind kind, const std::string& text) override;
    // The error's line, then the reason on a line of its own.
    void ReportOpenFailure(const std::string& text, const OpenFailure& why) override;
};

// The search log on standard output as it grows, its "\r\n" as newlines.
class ConsoleSearchLog : public SearchHost {
public:
    void AppendLog(const std::string& text) override;
    void ProcessEvents() override;
    void PortFound(const std::string& name) override;
};

}  // namespace tavrin::cli
