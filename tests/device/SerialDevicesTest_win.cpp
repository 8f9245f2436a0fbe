// The serial ports that Windows knows, from a registry key of the test's own
// laid out as HARDWARE\DEVICEMAP\SERIALCOMM, and the friendly names of devices
// of the ports class that the test registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegisteredPorts_win.h"
#include "SerialDevices.h"

namespace tavrin {
namespace {

using test::PortsClassDevice;
using test::PortsKey;

std::vector<std::string> Names(const std::vector<SerialDevice>& ports)
{
    std::vector<std::string> names;
    for (const SerialDevice& port : ports)
        names.push_back(port.name);
    return names;
}

TEST(RegisteredPortsTest, ListsEachPortOnceByItsComNumberThenOtherNames)
{
    const DWORD number = 7;
    const PortsKey key(
        {{L"\\Device\\Serial11", L"COM12"}, {L"\\Device\\VCP0", L"CNCA0"}, {L"\\Device\\Serial6", L"COM7"},
            {L"\\Device\\Serial0", L"COM1"}, {L"\\Device\\Serial1", L"COM2"}, {L"\\Device\\Other", L"COM7"}});
    // A value of another type names no port.
    RegSetValueExW(
        key.Handle(), L"\\Device\\Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);

    const std::vector<SerialDevice> ports = ListRegisteredPorts(PortsKey::Name());

    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM1", "COM2", "COM7", "COM12", "CNCA0"}));
    for (const SerialDevice& port : ports)
        EXPECT_EQ(port.label, port.name) << "no device of the ports class took " << port.name;
}

TEST(RegisteredPortsTest, AMissingKeyListsNothing)
{
    EXPECT_TRUE(ListRegisteredPorts("SOFTWARE\\Tavrin test no such key").empty());
}

TEST(RegisteredPortsTest, APortIsLabelledWithTheFriendlyNameOfItsDevice)
{
    const PortsKey key({{L"\\Device\\Serial6", L"COM7"}, {L"\\Device\\Serial11", L"COM12"}});
    const PortsClassDevice adapter(L"USB-SERIAL CH340 (COM7)", L"COM7");

    const std::vector<SerialDevice> ports = ListRegisteredPorts(PortsKey::Name());

    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].label, "USB-SERIAL CH340 (COM7)");
    EXPECT_EQ(ports[1].label, "COM12");
    EXPECT_EQ(DescribeSerialDevice(ports[0], "").description, "USB-SERIAL CH340 (COM7)");
    EXPECT_EQ(DescribeSerialDevice(ports[1], "").description, "");
    EXPECT_EQ(DescribeSerialDevice(ports[1], "").node, "\\\\.\\COM12");
}

}  // namespace
}  // namespace tavrin
