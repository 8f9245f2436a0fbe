#include "SerialDevices.h"

// clang-format off: initguid.h makes devguid.h define the class GUIDs here.
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <climits>
#include <cwctype>
#include <map>
#include <tuple>

#include "Cp1251.h"
#include "PortNames.h"
#include "WideText_win.h"

namespace tavrin {

const char kSerialDevicesInWords[] =
    "Lists the serial ports that Windows knows, in COM number order, one a line: the name\n"
    "that --port takes and the name of its device where Windows has one.\n"
    "Exit status 1 when none is found.\n";

DeviceRoots SystemDeviceRoots(const std::string&) { return {"", "", "", "HARDWARE\\DEVICEMAP\\SERIALCOMM"}; }

namespace {

// A registry text of at most `bytes` bytes, which need not end with a NUL.
std::wstring RegistryText(const wchar_t* text, DWORD bytes) { return {text, wcsnlen(text, bytes / sizeof(wchar_t))}; }

std::wstring Upper(std::wstring text)
{
    std::ranges::transform(text, text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

// The port names that the key's values hold ("\Device\Serial0" = "COM1").
std::vector<std::wstring> PortNamesIn(const std::string& key)
{
    std::vector<std::wstring> names;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(key).c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameSize = std::size(valueName);
        wchar_t data[256];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        const LONG result = RegEnumValueW(
            handle, index, valueName, &valueNameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // A value too long for a port name (ERROR_MORE_DATA) is none.
        if (result == ERROR_SUCCESS && type == REG_SZ)
            names.push_back(RegistryText(data, dataSize));
    }
    RegCloseKey(handle);
    return names;
}

// The port name that the device's driver took ("COM7"), from its hardware key.
std::wstring PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return L"";
    wchar_t name[256];
    DWORD size = sizeof name;
    DWORD type = 0;
    const bool found =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    return found ? RegistryText(name, size) : L"";
}

// The friendly names of the present devices of the ports class, by their
// port name in capitals: "COM7" -> "USB-SERIAL CH340 (COM7)".
std::map<std::wstring, std::wstring> FriendlyNames()
{
    std::map<std::wstring, std::wstring> names;
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        wchar_t friendly[256];
        DWORD size = 0;
        DWORD type = 0;
        const std::wstring port = PortNameOf(set, device);
        if (!port.empty() &&
            SetupDiGetDeviceRegistryPropertyW(
                set, &device, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<BYTE*>(friendly), sizeof friendly, &size) &&
            type == REG_SZ)
            names.emplace(Upper(port), RegistryText(friendly, size));
    }
    SetupDiDestroyDeviceInfoList(set);
    return names;
}

}  // namespace

std::vector<SerialDevice> ListRegisteredPorts(const std::string& serialCommKey)
{
    std::vector<SerialDevice> ports;
    const std::map<std::wstring, std::wstring> friendlyNames = FriendlyNames();
    for (const std::wstring& wide : PortNamesIn(serialCommKey)) {
        const std::string utf8 = Narrow(wide);
        const auto friendly = friendlyNames.find(Upper(wide));
        ports.push_back(
            {Utf8ToCp1251(utf8).value_or(utf8), friendly == friendlyNames.end() ? utf8 : Narrow(friendly->second)});
    }
    const auto order = [](const SerialDevice& port) {
        return std::tuple(ComPortNumber(port.name).value_or(INT_MAX), port.name);
    };
    std::ranges::sort(ports, {}, order);
    const auto same = [](const SerialDevice& a, const SerialDevice& b) { return a.name == b.name; };
    ports.erase(std::ranges::unique(ports, same).begin(), ports.end());
    return ports;
}

DeviceFacts DescribeSerialDevice(const SerialDevice& device, const std::string& portsDir)
{
    const bool named = device.label != Cp1251ToUtf8(device.name);
    return {PortPath(device.name, portsDir), "", "", named ? device.label : ""};
}

// A COM port's access is no matter of file permissions.
bool MayBeSerialPort(const std::string&) { return true; }

std::string GroupThatMayOpen(const std::string&) { return ""; }

}  // namespace tavrin
