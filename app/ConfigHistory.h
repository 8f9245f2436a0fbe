#pragma once
// The configurations that the window held before its last replacements (a read, an
// opened file, the defaults), so that "Вернуть прежнюю конфигурацию" brings them back
// newest first. The last kDepth are kept while the program runs.

#include <cstddef>
#include <deque>
#include <optional>

#include "DeviceConfig.h"

namespace tavrin {

class ConfigHistory {
public:
    static constexpr std::size_t kDepth = 20;

    // Keeps the configuration that a replacement is about to overwrite; the oldest
    // goes when kDepth are kept.
    void Keep(const DeviceConfig& before);

    bool IsEmpty() const { return kept_.empty(); }

    // The newest configuration kept, which leaves the history; none when it is empty.
    std::optional<DeviceConfig> TakeNewest();

private:
    std::deque<DeviceConfig> kept_;  // oldest first
};

}  // namespace tavrin
