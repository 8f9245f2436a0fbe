#pragma once
// A temporary set of ports for exchange tests: simulated devices linked as
// COMn in a ports folder of their own, the real Linux port resolving names
// through it, and lock files kept in a folder of their own.

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "SerialPort_linux.h"
#include "SimulatedDevice.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace tavrin::test {

class SimulatedPorts {
public:
    SimulatedPorts()
    {
        std::filesystem::create_directories(PortsDir());
        std::filesystem::create_directories(LockDir());
    }

    std::string PortsDir() const { return (dir_ / "ports").string(); }
    std::string LockDir() const { return (dir_ / "lock").string(); }
    std::filesystem::path File(const std::string& name) const { return dir_ / name; }

    // A port that uses this folder's aliases and lock files.
    std::unique_ptr<LinuxSerialPort> MakePort() const
    {
        return std::make_unique<LinuxSerialPort>(PortsDir(), LockDir());
    }

    // A device served as COMn, started.
    sim::SimulatedDevice& AddDevice(int number, sim::Faults faults = {}, bool paced = true)
    {
        sim::Options options;
        options.linkPath = PortsDir() + "/COM" + std::to_string(number);
        options.paced = paced;
        options.faults = std::move(faults);
        auto device = std::make_unique<sim::SimulatedDevice>(options);
        device->Start();
        return *(devices_[number] = std::move(device));
    }

    // COMn names a port that does not exist (an alias leading nowhere), so it
    // never falls back to a serial port of this machine.
    void AddMissing(int number) const
    {
        std::filesystem::create_symlink(dir_ / "no-such-terminal", PortsDir() + "/COM" + std::to_string(number));
    }

    // Stops every device, closing all that they hold open.
    void StopDevices()
    {
        for (auto& [number, device] : devices_)
            device->Stop();
    }

    bool LockDirEmpty() const { return std::filesystem::is_empty(LockDir()); }
    // A port of ours is open: it holds its lock file while open, and only then.
    bool PortHeld() const { return !LockDirEmpty(); }

private:
    TempDir dir_;
    std::map<int, std::unique_ptr<sim::SimulatedDevice>> devices_;
};

}  // namespace tavrin::test
