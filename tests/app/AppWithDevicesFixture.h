#pragma once
// The main window of AppFixture with simulated devices on pseudo-terminals
// linked as its ports.

#include <memory>
#include <vector>

#include "AppFixture.h"
#include "SimulatedDevice.h"

namespace tavrin::test {

class AppWithDevicesFixture : public AppFixture {
protected:
    ~AppWithDevicesFixture() override;

    // A healthy simulated device on COMn holding image; faults as given.
    sim::SimulatedDevice& AddDevice(int port, const ConfigImage& image, const sim::Faults& faults = {});

    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
};

}  // namespace tavrin::test
