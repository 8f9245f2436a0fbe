#include "ConsoleReport.h"

#include <iostream>

#include "AppPaths.h"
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
        std::cerr << OpenFailureLine(why, portName_) << std::endl;
}

namespace {

struct ReasonText {
    OpenFailureReason reason;
    const char* text;
};

constexpr ReasonText kReasons[] = {
    {OpenFailureReason::NotFound, "no such port"},
    {OpenFailureReason::HeldByAnotherProgram, "held by another program"},
    {OpenFailureReason::NotASerialDevice, "not a serial device"},
    {OpenFailureReason::SettingsRefused, "line settings refused"},
    {OpenFailureReason::SystemError, "refused by the system"},
};

// Who may open the node: the members of its group when that group may read and
// write it (dialout, as a rule), else its owner alone.
std::string PermissionText(const std::string& portName)
{
    const std::string group = GroupThatMayOpen(PortPath(portName, PortsDir()));
    if (group.empty())
        return "permission denied: only the owner of the device may open it";
    return "permission denied: the user must be in the group " + group + " (sudo usermod -aG " + group +
        " $USER), then log in again";
}

}  // namespace

std::string OpenFailureLine(const OpenFailure& why, const std::string& portName)
{
    std::string text = why.reason == OpenFailureReason::PermissionDenied ? PermissionText(portName) : "";
    for (const ReasonText& entry : kReasons)
        if (entry.reason == why.reason)
            text = entry.text;
    if (const std::string holder = why.Holder(); !holder.empty())
        text += ": " + holder;
    if (!why.systemText.empty())
        text += " (" + why.systemText + ")";
    return text;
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
