/*
 * Hands the station's images out to the lanes. For a list, Take pops the front index from a queue
 * under the mutex, GiveBack puts a failed one back at the front, and Done counts the images that
 * reached a device until AllDone. For one image for every device, Take always answers 0 and the
 * station never ends.
 */
#include "StationImages.h"

namespace tavrin {

StationImages::StationImages(std::vector<StationImage> images, bool forEveryDevice)
    : images_(std::move(images)), forEveryDevice_(forEveryDevice)
{
    for (std::size_t i = 0; i < images_.size(); ++i)
        waiting_.push_back(i);
}

StationImages StationImages::ForEveryDevice(StationImage image) { return StationImages({std::move(image)}, true); }

StationImages StationImages::OnePerDevice(std::vector<StationImage> list)
{
    return StationImages(std::move(list), false);
}

std::optional<std::size_t> StationImages::Take()
{
    if (forEveryDevice_)
        return 0;
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        return std::nullopt;
    const std::size_t index = waiting_.front();
    waiting_.pop_front();
    return index;
}

void StationImages::Done(std::size_t)
{
    std::lock_guard lock(mutex_);
    ++done_;
}

void StationImages::GiveBack(std::size_t index)
{
    if (forEveryDevice_)
        return;
    std::lock_guard lock(mutex_);
    // At the front, so that the next device on any lane takes it before the later images.
    waiting_.push_front(index);
}

bool StationImages::AllDone() const
{
    std::lock_guard lock(mutex_);
    return !forEveryDevice_ && done_ == images_.size();
}

}  // namespace tavrin
