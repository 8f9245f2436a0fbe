#pragma once
// The configurations that a station programs: one for every device, or a list
// of files, each for one device, in the order given. Taken by the lanes of
// every port, so the next file goes to the next device on any port.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ConfigImage.h"

namespace tavrin {

struct StationImage {
    std::string file;  // as the user named it; the lines name it for a list
    ConfigImage image{};
};

class StationImages {
public:
    // One configuration for every device that comes, with no end.
    static StationImages ForEveryDevice(StationImage image);
    // Each image for one device; the station ends once every one went to a device.
    static StationImages OnePerDevice(std::vector<StationImage> list);

    // Whether the lines name the file: only a list has more than one.
    bool Named() const { return !forEveryDevice_; }
    const StationImage& operator[](std::size_t index) const { return images_[index]; }

    // The image for a device that has come: the first one no device has got,
    // or nothing while every one left is with a lane. Each one taken is then
    // Done or GivenBack.
    std::optional<std::size_t> Take();
    // It went to a device (programmed, or found there already).
    void Done(std::size_t index);
    // The device's programming failed: the next device gets it, before any other.
    void GiveBack(std::size_t index);
    // Every image of the list went to a device.
    bool AllDone() const;

private:
    StationImages(std::vector<StationImage> images, bool forEveryDevice);

    std::vector<StationImage> images_;
    bool forEveryDevice_;
    mutable std::mutex mutex_;  // guards the two below
    std::deque<std::size_t> waiting_;  // not yet taken, in order
    std::size_t done_ = 0;
};

}  // namespace tavrin
