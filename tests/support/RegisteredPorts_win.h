#pragma once
// Serial ports as Windows registers them, made by a test and removed with it:
// a registry key laid out as HARDWARE\DEVICEMAP\SERIALCOMM, and a device of the
// ports class with the friendly name a USB serial driver gives it. Each
// throws std::runtime_error when Windows refuses.

#include <windows.h>

#include <setupapi.h>

#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

// A key under HKEY_LOCAL_MACHINE holding the values (device, port name) in
// the order given; named after this process, as tests run side by side.
class PortsKey {
public:
    static std::string Name();

    explicit PortsKey(const std::vector<std::pair<std::wstring, std::wstring>>& values);
    ~PortsKey();
    PortsKey(const PortsKey&) = delete;
    PortsKey& operator=(const PortsKey&) = delete;

    void Add(const std::wstring& device, const std::wstring& port) const;
    HKEY Handle() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A device of the ports class that took the port name portName.
class PortsClassDevice {
public:
    PortsClassDevice(const std::wstring& friendlyName, const std::wstring& portName);
    ~PortsClassDevice();
    PortsClassDevice(const PortsClassDevice&) = delete;
    PortsClassDevice& operator=(const PortsClassDevice&) = delete;

private:
    HDEVINFO set_;
    SP_DEVINFO_DATA device_{};
};

}  // namespace tavrin::test
