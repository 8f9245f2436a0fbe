#pragma once
// The serial devices present on this machine, beside COM1..COM4: what the
// port menu, the device search and "tavrin-cli ports" offer.

#include <string>
#include <vector>

namespace tavrin {

struct SerialDevice {
    std::string name;  // the port name to open: "COMn" for ports/COMn or a Windows port, else a path
    std::string label;  // what the user sees (UTF-8): the entry's own name ("usb-FTDI_...", "ttyUSB0"),
                        // on Windows the device's friendly name or the port name
    // False when it leads to something that is no serial terminal (a folder, a
    // file, a pipe, /dev/zero, /dev/tty): listed as such, never opened.
    bool serial = true;
};

// What ListSerialDevices lists on this platform, in words for a help text.
extern const char kSerialDevicesInWords[];

// Where devices are looked for; an empty root is skipped.
struct DeviceRoots {
    std::string portsDir;  // aliases beside the executable, any name
    std::string byIdDir;  // persistent names of USB serial devices (/dev/serial/by-id)
    std::string devDir;  // the device nodes ttyUSB* and ttyACM* (/dev)
    // Windows: the registry key under HKEY_LOCAL_MACHINE whose values name the
    // serial ports (HARDWARE\DEVICEMAP\SERIALCOMM); Linux has none.
    std::string serialCommKey;
};

// Every entry of portsDir (dangling links too), then every entry of byIdDir,
// then the ttyUSB* and ttyACM* nodes of devDir that no earlier entry leads to;
// each group in name order, numbered nodes by number. Then the ports that
// serialCommKey names (ListRegisteredPorts).
std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots);

// Windows: the ports that the values of the key name, once each, COMn by their
// number and other names after them; each labelled with its device's friendly
// name in the ports class ("USB-SERIAL CH340 (COM7)"), or with its name where
// Windows has none. Linux: none.
std::vector<SerialDevice> ListRegisteredPorts(const std::string& serialCommKey);

// The port names of the serial devices among them, in order: what the device
// search probes after COM1..COM4.
std::vector<std::string> PortNames(const std::vector<SerialDevice>& devices);

// False when path leads to something that is no serial terminal; true for a
// serial port or the far end of a pseudo-terminal, and for a path that leads
// nowhere (its device may yet come). Found without opening it. Windows: true.
bool MayBeSerialPort(const std::string& path);

// This machine's roots, with portsDir as given. Windows: its registered serial
// ports alone (it has no ports/ folder).
DeviceRoots SystemDeviceRoots(const std::string& portsDir);

// What the system knows of a listed device, for a line of "tavrin-cli ports".
struct DeviceFacts {
    std::string node;  // the device node it leads to, or "" when it leads nowhere (Windows: "\\.\COMn")
    std::string driver;  // the kernel driver behind it, or "" when none is known
    std::string access;  // "may open", or why this user may not, or "not a serial device";
                         // Windows: "" (known only by opening it)
    std::string description;  // what the system calls the device ("USB-SERIAL CH340 (COM7)"), or ""
};

DeviceFacts DescribeSerialDevice(const SerialDevice& device, const std::string& portsDir);

// The group whose members may read and write the node that path leads to
// ("dialout"); "" when its group may not (only its owner may) or no node is
// there. Windows: "".
std::string GroupThatMayOpen(const std::string& path);

}  // namespace tavrin
