#include "DeviceSearch.h"

#include "Exchanges.h"

namespace tavrin {

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 4;

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kOpening = "-Открытие порта: COM";
constexpr const char* kOpened = ">Порт открыт\r\n--Идентификация устройства...\r\n";
constexpr const char* kIdentified = ">>OK";
constexpr const char* kNotIdentified = ">>Fail\r\n";
constexpr const char* kNotOpened = ">Не удаётся открыть порт\r\n";

}  // namespace

int FindDevice(SerialPort& port, SearchHost& host)
{
    for (int number = kFirstPort; number <= kLastPort; ++number) {
        const std::string name = "COM" + std::to_string(number);
        host.AppendLog(kOpening + std::to_string(number) + kLineBreak);
        host.ProcessEvents();
        if (port.Open(name, kDeviceBaud)) {
            host.AppendLog(kOpened);
            host.ProcessEvents();
            if (Identify(port)) {
                host.AppendLog(kIdentified);
                host.ProcessEvents();
                host.PortFound(number);
                port.Close();
                return number;
            }
            host.AppendLog(kNotIdentified);
        } else {
            host.AppendLog(kNotOpened);
        }
        // Also after a false open: the port may be open with its settings refused.
        port.Close();
        host.ProcessEvents();
    }
    return 0;
}

}  // namespace tavrin
