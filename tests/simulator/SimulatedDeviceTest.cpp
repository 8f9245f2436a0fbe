// The simulated device as Tavrin meets it: across the port's opens and closes,
// with its image file, its link, and as the vorsa-sim program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "DeviceConfig.h"
#include "Exchanges.h"
#include "SimulatedPorts.h"
#include "TestFiles.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SilentReport : public DeviceReport {
public:
    void Report(ReportKind, const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

ConfigImage EditedImage()
{
    DeviceConfig config = DefaultConfig();
    config.call_long = 99;
    config.channel(4).message = "window";
    return MakeArray(config);
}

ConfigImage FileImage(const fs::path& path)
{
    const std::string bytes = test::ReadBytes(path);
    ConfigImage image{};
    if (bytes.size() == image.size())
        std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

TEST(SimulatedDeviceTest, ServesOneExchangeAfterAnother)
{
    test::SimulatedPorts ports;
    sim::SimulatedDevice& device = ports.AddDevice(1);
    device.SetImage(EditedImage());
    auto port = ports.MakePort();
    SilentReport report;

    for (int round = 0; round < 3; ++round) {
        ConfigImage image{};
        EXPECT_TRUE(ReadDevice(*port, "COM1", image, report)) << "round " << round;
        EXPECT_EQ(image, EditedImage()) << "round " << round;
    }
    EXPECT_TRUE(ProgramDevice(*port, "COM1", EditedImage(), report));
    EXPECT_EQ(report.texts, std::vector<std::string>{"Данные успешно записаны!"});
}

// A device pulled the moment its programming was confirmed: the programming
// completes, and the next exchange meets a line that is gone.
TEST(SimulatedDeviceTest, AHangUpAfterProgrammingLeavesTheNextExchangeUnanswered)
{
    test::SimulatedPorts ports;
    sim::SimulatedDevice& device = ports.AddDevice(1, {.hangupAfterProgramming = true});
    auto port = ports.MakePort();
    SilentReport report;

    EXPECT_TRUE(ProgramDevice(*port, "COM1", EditedImage(), report));
    EXPECT_EQ(device.Image(), EditedImage());
    ConfigImage image{};
    EXPECT_FALSE(ReadDevice(*port, "COM1", image, report));
    EXPECT_FALSE(device.Serving());
}

// The search closes the port right after the acknowledgement, while the device
// is still sending its image: as on a serial line, what the port did not read
// is lost with its close and never meets the next exchange, which comes later,
// as the user starts it. Unpaced, the whole image waits unread at the close.
TEST(SimulatedDeviceTest, AnExchangeCutShortLeavesNothingForTheNext)
{
    test::SimulatedPorts ports;
    ports.AddDevice(1, {}, false);
    auto port = ports.MakePort();
    ASSERT_TRUE(port->Open("COM1", kDeviceBaud, kDeviceTimeouts));
    EXPECT_TRUE(Identify(*port));
    port->Close();
    std::this_thread::sleep_for(200ms);

    SilentReport report;
    ConfigImage image{};
    EXPECT_TRUE(ReadDevice(*port, "COM1", image, report));
    EXPECT_TRUE(report.texts.empty()) << report.texts.front();
}

// Noise before a command is skipped, and a transfer left incomplete is dropped
// after a while, so that the next command is understood.
TEST(SimulatedDeviceTest, FindsTheNextCommandAfterNoiseAndAnAbandonedBlock)
{
    test::SimulatedPorts ports;
    ports.AddDevice(1, {}, false);
    auto port = ports.MakePort();
    ASSERT_TRUE(port->Open("COM1", kDeviceBaud, kDeviceTimeouts));

    const uint8_t noisyRead[] = {0x00, 0x11, 0x42, 0xFF, 0x10, 0x11, 0xFF};
    ASSERT_EQ(port->Write(noisyRead, sizeof noisyRead), sizeof noisyRead);
    uint8_t reply[130] = {};
    ASSERT_EQ(port->Read(reply, sizeof reply), sizeof reply);
    EXPECT_EQ(reply[0], 0xEE);
    EXPECT_EQ(reply[1], 0x00);

    const uint8_t programAndHalfABlock[] = {0x10, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(port->Write(programAndHalfABlock, sizeof programAndHalfABlock), sizeof programAndHalfABlock);
    ASSERT_EQ(port->Read(reply, 2), 2u);
    EXPECT_EQ(reply[0], 0xEF);
    std::this_thread::sleep_for(1700ms);

    EXPECT_TRUE(Identify(*port));
    port->Close();
}

TEST(SimulatedDeviceTest, KeepsItsImageFileAndStartsFromIt)
{
    test::SimulatedPorts ports;
    const fs::path file = ports.File("device.bin");
    auto port = ports.MakePort();
    SilentReport report;
    sim::Options options;
    options.imageFile = file.string();
    options.linkPath = ports.PortsDir() + "/COM1";
    options.paced = false;
    {
        sim::SimulatedDevice device(options);
        device.Start();
        ASSERT_TRUE(ProgramDevice(*port, "COM1", EditedImage(), report));
        EXPECT_EQ(FileImage(file), EditedImage());
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    }
    sim::SimulatedDevice restarted(options);
    restarted.Start();
    ConfigImage image{};
    EXPECT_TRUE(ReadDevice(*port, "COM1", image, report));
    EXPECT_EQ(image, EditedImage());
    EXPECT_EQ(report.texts, std::vector<std::string>{"Данные успешно записаны!"});
}

// An image file that cannot be written is logged; the device goes on serving.
TEST(SimulatedDeviceTest, AnImageFileThatCannotBeWrittenDoesNotStopTheDevice)
{
    test::SimulatedPorts ports;
    const fs::path folder = ports.File("gone");
    fs::create_directory(folder);
    std::vector<std::string> log;
    std::mutex logMutex;
    sim::Options options;
    options.imageFile = (folder / "device.bin").string();
    options.linkPath = ports.PortsDir() + "/COM1";
    options.paced = false;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    };
    sim::SimulatedDevice device(options);
    device.Start();
    fs::remove(folder);

    auto port = ports.MakePort();
    SilentReport report;
    EXPECT_TRUE(ProgramDevice(*port, "COM1", EditedImage(), report));
    ConfigImage image{};
    EXPECT_TRUE(ReadDevice(*port, "COM1", image, report));
    EXPECT_EQ(image, EditedImage());
    EXPECT_EQ(report.texts, std::vector<std::string>{"Данные успешно записаны!"});
    device.Stop();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                  [](const std::string& line) { return line.starts_with("image not kept in its file: "); }),
        1);
}

TEST(SimulatedDeviceTest, LinksItsTerminalUntilStopped)
{
    test::SimulatedPorts ports;
    sim::Options options;
    options.linkPath = ports.PortsDir() + "/sub/COM2";
    sim::SimulatedDevice device(options);
    device.Start();
    EXPECT_EQ(fs::read_symlink(options.linkPath), device.TerminalPath());
    device.Stop();
    EXPECT_FALSE(fs::exists(fs::symlink_status(options.linkPath)));
    device.Stop();
}

// vorsa-sim serves under its link and removes it when told to end: Ctrl-C,
// SIGTERM, or the close of the terminal window it runs in. A log that can no
// longer be written does not end it.
class VorsaSimTest : public ::testing::TestWithParam<int> { };

TEST_P(VorsaSimTest, RemovesItsLinkWhenItEnds)
{
    test::SimulatedPorts ports;
    const std::string link = ports.PortsDir() + "/COM1";
    const std::string image = ports.File("sim.bin").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its log goes into a pipe that no one reads any more, as after "vorsa-sim | head" has ended.
        int logPipe[2];
        if (pipe(logPipe) != 0 || dup2(logPipe[1], STDOUT_FILENO) < 0)
            _exit(126);
        close(logPipe[0]);
        signal(SIGPIPE, SIG_DFL);
        execl(VORSA_SIM_PATH, VORSA_SIM_PATH, "--link", link.c_str(), "--image", image.c_str(), "--unpaced",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(fs::symlink_status(link)); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::is_symlink(link));

    auto port = ports.MakePort();
    SilentReport report;
    ConfigImage read{};
    EXPECT_TRUE(ReadDevice(*port, "COM1", read, report));

    ASSERT_EQ(kill(child, GetParam()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(Signals, VorsaSimTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
    [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace tavrin
