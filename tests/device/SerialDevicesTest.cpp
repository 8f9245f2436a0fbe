// The devices found on the machine, on a temporary folder laid out as ports/,
// /dev/serial/by-id and /dev, its entries links to real pseudo-terminals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "SerialDevices.h"
#include "TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

class SerialDevicesTest : public ::testing::Test {
protected:
    // Makes the three roots each test lists; a test that needs a root missing removes it
    // afterwards.
    void SetUp() override
    {
        for (const fs::path& dir : {Ports(), ById(), Dev()})
            fs::create_directories(dir);
    }

    fs::path Ports() const { return dir_ / "ports"; }
    fs::path ById() const { return dir_ / "serial-by-id"; }
    fs::path Dev() const { return dir_ / "dev"; }
    // The roots in the order ports, by-id, dev, standing in for ports/, /dev/serial/by-id and
    // /dev.
    DeviceRoots Roots() const { return {Ports().string(), ById().string(), Dev().string()}; }

    // A link at path to a fresh pseudo-terminal, which stays open with the test.
    std::string Terminal(const fs::path& path)
    {
        // The PtyPeer stays in terminals_, so its pseudo-terminal lives as long as the fixture;
        // the node's path is returned so a test can compare what a device leads to.
        terminals_.push_back(std::make_unique<test::PtyPeer>());
        fs::create_symlink(terminals_.back()->TerminalPath(), path);
        return terminals_.back()->TerminalPath();
    }

    static std::vector<std::string> Names(const std::vector<SerialDevice>& devices)
    {
        std::vector<std::string> names;
        for (const SerialDevice& device : devices)
            names.push_back(device.name);
        return names;
    }

    test::TempDir dir_;
    std::vector<std::unique_ptr<test::PtyPeer>> terminals_;
};

TEST_F(SerialDevicesTest, ListsPortsEntriesThenByIdThenNodesNoByIdNameLeadsTo)
{
    Terminal(Ports() / "COM2");
    Terminal(Ports() / "com3");
    // A dangling link is still expected in the list, in second place, and is described as "no such
    // device".
    fs::create_symlink(dir_ / "nothing", Ports() / "bench");
    const std::string usb0 = Terminal(Dev() / "ttyUSB0");
    // Because this by-id name leads to ttyUSB0, ttyUSB0 itself is expected to be left out of the
    // list.
    fs::create_symlink(Dev() / "ttyUSB0", ById() / "usb-FTDI_FT232R_A1-if00-port0");
    Terminal(Dev() / "ttyUSB10");
    Terminal(Dev() / "ttyUSB2");
    Terminal(Dev() / "ttyACM0");
    // ttyS0 is a pseudo-terminal, and the regular file null comes next; neither is expected in the
    // list.
    Terminal(Dev() / "ttyS0");
    std::ofstream(Dev() / "null");

    const std::vector<SerialDevice> devices = ListSerialDevices(Roots());

    // COM2 appears by its bare name and the other entries by full path; ttyUSB2 comes before
    // ttyUSB10, which is number order and not text order.
    EXPECT_EQ(Names(devices),
        (std::vector<std::string>{"COM2", (Ports() / "bench").string(), (Ports() / "com3").string(),
            (ById() / "usb-FTDI_FT232R_A1-if00-port0").string(), (Dev() / "ttyACM0").string(),
            (Dev() / "ttyUSB2").string(), (Dev() / "ttyUSB10").string()}));
    ASSERT_EQ(devices.size(), 7u);
    EXPECT_EQ(devices[3].label, "usb-FTDI_FT232R_A1-if00-port0");
    EXPECT_EQ(devices[6].label, "ttyUSB10");

    // devices[3] is the by-id entry; its node is expected to be the terminal behind ttyUSB0,
    // reached through two links.
    const DeviceFacts facts = DescribeSerialDevice(devices[3], Ports().string());
    EXPECT_EQ(facts.node, usb0);
    EXPECT_EQ(facts.access, "may open");
    EXPECT_EQ(DescribeSerialDevice(devices[1], Ports().string()).access, "no such device");
}

// The file system names the folders in UTF-8, the program its port names in
// Windows-1251: each device found must still lead to its node.
TEST_F(SerialDevicesTest, DevicesInAFolderNamedInCyrillicAreDescribed)
{
    const fs::path ports = dir_ / "Программа" / "ports";
    fs::create_directories(ports);
    const std::string com5 = Terminal(ports / "COM5");
    const std::string adapter = Terminal(ports / "адаптер");

    // Empty by-id and dev roots are passed over, so only the ports folder is listed.
    const std::vector<SerialDevice> devices = ListSerialDevices({ports.string(), "", ""});

    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "COM5");
    EXPECT_EQ(devices[1].label, "адаптер");
    EXPECT_EQ(DescribeSerialDevice(devices[0], ports.string()).node, com5);
    EXPECT_EQ(DescribeSerialDevice(devices[1], ports.string()).node, adapter);
}

TEST_F(SerialDevicesTest, MissingRootsListNothing)
{
    fs::remove(ById());
    EXPECT_TRUE(ListSerialDevices(Roots()).empty());
    // A default DeviceRoots, with every root empty, lists nothing as well.
    EXPECT_TRUE(ListSerialDevices(DeviceRoots{}).empty());
}

}  // namespace
}  // namespace tavrin
