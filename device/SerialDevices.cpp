#include "SerialDevices.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <tuple>

#include "PortNames.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// Entry names of a folder in order, numbered names by their number
// ("ttyUSB2" before "ttyUSB10"); nothing when the folder is missing.
std::vector<std::string> EntryNames(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    if (dir.empty())
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    const auto key = [](const std::string& name) {
        const std::size_t digits = name.find_last_not_of("0123456789") + 1;
        return std::tuple(std::string_view(name).substr(0, digits), name.size() - digits, std::string_view(name));
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

// The node a path leads to, through every link; "" when it leads nowhere.
std::string NodeOf(const fs::path& path)
{
    std::error_code error;
    fs::path node = fs::canonical(path, error);
    return error ? std::string() : node.string();
}

bool IsUsbSerialNode(const std::string& name) { return name.starts_with("ttyUSB") || name.starts_with("ttyACM"); }

}  // namespace

std::vector<std::string> PortNames(const std::vector<SerialDevice>& devices)
{
    std::vector<std::string> names;
    for (const SerialDevice& device : devices)
        if (device.serial)
            names.push_back(device.name);
    return names;
}

std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots)
{
    std::vector<SerialDevice> devices;
    std::set<std::string> nodesListed;
    const auto add = [&](std::string name, const fs::path& path) {
        devices.push_back({std::move(name), path.filename().string(), MayBeSerialPort(path.string())});
        if (std::string node = NodeOf(path); !node.empty())
            nodesListed.insert(node);
    };
    // A COMn alias keeps its COMn name, which opens it as the port menu's COMn
    // does; "com2" or "COM02" would resolve elsewhere, so they go by their path.
    for (const std::string& entry : EntryNames(roots.portsDir)) {
        const fs::path path = fs::path(roots.portsDir) / entry;
        const std::optional<int> number = ComPortNumber(entry);
        add(number && entry == "COM" + std::to_string(*number) ? entry : path.string(), path);
    }
    for (const std::string& entry : EntryNames(roots.byIdDir)) {
        const fs::path path = fs::path(roots.byIdDir) / entry;
        add(path.string(), path);
    }
    for (const std::string& entry : EntryNames(roots.devDir)) {
        const fs::path path = fs::path(roots.devDir) / entry;
        if (IsUsbSerialNode(entry) && !nodesListed.contains(NodeOf(path)))
            add(path.string(), path);
    }
    if (!roots.serialCommKey.empty())
        std::ranges::move(ListRegisteredPorts(roots.serialCommKey), std::back_inserter(devices));
    return devices;
}

}  // namespace tavrin
