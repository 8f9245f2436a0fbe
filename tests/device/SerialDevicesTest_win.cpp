// The serial ports that Windows knows, from a registry key of the test's own
// laid out as HARDWARE\DEVICEMAP\SERIALCOMM, and the friendly names of devices
// of the ports class that the test registers.
#include <gtest/gtest.h>

// clang-format off: initguid.h makes devguid.h define the class GUIDs here.
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <string>
#include <utility>
#include <vector>

#include "SerialDevices.h"

namespace tavrin {
namespace {

// A key under HKEY_LOCAL_MACHINE that holds the given values (device, port
// name) in that order, removed with the test.
class PortsKey {
public:
    explicit PortsKey(const std::vector<std::pair<std::wstring, std::wstring>>& values)
    {
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key_, nullptr),
            ERROR_SUCCESS);
        for (const auto& [device, port] : values)
            RegSetValueExW(key_, device.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
    }
    ~PortsKey()
    {
        RegCloseKey(key_);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPath);
    }
    PortsKey(const PortsKey&) = delete;
    PortsKey& operator=(const PortsKey&) = delete;

    HKEY Handle() const { return key_; }
    static constexpr const char* kName = "SOFTWARE\\Tavrin test SERIALCOMM";

private:
    static constexpr const wchar_t* kPath = L"SOFTWARE\\Tavrin test SERIALCOMM";
    HKEY key_ = nullptr;
};

// A device of the ports class, as a USB serial driver registers it: its
// friendly name, and the port name it took in its hardware key.
class PortsClassDevice {
public:
    PortsClassDevice(const std::wstring& friendlyName, const std::wstring& portName)
        : set_(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr))
    {
        device_.cbSize = sizeof device_;
        EXPECT_TRUE(SetupDiCreateDeviceInfoW(set_, L"TAVRINTESTPORT", &GUID_DEVCLASS_PORTS, nullptr, nullptr,
            DICD_GENERATE_ID, &device_));
        EXPECT_TRUE(SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr));
        EXPECT_TRUE(SetupDiSetDeviceRegistryPropertyW(set_, &device_, SPDRP_FRIENDLYNAME,
            reinterpret_cast<const BYTE*>(friendlyName.c_str()),
            static_cast<DWORD>((friendlyName.size() + 1) * sizeof(wchar_t))));
        HKEY key = SetupDiCreateDevRegKeyW(set_, &device_, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        EXPECT_NE(key, INVALID_HANDLE_VALUE);
        RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(portName.c_str()),
            static_cast<DWORD>((portName.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~PortsClassDevice()
    {
        SetupDiRemoveDevice(set_, &device_);
        SetupDiDestroyDeviceInfoList(set_);
    }
    PortsClassDevice(const PortsClassDevice&) = delete;
    PortsClassDevice& operator=(const PortsClassDevice&) = delete;

private:
    HDEVINFO set_;
    SP_DEVINFO_DATA device_ {};
};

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
    PortsKey key({{L"\\Device\\Serial11", L"COM12"}, {L"\\Device\\VCP0", L"CNCA0"}, {L"\\Device\\Serial6", L"COM7"},
        {L"\\Device\\Serial0", L"COM1"}, {L"\\Device\\Serial1", L"COM2"}, {L"\\Device\\Other", L"COM7"}});
    // A value of another type names no port.
    RegSetValueExW(key.Handle(), L"\\Device\\Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
        sizeof number);

    const std::vector<SerialDevice> ports = ListRegisteredPorts(PortsKey::kName);

    EXPECT_EQ(Names(ports), (std::vector<std::string> {"COM1", "COM2", "COM7", "COM12", "CNCA0"}));
    for (const SerialDevice& port : ports)
        EXPECT_EQ(port.label, port.name) << "no device of the ports class took " << port.name;
}

TEST(RegisteredPortsTest, AMissingKeyListsNothing)
{
    EXPECT_TRUE(ListRegisteredPorts("SOFTWARE\\Tavrin test no such key").empty());
}

TEST(RegisteredPortsTest, APortIsLabelledWithTheFriendlyNameOfItsDevice)
{
    PortsKey key({{L"\\Device\\Serial6", L"COM7"}, {L"\\Device\\Serial11", L"COM12"}});
    PortsClassDevice adapter(L"USB-SERIAL CH340 (COM7)", L"COM7");

    const std::vector<SerialDevice> ports = ListRegisteredPorts(PortsKey::kName);

    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].label, "USB-SERIAL CH340 (COM7)");
    EXPECT_EQ(ports[1].label, "COM12");
    EXPECT_EQ(DescribeSerialDevice(ports[0], "").description, "USB-SERIAL CH340 (COM7)");
    EXPECT_EQ(DescribeSerialDevice(ports[1], "").description, "");
    EXPECT_EQ(DescribeSerialDevice(ports[1], "").node, "\\\\.\\COM12");
}

}  // namespace
}  // namespace tavrin
