#include "OpenFailureLine.h"

namespace tavrin {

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
std::string PermissionText(const std::string& group)
{
    if (group.empty())
        return "permission denied: only the owner of the device may open it";
    return "permission denied: the user must be in the group " + group + " (sudo usermod -aG " + group +
        " $USER), then log in again";
}

}  // namespace

std::string OpenFailureLine(const OpenFailure& why)
{
    std::string text = why.reason == OpenFailureReason::PermissionDenied ? PermissionText(why.group) : "";
    for (const ReasonText& entry : kReasons)
        if (entry.reason == why.reason)
            text = entry.text;
    if (const std::string holder = why.Holder(); !holder.empty())
        text += ": " + holder;
    if (!why.systemText.empty())
        text += " (" + why.systemText + ")";
    return text;
}

}  // namespace tavrin
