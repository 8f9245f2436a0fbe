/*
 * Gives the POSIX side of the serial device list. Its roots are portsDir, /dev/serial/by-id and
 * /dev, and it lists no registered ports. Each device is described through its canonical node, the
 * driver link in sysfs and an access check for this user.
 */
#include "SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "PortNames.h"

namespace tavrin {

namespace fs = std::filesystem;

// The fourth root, serialCommKey, is left empty, so ListSerialDevices skips ListRegisteredPorts.
DeviceRoots SystemDeviceRoots(const std::string& portsDir) { return {portsDir, "/dev/serial/by-id", "/dev"}; }

// POSIX keeps no registry of serial ports: the folders are the whole list.
std::vector<SerialDevice> ListRegisteredPorts(const std::string&) { return {}; }

namespace {

// The driver that sysfs names for a tty node ("ftdi_sio", "cdc_acm").
std::string DriverOf(const fs::path& node)
{
    std::error_code error;
    const fs::path driver = fs::read_symlink("/sys/class/tty" / node.filename() / "device/driver", error);
    return error ? std::string() : driver.filename().string();
}

std::string AccessOf(const std::string& node)
{
    if (access(node.c_str(), R_OK | W_OK) == 0)
        return "may open";
    // errno is kept before stat and getgrgid can change it. A denial whose group cannot be looked
    // up falls back to the error's own text.
    const int error = errno;
    struct stat status { };
    if (error == EACCES && stat(node.c_str(), &status) == 0) {
        if (const group* owner = getgrgid(status.st_gid))
            return std::string("permission denied: not in group ") + owner->gr_name;
    }
    return std::strerror(error);
}

}  // namespace

DeviceFacts DescribeSerialDevice(const SerialDevice& device, const std::string& portsDir)
{
    std::error_code error;
    const fs::path node = fs::canonical(PortPath(device.name, portsDir), error);
    if (error)
        return {"", "", "no such device"};
    return {node.string(), DriverOf(node), AccessOf(node.string())};
}

}  // namespace tavrin
