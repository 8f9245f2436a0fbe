#include "OpenFailureLine.h"

namespace tavrin {

namespace {

// Who may open the node: the members of its group when that group may read and
// write it (dialout, as a rule), else its owner alone.
std::string PermissionText(const std::string& group)
{
    if (group.empty())
        return "permission denied: only the owner of the device may open it";
    return "permission denied: the user must be in the group " + group + " (sudo usermod -aG " + group +
        " $USER), then log in again";
}

std::string ReasonText(const OpenFailure& why)
{
    switch (why.reason) {
    case OpenFailureReason::None:
        return "";
    case OpenFailureReason::NotFound:
        return "no such port";
    case OpenFailureReason::PermissionDenied:
        return PermissionText(why.group);
    case OpenFailureReason::HeldByAnotherProgram:
        return "held by another program";
    case OpenFailureReason::NotASerialDevice:
        return "not a serial device";
    case OpenFailureReason::SettingsRefused:
        return "line settings refused";
    case OpenFailureReason::SystemError:
        return "refused by the system";
    }
    return "";  // a value outside the enumerators
}

}  // namespace

std::string OpenFailureLine(const OpenFailure& why)
{
    std::string text = ReasonText(why);
    if (const std::string holder = why.Holder(); !holder.empty())
        text += ": " + holder;
    if (!why.systemText.empty())
        text += " (" + why.systemText + ")";
    return text;
}

}  // namespace tavrin
