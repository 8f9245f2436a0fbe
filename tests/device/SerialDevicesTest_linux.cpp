// The devices found on the machine, on a temporary folder laid out as ports/,
// /dev/serial/by-id and /dev, its entries links to real pseudo-terminals.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PtyPeer_linux.h"
#include "SerialDevices.h"
#include "TempDir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

class SerialDevicesTest : public ::testing::Test {
protected:
    // Makes the three roots each test lists; a test that needs a root missing removes it.
    void SetUp() override
    {
        for (const fs::path& dir : {Ports(), ById(), Dev()})
            fs::create_directories(dir);
    }

    fs::path Ports() const { return dir_ / "ports"; }
    fs::path ById() const { return dir_ / "serial-by-id"; }
    fs::path Dev() const { return dir_ / "dev"; }
    // A fourth, empty root follows the three folders; no test shown here fills it.
    DeviceRoots Roots() const { return {Ports().string(), ById().string(), Dev().string(), ""}; }

    // A link at path to a fresh pseudo-terminal, which stays open with the test.
    std::string Terminal(const fs::path& path)
    {
        // The peer stays in terminals_, so the pseudo-terminal lives with the fixture; its node's
        // path is returned for comparison.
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
    // A dangling link: listed second, and described as "no such device".
    fs::create_symlink(dir_ / "nothing", Ports() / "bench");
    const std::string usb0 = Terminal(Dev() / "ttyUSB0");
    // This by-id name leads to ttyUSB0, so ttyUSB0 is expected to be absent.
    fs::create_symlink(Dev() / "ttyUSB0", ById() / "usb-FTDI_FT232R_A1-if00-port0");
    Terminal(Dev() / "ttyUSB10");
    Terminal(Dev() / "ttyUSB2");
    Terminal(Dev() / "ttyACM0");
    // The pseudo-terminal ttyS0 and the regular file null are both expected to be absent.
    Terminal(Dev() / "ttyS0");
    std::ofstream(Dev() / "null");

    const std::vector<SerialDevice> devices = ListSerialDevices(Roots());

    // ttyUSB2 comes before ttyUSB10, which is number order.
    EXPECT_EQ(Names(devices),
        (std::vector<std::string>{"COM2", (Ports() / "bench").string(), (Ports() / "com3").string(),
            (ById() / "usb-FTDI_FT232R_A1-if00-port0").string(), (Dev() / "ttyACM0").string(),
            (Dev() / "ttyUSB2").string(), (Dev() / "ttyUSB10").string()}));
    ASSERT_EQ(devices.size(), 7u);
    EXPECT_EQ(devices[3].label, "usb-FTDI_FT232R_A1-if00-port0");
    EXPECT_EQ(devices[6].label, "ttyUSB10");

    // The by-id entry is followed through two links to the terminal behind ttyUSB0.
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

    // Only the ports root is non-empty, so only its entries are listed.
    const std::vector<SerialDevice> devices = ListSerialDevices({ports.string(), "", "", ""});

    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "COM5");
    EXPECT_EQ(devices[1].label, "адаптер");
    EXPECT_EQ(DescribeSerialDevice(devices[0], ports.string()).node, com5);
    EXPECT_EQ(DescribeSerialDevice(devices[1], ports.string()).node, adapter);
}

// What an entry leads to decides whether it is a serial device, found without
// opening it: what is none is listed as such and is no port to probe.
enum class Target { Terminal, Folder, Fifo, RegularFile, DevZero, DevTty, LinkLoop, Nothing };

// name labels the row and the test; serial is the flag ListSerialDevices should set; access is the
// text DescribeSerialDevice should give.
struct KindCase {
    const char* name;
    Target target;
    bool serial;
    const char* access;
};

// Makes gtest print the row by its name rather than as raw bytes.
void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }

class SerialDeviceKindTest : public SerialDevicesTest, public ::testing::WithParamInterface<KindCase> { };

TEST_P(SerialDeviceKindTest, OnlyWhatMayBeASerialPortIsProbed)
{
    const KindCase& row = GetParam();
    const fs::path entry = Ports() / "entry";
    switch (row.target) {
    case Target::Terminal:
        Terminal(entry);
        break;
    case Target::Folder:
        fs::create_directory(entry);
        break;
    case Target::Fifo:
        // The ASSERT ends the row if the FIFO cannot be made, instead of testing an empty folder.
        ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
        break;
    case Target::RegularFile:
        std::ofstream(entry) << "text";
        break;
    case Target::DevZero:
        fs::create_symlink("/dev/zero", entry);
        break;
    case Target::DevTty:
        // /dev/tty is a terminal device, yet it is expected to be listed as no serial device.
        fs::create_symlink("/dev/tty", entry);
        break;
    case Target::LinkLoop:
        // A link to itself cannot be resolved; it is still listed once, as not serial.
        fs::create_symlink(entry, entry);
        break;
    case Target::Nothing:
        // A link to a node that does not exist yet counts as serial and so is a port to probe, but
        // it is described as "no such device".
        fs::create_symlink(dir_ / "nothing", entry);
        break;
    }

    const std::vector<SerialDevice> devices = ListSerialDevices({Ports().string(), "", "", ""});

    // Every kind of target gives exactly one entry, serial or not.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].serial, row.serial);
    // PortNames keeps only the serial entries, by full path; a non-serial row gives an empty list.
    EXPECT_EQ(PortNames(devices), row.serial ? std::vector<std::string>{entry.string()} : std::vector<std::string>{});
    EXPECT_EQ(DescribeSerialDevice(devices[0], Ports().string()).access, row.access);
}

INSTANTIATE_TEST_SUITE_P(Entries, SerialDeviceKindTest,
    ::testing::Values(KindCase{"PseudoTerminal", Target::Terminal, true, "may open"},
        KindCase{"Folder", Target::Folder, false, "not a serial device"},
        KindCase{"Fifo", Target::Fifo, false, "not a serial device"},
        KindCase{"RegularFile", Target::RegularFile, false, "not a serial device"},
        KindCase{"DevZero", Target::DevZero, false, "not a serial device"},
        KindCase{"ControllingTerminal", Target::DevTty, false, "not a serial device"},
        KindCase{"LinkLoop", Target::LinkLoop, false, "not a serial device"},
        KindCase{"LinkToNothingYet", Target::Nothing, true, "no such device"}),
    [](const auto& info) { return std::string(info.param.name); });

// A node that this user may not open: its group's members may when the group
// may read and write it; otherwise joining its group would not help.
struct GroupCase {
    // name labels the row; perms is the mode given to the node; groupMayOpen says whether the
    // node's group should be named.
    const char* name;
    fs::perms perms;
    bool groupMayOpen;
};

void PrintTo(const GroupCase& row, std::ostream* out) { *out << row.name; }

class GroupThatMayOpenTest : public SerialDevicesTest, public ::testing::WithParamInterface<GroupCase> { };

TEST_P(GroupThatMayOpenTest, IsTheNodesOwnGroupWhenThatGroupMayReadAndWrite)
{
    const std::string terminal = Terminal(Ports() / "entry");
    // Sets the mode on the pseudo-terminal node itself, the path the link leads to.
    fs::permissions(terminal, GetParam().perms);
    struct stat status { };
    ASSERT_EQ(stat(terminal.c_str(), &status), 0);
    // The expected name is the node's own group, looked up by its gid; the ASSERT guards a gid
    // that has no group entry.
    const group* owner = getgrgid(status.st_gid);
    ASSERT_NE(owner, nullptr);

    // The link path is passed, so GroupThatMayOpen has to follow it to the node; it should return
    // an empty string unless the group may both read and write.
    EXPECT_EQ(GroupThatMayOpen((Ports() / "entry").string()), GetParam().groupMayOpen ? owner->gr_name : "");
}

constexpr fs::perms kOwnerReadWrite = fs::perms::owner_read | fs::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(Modes, GroupThatMayOpenTest,
    ::testing::Values(GroupCase{"OwnerOnly", kOwnerReadWrite, false},
        GroupCase{"GroupReadAndWrite", kOwnerReadWrite | fs::perms::group_read | fs::perms::group_write, true},
        GroupCase{"GroupReadOnly", kOwnerReadWrite | fs::perms::group_read, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialDevicesTest, MissingRootsListNothing)
{
    // With the by-id root gone and the other two empty, nothing is listed.
    fs::remove(ById());
    EXPECT_TRUE(ListSerialDevices(Roots()).empty());
    // A default DeviceRoots, with all four roots empty, lists nothing.
    EXPECT_TRUE(ListSerialDevices(DeviceRoots{}).empty());
}

}  // namespace
}  // namespace tavrin
