#include "SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "PortNames.h"

namespace tavrin {

namespace fs = std::filesystem;

const char kSerialDevicesInWords[] =
    "Lists every entry of ports/ beside the program, then /dev/serial/by-id/*, then the\n"
    "/dev/ttyUSB* and /dev/ttyACM* nodes that no by-id name leads to, one a line: the name\n"
    "that --port takes, the device node, the driver, and whether this user may open it.\n"
    "Exit status 1 when none is found.\n";

DeviceRoots SystemDeviceRoots(const std::string& portsDir) { return {portsDir, "/dev/serial/by-id", "/dev", ""}; }

// Linux keeps no registry of serial ports: the folders are the whole list.
std::vector<SerialDevice> ListRegisteredPorts(const std::string&) { return {}; }

namespace {

// The kinds of terminal driver that serve a serial line: serial ports (ttyS,
// ttyUSB, ttyACM, ...) and the far ends of pseudo-terminals. The others are
// the console, the virtual terminals, /dev/tty and the pseudo-terminal masters.
constexpr const char* kSerialDriverTypes[] = {"serial", "pty:slave"};

// The type that the kernel's list of terminal drivers gives the driver of a
// character device ("serial", "system:/dev/tty"): "" when no terminal driver
// serves it, nothing when the list cannot be read.
std::optional<std::string> TerminalDriverType(dev_t device)
{
    std::ifstream drivers("/proc/tty/drivers");
    if (!drivers)
        return std::nullopt;
    // "usbserial  /dev/ttyUSB  188 0-511 serial": name, node, major, minors, type.
    std::string name, node, minors, type;
    unsigned driverMajor = 0;
    while (drivers >> name >> node >> driverMajor >> minors >> type) {
        unsigned first = 0;
        unsigned last = 0;
        const int read = std::sscanf(minors.c_str(), "%u-%u", &first, &last);
        if (read == 1)
            last = first;
        if (read >= 1 && driverMajor == major(device) && minor(device) >= first && minor(device) <= last)
            return type;
    }
    return "";
}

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
    const int error = errno;
    if (error != EACCES)
        return std::strerror(error);
    const std::string group = GroupThatMayOpen(node);
    return group.empty() ? "permission denied: only its owner may open it" : "permission denied: not in group " + group;
}

}  // namespace

bool MayBeSerialPort(const std::string& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISCHR(status.st_mode))
        return false;
    const std::optional<std::string> type = TerminalDriverType(status.st_rdev);
    return !type || std::ranges::find(kSerialDriverTypes, *type) != std::end(kSerialDriverTypes);
}

std::string GroupThatMayOpen(const std::string& path)
{
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    struct stat status { };
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & kGroupReadWrite) != kGroupReadWrite)
        return "";
    const group* owner = getgrgid(status.st_gid);
    return owner ? owner->gr_name : std::to_string(status.st_gid);
}

DeviceFacts DescribeSerialDevice(const SerialDevice& device, const std::string& portsDir)
{
    std::error_code error;
    const fs::path node = fs::canonical(PortPath(device.name, portsDir), error);
    if (error)
        return {"", "", device.serial ? "no such device" : "not a serial device", ""};
    if (!device.serial)
        return {node.string(), "", "not a serial device", ""};
    return {node.string(), DriverOf(node), AccessOf(node.string()), ""};
}

}  // namespace tavrin
