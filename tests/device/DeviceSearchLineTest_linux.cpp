// The search over real pseudo-terminals, for what only a real line shows: a
// port that another program holds without a lock, a silent device's time-out
// in real time, and every descriptor and lock released. The search's log and
// choices are tested on every platform with the scripted port (DeviceSearchTest.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeviceSearch.h"
#include "HoldingProgram_linux.h"
#include "SearchTrace.h"
#include "SimulatedPorts.h"

namespace tavrin::test {
namespace {

TEST(DeviceSearchLineTest, PassesAHeldPortAndASilentDeviceAndReleasesEverything)
{
    SimulatedPorts ports;
    const std::size_t fdsBefore = OpenFdCount();
    HoldingProgram holder(ports.AddDevice(1).TerminalPath());
    ports.AddDevice(2, {.silent = true});
    ports.AddDevice(3);
    ports.AddMissing(4);
    RecordingHost host;
    host.portHeld = [&] { return ports.PortHeld(); };
    auto port = ports.MakePort();

    EXPECT_EQ(FindDevice(*port, host), "COM3");
    EXPECT_EQ(host.trace, Trace({NotOpened(Com(1)), Failed(Com(2)), Found(Com(3))}));
    ports.StopDevices();
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    EXPECT_TRUE(ports.LockDirEmpty());
}

}  // namespace
}  // namespace tavrin::test
