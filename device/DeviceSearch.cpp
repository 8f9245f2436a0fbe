#include "DeviceSearch.h"

#include "Exchanges.h"
#include "PortNames.h"

namespace tavrin {

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 4;

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kOpening = "-Открытие порта: ";
constexpr const char* kOpened = ">Порт открыт\r\n--Идентификация устройства...\r\n";
constexpr const char* kIdentified = ">>OK";
constexpr const char* kNotIdentified = ">>Fail\r\n";
constexpr const char* kNotOpened = ">Не удаётся открыть порт\r\n";

// One port's probe with its log lines; true when the device answered there.
bool Probe(SerialPort& port, SearchHost& host, const std::string& name)
{
    host.AppendLog(kOpening + PortNameUtf8(name) + kLineBreak);
    host.ProcessEvents();
    if (port.Open(name, kDeviceBaud, kDeviceTimeouts)) {
        host.AppendLog(kOpened);
        host.ProcessEvents();
        if (Identify(port)) {
            host.AppendLog(kIdentified);
            host.ProcessEvents();
            host.PortFound(name);
            port.Close();
            return true;
        }
        // The port may find another holder once it is open, and close itself.
        host.AppendLog(port.OpenRefused() ? kNotOpened : kNotIdentified);
    } else {
        host.AppendLog(kNotOpened);
    }
    // Also after a false open: the port may be open with its settings refused.
    port.Close();
    host.ProcessEvents();
    return false;
}

}  // namespace

bool IsSearchedComPort(const std::string& name)
{
    const std::optional<int> number = ComPortNumber(name);
    return number && *number >= kFirstPort && *number <= kLastPort;
}

std::string FindDevice(SerialPort& port, SearchHost& host, const std::vector<std::string>& morePorts)
{
    std::vector<std::string> names;
    for (int number = kFirstPort; number <= kLastPort; ++number)
        names.push_back("COM" + std::to_string(number));
    for (const std::string& name : morePorts)
        if (!IsSearchedComPort(name))
            names.push_back(name);
    for (const std::string& name : names)
        if (Probe(port, host, name))
            return name;
    return "";
}

}  // namespace tavrin
