// The Windows port where no serial line is needed: ports that cannot be
// opened, and what the exchanges report for them.

#include <gtest/gtest.h>

#include "Exchanges.h"
#include "Win32SerialPort.h"

namespace tavrin {
namespace {

// A port number that no machine, real or under Wine, has.
constexpr const char* kMissingPort = "COM250";

class LastReport : public DeviceReport {
public:
    void Report(ReportKind kind, const std::string& text) override
    {
        this->kind = kind;
        this->text = text;
    }
    ReportKind kind = ReportKind::Success;
    std::string text;
};

TEST(Win32SerialPortTest, AMissingPortDoesNotOpenAndNothingWorksOnIt)
{
    Win32SerialPort port;
    EXPECT_FALSE(port.Open(kMissingPort, kDeviceBaud));
    EXPECT_FALSE(port.Open("no-such-port", kDeviceBaud));

    const uint8_t command[2] = {0x11, 0xFF};
    uint8_t reply[2] = {};
    port.Flush();
    EXPECT_EQ(port.Write(command, 2), 0u);
    EXPECT_EQ(port.Read(reply, 2), 0u);
    port.Close();
    port.Close();
}

TEST(Win32SerialPortTest, EveryExchangeNamesThePortItCouldNotOpen)
{
    Win32SerialPort port;
    ConfigImage image{};
    LastReport report;

    EXPECT_FALSE(ReadDevice(port, kMissingPort, image, report));
    EXPECT_EQ(report.kind, ReportKind::Error);
    EXPECT_EQ(report.text, std::string("Не удается открыть порт: ") + kMissingPort);

    report.text.clear();
    EXPECT_FALSE(ProgramDevice(port, kMissingPort, image, report));
    EXPECT_EQ(report.text, std::string("Не удается открыть порт: ") + kMissingPort);
}

}  // namespace
}  // namespace tavrin
