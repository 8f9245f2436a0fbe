/*
 * Adds simulated devices whose terminals are linked into ports/ as COMn, and makes sure the window
 * is torn down before them.
 */
#include "AppWithDevicesFixture.h"

namespace tavrin::test {

// The window closes its port before the devices go.
AppWithDevicesFixture::~AppWithDevicesFixture()
{
    // Members of this class are destroyed before the base's form, so without this reset the
    // devices would go while the window still held a port open.
    form.reset();
    devices.clear();
}

sim::SimulatedDevice& AppWithDevicesFixture::AddDevice(int port, const ConfigImage& image, const sim::Faults& faults)
{
    sim::Options options;
    options.linkPath = (dir / "ports" / ("COM" + std::to_string(port))).string();
    // Unpaced, so the device answers without delay and the tests do not wait on it.
    options.paced = false;
    options.faults = faults;
    devices.push_back(std::make_unique<sim::SimulatedDevice>(options));
    devices.back()->SetImage(image);
    devices.back()->Start();
    return *devices.back();
}

}  // namespace tavrin::test
