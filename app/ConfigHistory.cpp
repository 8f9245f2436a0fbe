/*
 * A bounded stack of configurations. Keep pushes onto the back and drops the front once there are
 * more than kDepth, and TakeNewest pops the back.
 */
#include "ConfigHistory.h"

namespace tavrin {

void ConfigHistory::Keep(const DeviceConfig& before)
{
    kept_.push_back(before);
    if (kept_.size() > kDepth)
        kept_.pop_front();
}

std::optional<DeviceConfig> ConfigHistory::TakeNewest()
{
    if (kept_.empty())
        return std::nullopt;
    DeviceConfig newest = kept_.back();
    kept_.pop_back();
    return newest;
}

}  // namespace tavrin
