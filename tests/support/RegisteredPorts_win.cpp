/*
 * Creates Windows registry fixtures for tests. PortsKey makes a volatile key under
 * HKEY_LOCAL_MACHINE, named after the process ID, and fills it with string values.
 * PortsClassDevice registers a generated device of the ports class, sets its friendly name, and
 * writes PortName into its device key. Each removes what it made on destruction.
 */
#include "RegisteredPorts_win.h"

// clang-format off: initguid.h makes devguid.h define the class GUIDs here.
#include <initguid.h>
#include <devguid.h>
// clang-format on

#include <stdexcept>

namespace tavrin::test {

namespace {

std::wstring KeyPath()
{
    const std::string name = PortsKey::Name();
    // Each char is widened unchanged, which suits the ASCII text and digits that Name builds.
    return std::wstring(name.begin(), name.end());
}

void SetText(HKEY key, const std::wstring& name, const std::wstring& text)
{
    // The byte count includes the terminating null: "COM3" is 5 wchar_t, so 10 bytes.
    if (RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw std::runtime_error("RegSetValueExW");
}

}  // namespace

// The process ID keeps test processes running side by side from sharing one key.
std::string PortsKey::Name() { return "SOFTWARE\\Tavrin test SERIALCOMM " + std::to_string(GetCurrentProcessId()); }

PortsKey::PortsKey(const std::vector<std::pair<std::wstring, std::wstring>>& values)
{
    // A volatile key lives only in memory, so it is gone after a restart even if the destructor
    // never ran.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath().c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_,
            nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("RegCreateKeyExW");
    for (const auto& [device, port] : values)
        Add(device, port);
}

PortsKey::~PortsKey()
{
    RegCloseKey(key_);
    // The key is deleted by path after its handle is closed.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, KeyPath().c_str());
}

void PortsKey::Add(const std::wstring& device, const std::wstring& port) const { SetText(key_, device, port); }

PortsClassDevice::PortsClassDevice(const std::wstring& friendlyName, const std::wstring& portName)
    : set_(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr))
{
    // cbSize must be set before SetupDiCreateDeviceInfoW fills device_.
    device_.cbSize = sizeof device_;
    // DICD_GENERATE_ID builds a unique instance ID from the given name, so repeated registrations
    // do not collide.
    if (set_ == INVALID_HANDLE_VALUE ||
        !SetupDiCreateDeviceInfoW(
            set_, L"TAVRINTESTPORT", &GUID_DEVCLASS_PORTS, nullptr, nullptr, DICD_GENERATE_ID, &device_) ||
        !SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr))
        throw std::runtime_error("a device of the ports class cannot be registered");
    HKEY key = SetupDiCreateDevRegKeyW(set_, &device_, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
    const bool named = SetupDiSetDeviceRegistryPropertyW(set_, &device_, SPDRP_FRIENDLYNAME,
        reinterpret_cast<const BYTE*>(friendlyName.c_str()),
        static_cast<DWORD>((friendlyName.size() + 1) * sizeof(wchar_t)));
    if (key == INVALID_HANDLE_VALUE || !named) {
        // A device that cannot be named is removed, so the failed constructor leaves no registered
        // device.
        SetupDiRemoveDevice(set_, &device_);
        throw std::runtime_error("the device of the ports class cannot be named");
    }
    // PortName in the device key is the value that holds a ports-class device's COM name.
    SetText(key, L"PortName", portName);
    RegCloseKey(key);
}

PortsClassDevice::~PortsClassDevice()
{
    SetupDiRemoveDevice(set_, &device_);
    // The device comes out of the system before its information list is destroyed.
    SetupDiDestroyDeviceInfoList(set_);
}

}  // namespace tavrin::test
