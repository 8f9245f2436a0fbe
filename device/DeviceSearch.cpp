/*
 * Probes candidate ports one after another until one of them answers the identification exchange,
 * logging each step through SearchHost. FindDevice builds the list of names, holds a
 * SharedHolderLook for the whole pass and hands each name to Probe, which opens, identifies and
 * closes the port.
 */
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
    // Calling ProcessEvents after each log line lets the window show progress between the blocking
    // open and identify steps.
    host.AppendLog(kOpening + PortNameUtf8(name) + kLineBreak);
    host.ProcessEvents();
    if (port.Open(name, kDeviceBaud, kDeviceTimeouts)) {
        host.AppendLog(kOpened);
        host.ProcessEvents();
        if (Identify(port)) {
            host.AppendLog(kIdentified);
            host.ProcessEvents();
            // PortFound is called before Close, so the host sees the port while it is still open.
            host.PortFound(name);
            port.Close();
            return true;
        }
        host.AppendLog(kNotIdentified);
    } else {
        host.AppendLog(kNotOpened);
    }
    // Also after a false open: the port may be open with its settings refused.
    port.Close();
    host.ProcessEvents();
    return false;
}

// One look for other holders of the ports serves the whole search.
class SharedHolderLook {
public:
    // Turns the shared look on for the object's lifetime and off again in the destructor,
    // including when the search leaves by an exception.
    explicit SharedHolderLook(SerialPort& port) : port_(port) { port_.ShareHolderLook(true); }
    ~SharedHolderLook() { port_.ShareHolderLook(false); }
    SharedHolderLook(const SharedHolderLook&) = delete;
    SharedHolderLook& operator=(const SharedHolderLook&) = delete;

private:
    SerialPort& port_;
};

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
    // Names among COM1..COM4 are dropped here, because those four are already in the list.
    for (const std::string& name : morePorts)
        if (!IsSearchedComPort(name))
            names.push_back(name);
    const SharedHolderLook look(port);
    // The first port that answers ends the search, and the remaining ports go unprobed.
    for (const std::string& name : names)
        if (Probe(port, host, name))
            return name;
    return "";
}

}  // namespace tavrin
