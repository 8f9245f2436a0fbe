// The Windows port where no serial line is needed: ports that cannot be
// opened, and what the exchanges report for them.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Exchanges.h"
#include "SerialPort_win.h"

namespace tavrin {
namespace {

// A port number that no machine, real or under Wine, has.
constexpr const char* kMissingPort = "COM250";

// Keeps only the most recent report: each call overwrites both fields, so the tests see what an
// exchange said last.
class LastReport : public DeviceReport {
public:
    void Report(ReportKind kind, const std::string& text) override
    {
        this->kind = kind;
        this->text = text;
    }
    // Starts at Success so that a later Error can only have come from a Report call.
    ReportKind kind = ReportKind::Success;
    std::string text;
};

TEST(Win32SerialPortTest, AMissingPortDoesNotOpenAndNothingWorksOnIt)
{
    Win32SerialPort port;
    // A COM name the machine lacks and a name that is not a port at all must both fail.
    EXPECT_FALSE(port.Open(kMissingPort, kDeviceBaud, kDeviceTimeouts));
    EXPECT_FALSE(port.Open("no-such-port", kDeviceBaud, kDeviceTimeouts));

    const uint8_t command[2] = {0x11, 0xFF};
    uint8_t reply[2] = {};
    port.Flush();
    // After failed opens the port holds no handle, so writes and reads move zero bytes.
    EXPECT_EQ(port.Write(command, 2), 0u);
    EXPECT_EQ(port.Read(reply, 2), 0u);
    port.Close();
    // A second Close on a port that never opened must also be harmless.
    port.Close();
}

TEST(Win32SerialPortTest, OpenFailuresSayWhyInTheSystemsWords)
{
    Win32SerialPort port;
    for (const char* name : {kMissingPort, "no-such-port"}) {
        EXPECT_FALSE(port.Open(name, kDeviceBaud, kDeviceTimeouts));
        EXPECT_EQ(port.LastOpenFailure().reason, OpenFailureReason::NotFound) << name;
        EXPECT_FALSE(port.LastOpenFailure().systemText.empty()) << name;
        // The system's message must have its trailing line break removed.
        EXPECT_NE(port.LastOpenFailure().systemText.back(), '\n') << name;
    }

    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    // The process id in the name keeps parallel test runs from sharing one file.
    const std::string file = std::string(folder) + "tavrin-held-" + std::to_string(GetCurrentProcessId());
    // Share mode 0 opens the file exclusively, so the port's own open of it fails as held by
    // another program. Delete-on-close removes the file once the handle is closed at the end.
    HANDLE holder = CreateFileA(
        file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(port.Open(file, kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(port.LastOpenFailure().reason, OpenFailureReason::HeldByAnotherProgram)
        << port.LastOpenFailure().systemText;
    CloseHandle(holder);
}

TEST(Win32SerialPortTest, EveryExchangeNamesThePortItCouldNotOpen)
{
    Win32SerialPort port;
    ConfigImage image{};
    LastReport report;

    EXPECT_FALSE(ReadDevice(port, kMissingPort, image, report));
    EXPECT_EQ(report.kind, ReportKind::Error);
    EXPECT_EQ(report.text, std::string("Не удается открыть порт: ") + kMissingPort);

    // Cleared so that the next check sees ProgramDevice's own report, not the one left by
    // ReadDevice.
    report.text.clear();
    EXPECT_FALSE(ProgramDevice(port, kMissingPort, image, report));
    EXPECT_EQ(report.text, std::string("Не удается открыть порт: ") + kMissingPort);
}

}  // namespace
}  // namespace tavrin
