#include "SerialDevices.h"

namespace tavrin {

// Windows names its serial ports COMn; there is no folder of device nodes to list.
DeviceRoots SystemDeviceRoots(const std::string&) { return {}; }

DeviceFacts DescribeSerialDevice(const SerialDevice& device, const std::string&) { return {device.name, "", ""}; }

// A COM port's access is no matter of file permissions.
bool MayBeSerialPort(const std::string&) { return true; }

std::string GroupThatMayOpen(const std::string&) { return ""; }

}  // namespace tavrin
