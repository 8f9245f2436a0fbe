// The exchanges against a simulated device on a real pseudo-terminal, through
// the real Linux port, for what only a real line shows: time-outs in real
// time, hang-ups, a port that another program holds, names in the file
// system's encoding, and every descriptor and lock released. The device's
// other ways are tested on every platform with the scripted port (ExchangesTest.cpp).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ExchangeCases.h"
#include "HoldingProgram_linux.h"
#include "SimulatedPorts.h"

namespace tavrin::test {
namespace {

using sim::Faults;

// One simulated device as COM1, and the checks that every exchange must pass:
// nothing left open, no lock file left. Descriptors are counted with the device
// stopped, so that only what the port holds counts.
class ExchangeLineTest : public ::testing::Test {
protected:
    sim::SimulatedDevice& StartDevice(const Faults& faults) { return ports_.AddDevice(1, faults); }

    void ExpectPortReleased()
    {
        ports_.StopDevices();
        EXPECT_EQ(OpenFdCount(), fdsBefore_) << "a descriptor was left open";
        EXPECT_TRUE(ports_.LockDirEmpty()) << "a lock file was left behind";
    }

    std::function<bool()> PortHeld() const
    {
        return [this] { return ports_.PortHeld(); };
    }

    SimulatedPorts ports_;
    std::unique_ptr<LinuxSerialPort> port_ = ports_.MakePort();
    std::unique_ptr<RecordingReport> report_ = std::make_unique<RecordingReport>(PortHeld());
    std::size_t fdsBefore_ = OpenFdCount();
};

// ---- Read ----

class ReadOverLineTest : public ExchangeLineTest, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(ReadOverLineTest, ReportsAndReleasesThePort)
{
    const ReadCase& row = GetParam();
    sim::SimulatedDevice& device = StartDevice(row.faults);
    device.SetImage(EditedImage());

    ConfigImage image{};
    EXPECT_EQ(ReadDevice(*port_, "COM1", image, *report_), row.result);
    EXPECT_EQ(report_->messages, row.messages);
    if (row.result) {
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + kImageCrcOffset, EditedImage().begin()));
    }
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Device, ReadOverLineTest,
    ::testing::Values(ReadCase{"Healthy", {}, true, {}}, ReadCase{"Silent", {.silent = true}, false, {kNoAnswer}},
        ReadCase{"PauseMidImage", {.pauseAfterBytes = 2 + 60, .pauseMs = 400}, false, {kImageIncomplete}},
        ReadCase{"HangUpMidImage", {.hangupAfterBytes = 2 + 60}, false, {kImageIncomplete}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Program ----

class ProgramOverLineTest : public ExchangeLineTest, public ::testing::WithParamInterface<ProgramCase> { };

TEST_P(ProgramOverLineTest, TransfersBlocksAndJudgesTheFinalCrc)
{
    const ProgramCase& row = GetParam();
    sim::SimulatedDevice& device = StartDevice(row.faults);

    EXPECT_EQ(ProgramDevice(*port_, "COM1", EditedImage(), *report_), row.result);
    EXPECT_EQ(report_->messages, row.messages);
    EXPECT_EQ(device.BlockSends(), row.blockSends);
    EXPECT_EQ(device.Image(), row.stored ? EditedImage() : FactoryImage());
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Device, ProgramOverLineTest,
    ::testing::Values(ProgramCase{"Healthy", {}, true, {kProgrammed}, 4, true},
        ProgramCase{"Block3Unanswered", {.silentSend = 3}, false, {kBlocksFailed}, 4, false},
        ProgramCase{"Silent", {.silent = true}, false, {kNoAnswer}, 0, false},
        ProgramCase{
            "PauseBeforeBlock0Reply", {.pauseAfterBytes = 2, .pauseMs = 1300}, false, {kBlocksFailed}, 1, false},
        ProgramCase{"HangUpAfterBlock0", {.hangupAfterBytes = 3}, false, {kBlocksFailed}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A port that cannot be opened ----

class PortNotOpenedOverLineTest : public ExchangeLineTest, public ::testing::WithParamInterface<ClosedPortCase> { };

// Every exchange names the port, and only that; the port ends released.
TEST_P(PortNotOpenedOverLineTest, NamesThePort)
{
    const ClosedPortCase& row = GetParam();
    ports_.AddMissing(7);
    const std::vector<Message> expected = {{ReportKind::Error, row.message, false}};
    ConfigImage image = FactoryImage();
    const ConfigImage untouched = image;

    RecordingReport read(PortHeld());
    EXPECT_FALSE(ReadDevice(*port_, row.portName, image, read));
    EXPECT_EQ(read.messages, expected);

    RecordingReport compare(PortHeld());
    ConfigImage received{};
    EXPECT_EQ(CompareDevice(*port_, row.portName, image, received, compare), CompareResult::Failed);
    EXPECT_EQ(compare.messages, expected);

    RecordingReport program(PortHeld());
    EXPECT_FALSE(ProgramDevice(*port_, row.portName, image, program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(image, untouched);
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Names, PortNotOpenedOverLineTest,
    ::testing::Values(ClosedPortCase{"MissingAlias", "COM7", "Не удается открыть порт: COM7"},
        ClosedPortCase{"CyrillicPath", "/nonexistent/Порт", "Не удается открыть порт: /nonexistent/Порт"},
        ClosedPortCase{
            "NameBeyondWindows1251", "/nonexistent/josé/日本", "Не удается открыть порт: /nonexistent/josé/日本"},
        ClosedPortCase{
            "ControlCharactersEscaped", "/nonexistent/a\nb\x1b", "Не удается открыть порт: /nonexistent/a\\nb\\x1b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that holds the port and takes no lock is found before anything
// goes to the port: the exchange sends nothing, and tells the port as not
// opened, naming the holder.
TEST_F(ExchangeLineTest, APortThatAnotherProgramHoldsIsNotOpenedAndNamesIt)
{
    sim::SimulatedDevice& device = StartDevice({});
    HoldingProgram holder(device.TerminalPath());
    const std::vector<Message> expected = {{ReportKind::Error, "Не удается открыть порт: COM1", false}};
    const std::vector<std::string> named = {"sleep, PID " + std::to_string(holder.Pid())};
    ConfigImage image = FactoryImage();

    RecordingReport read(PortHeld());
    EXPECT_FALSE(ReadDevice(*port_, "COM1", image, read));
    EXPECT_EQ(read.messages, expected);
    EXPECT_EQ(read.holders, named);
    EXPECT_EQ(image, FactoryImage()) << "the device's reply was taken";

    RecordingReport program(PortHeld());
    EXPECT_FALSE(ProgramDevice(*port_, "COM1", EditedImage(), program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(program.holders, named);
    EXPECT_EQ(device.BlockSends(), 0);
    EXPECT_EQ(device.Image(), FactoryImage());
    ExpectPortReleased();
}

}  // namespace
}  // namespace tavrin::test
