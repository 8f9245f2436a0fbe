#include "ConsoleReport.h"

#include <iostream>

#include "OpenFailureLine.h"
#include "PortNames.h"
#include "SerialDevices.h"
#include "StopSignal.h"

namespace tavrin::cli {

// An exchange that a stop request cut short has no outcome of its own to tell:
// the command says "interrupted" instead.
void ConsoleReport::Report(ReportKind kind, const std::string& text)
{
    if (StopRequested())
        return;
    std::ostream& out = kind == ReportKind::Error ? std::cerr : std::cout;
    out << text << std::endl;
}

void ConsoleReport::ReportOpenFailure(const std::string& text, const OpenFailure& why)
{
    Report(ReportKind::Error, text);
    if (!StopRequested() && why.reason != OpenFailureReason::None)
        std::cerr << OpenFailureLine(why) << std::endl;
}

void ConsoleSearchLog::AppendLog(const std::string& text)
{
    if (StopRequested())
        return;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            line += '\n';
            ++i;
        } else {
            line += text[i];
        }
    }
    std::cout << line << std::flush;
}

void ConsoleSearchLog::ProcessEvents() { std::cout.flush(); }

// The command prints the found port itself once the search has returned.
void ConsoleSearchLog::PortFound(const std::string&) { }

}  // namespace tavrin::cli
