// The read, compare and program exchanges against a device played by the
// scripted port, on every platform: one row per way the device can behave,
// with the messages the user would see and the result, and the time that each
// way costs by the line's time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "Crc16.h"
#include "ExchangeCases.h"
#include "ScriptedPort.h"

namespace tavrin::test {
namespace {

using sim::Faults;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// One device as COM1, and the check that every exchange must pass: the port
// closed on every path.
class ExchangeTest : public ::testing::Test {
protected:
    ScriptedDevice& StartDevice(const Faults& faults)
    {
        device_ = ScriptedDevice(faults);
        port_.Connect("COM1", device_);
        return device_;
    }

    void ExpectPortReleased() { EXPECT_FALSE(port_.IsOpen()) << "the port was left open"; }

    VirtualClock clock_;
    ScriptedPort port_{clock_};
    ScriptedDevice device_;
    RecordingReport report_{[this] { return port_.IsOpen(); }};
};

// ---- Read ----

class ReadDeviceTest : public ExchangeTest, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(ReadDeviceTest, ReportsAndReleasesThePort)
{
    const ReadCase& row = GetParam();
    ScriptedDevice& device = StartDevice(row.faults);
    device.SetImage(EditedImage());

    ConfigImage image{};
    EXPECT_EQ(ReadDevice(port_, "COM1", image, report_), row.result);
    EXPECT_EQ(report_.messages, row.messages);
    if (row.result) {
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + kImageCrcOffset, EditedImage().begin()));
    }
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Device, ReadDeviceTest,
    ::testing::Values(ReadCase{"Healthy", {}, true, {}},
        ReadCase{"ProgramAckInsteadOfReadAck", {.readAck = Bytes{0xEF, 0x00}}, false, {kUnrecognised}},
        ReadCase{"SingleByteAck", {.readAck = Bytes{0xEE}}, false, {kNoAnswer}},
        ReadCase{"Silent", {.silent = true}, false, {kNoAnswer}},
        ReadCase{"ImageOf127Bytes", {.imageBytes = 127}, false, {kImageIncomplete}},
        ReadCase{"ImageCrcSpoiled", {.badImageCrc = true}, true, {kImageCrcWrong}},
        ReadCase{"PauseMidImage", {.pauseAfterBytes = 2 + 60, .pauseMs = 400}, false, {kImageIncomplete}},
        ReadCase{"HangUpMidImage", {.hangupAfterBytes = 2 + 60}, false, {kImageIncomplete}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Compare ----

struct CompareCase {
    const char* name;
    void (*alterDevice)(ConfigImage&);
    Faults faults;
    CompareResult result;
    std::vector<Message> messages;
};

void PrintTo(const CompareCase& row, std::ostream* out) { *out << row.name; }

class CompareDeviceTest : public ExchangeTest, public ::testing::WithParamInterface<CompareCase> { };

TEST_P(CompareDeviceTest, ComparesBytesUpTo125)
{
    const CompareCase& row = GetParam();
    ScriptedDevice& device = StartDevice(row.faults);
    ConfigImage held = EditedImage();
    row.alterDevice(held);
    device.SetImage(held);

    ConfigImage received{};
    EXPECT_EQ(CompareDevice(port_, "COM1", EditedImage(), received, report_), row.result);
    EXPECT_EQ(report_.messages, row.messages);
    if (row.result != CompareResult::Failed) {
        EXPECT_EQ(received, held);
    }
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Device, CompareDeviceTest,
    ::testing::Values(CompareCase{"Same", [](ConfigImage&) {}, {}, CompareResult::Equal, {kEqual}},
        CompareCase{"OnlyCrcHighByteDiffers", [](ConfigImage& image) { image[126] ^= 0x01; }, {}, CompareResult::Equal,
            {kImageCrcWrong, kEqual}},
        CompareCase{"OnlyCrcLowByteDiffers", [](ConfigImage& image) { image[127] ^= 0x80; }, {}, CompareResult::Equal,
            {kImageCrcWrong, kEqual}},
        CompareCase{"Byte125Differs",
            [](ConfigImage& image) {
                image[125] ^= 0x01;
                PutCrc(ImageCrc(image), image.data() + kImageCrcOffset);
            },
            {}, CompareResult::Differ, {kDiffer}},
        CompareCase{"Byte0DiffersWithCrcSpoiled", [](ConfigImage& image) { image[0] ^= 0x08; }, {},
            CompareResult::Differ, {kImageCrcWrong, kDiffer}},
        CompareCase{
            "ReadFails", [](ConfigImage&) {}, {.readAck = Bytes{0xEF, 0x00}}, CompareResult::Failed, {kUnrecognised}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Program ----

class ProgramDeviceTest : public ExchangeTest, public ::testing::WithParamInterface<ProgramCase> { };

TEST_P(ProgramDeviceTest, TransfersBlocksAndJudgesTheFinalCrc)
{
    const ProgramCase& row = GetParam();
    ScriptedDevice& device = StartDevice(row.faults);

    EXPECT_EQ(ProgramDevice(port_, "COM1", EditedImage(), report_), row.result);
    EXPECT_EQ(report_.messages, row.messages);
    EXPECT_EQ(device.BlockSends(), row.blockSends);
    EXPECT_EQ(device.Image(), row.stored ? EditedImage() : FactoryImage());
    ExpectPortReleased();
}

using FinalCrc = Faults::FinalCrc;

INSTANTIATE_TEST_SUITE_P(Device, ProgramDeviceTest,
    ::testing::Values(ProgramCase{"Healthy", {}, true, {kProgrammed}, 4, true},
        ProgramCase{"Block0RejectedFourTimes", {.rejectSends = {0, 1, 2, 3}}, true, {kProgrammed}, 8, true},
        // Rejections 1, 2, 1, 1 over blocks 0..3: the fifth ends the transfer.
        ProgramCase{"FifthRejectionAcrossBlocks", {.rejectSends = {0, 2, 3, 5, 7}}, false, {kBlocksFailed}, 8, false},
        // Blocks 0 and 1 accepted, then block 2 sent five times.
        ProgramCase{"Block2RejectedFiveTimes", {.rejectSends = {2, 3, 4, 5, 6}}, false, {kBlocksFailed}, 7, false},
        ProgramCase{
            "Block1AnsweredWith00", {.oddReplySend = 1, .oddReplyByte = 0x00}, false, {kBlocksFailed}, 2, false},
        ProgramCase{"Block3Unanswered", {.silentSend = 3}, false, {kBlocksFailed}, 4, false},
        ProgramCase{"FinalCrcSingleByte", {.finalCrc = FinalCrc::OneByte}, false, {kFinalCrcMissing}, 4, true},
        ProgramCase{"FinalCrcMissing", {.finalCrc = FinalCrc::None}, false, {kFinalCrcMissing}, 4, true},
        ProgramCase{"FinalCrcSwapped", {.finalCrc = FinalCrc::Swapped}, false, {kFinalCrcWrong}, 4, true},
        ProgramCase{"ReadAckInsteadOfProgramAck", {.programAck = Bytes{0xEE, 0x00}}, false, {kUnrecognised}, 0, false},
        ProgramCase{"Silent", {.silent = true}, false, {kNoAnswer}, 0, false},
        ProgramCase{
            "PauseBeforeBlock0Reply", {.pauseAfterBytes = 2, .pauseMs = 1300}, false, {kBlocksFailed}, 1, false},
        ProgramCase{"HangUpAfterBlock0", {.hangupAfterBytes = 3}, false, {kBlocksFailed}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What each outcome costs ----

// Every transfer waits for the one before it, so an exchange takes the time of
// the bytes that crossed the line, both ways, and of the one wait that ended
// it: the time-out of the read under way (2 ms a byte asked for + 1000 ms),
// the 100 ms after the last byte once one came, or none at a hang-up.
enum class Exchange { Read, Program };

struct TimeCase {
    const char* name;
    Exchange exchange;
    Faults faults;
    int bytesOnTheLine;
    std::chrono::milliseconds wait;
};

void PrintTo(const TimeCase& row, std::ostream* out) { *out << row.name; }

class ExchangeTimeTest : public ExchangeTest, public ::testing::WithParamInterface<TimeCase> { };

TEST_P(ExchangeTimeTest, EndsAtTheWaitThatTheLineRules)
{
    const TimeCase& row = GetParam();
    StartDevice(row.faults);
    ConfigImage image = EditedImage();

    if (row.exchange == Exchange::Read)
        ReadDevice(port_, "COM1", image, report_);
    else
        ProgramDevice(port_, "COM1", image, report_);

    const auto expected = row.bytesOnTheLine * sim::LinePacer::kByteTime + row.wait;
    EXPECT_EQ(clock_.Now().time_since_epoch(), expected);
    ExpectPortReleased();
}

// Program: 2 command bytes, 2 of acknowledgement, then per block 34 bytes and
// a 1-byte reply, and 2 of final CRC.
INSTANTIATE_TEST_SUITE_P(Device, ExchangeTimeTest,
    ::testing::Values(TimeCase{"ReadHealthy", Exchange::Read, {}, 2 + 2 + 128, 0ms},
        TimeCase{"ReadSilent", Exchange::Read, {.silent = true}, 2, 1004ms},
        TimeCase{"ReadSingleByteAck", Exchange::Read, {.readAck = Bytes{0xEE}}, 2 + 1, 100ms},
        TimeCase{"ReadImageOf127Bytes", Exchange::Read, {.imageBytes = 127}, 2 + 2 + 127, 100ms},
        TimeCase{"ReadPauseMidImage", Exchange::Read, {.pauseAfterBytes = 2 + 60, .pauseMs = 400}, 2 + 2 + 60, 100ms},
        TimeCase{"ReadHangUpMidImage", Exchange::Read, {.hangupAfterBytes = 2 + 60}, 2 + 2 + 60, 0ms},
        TimeCase{"ProgramHealthy", Exchange::Program, {}, 2 + 2 + 4 * (34 + 1) + 2, 0ms},
        TimeCase{"ProgramBlock3Unanswered", Exchange::Program, {.silentSend = 3}, 2 + 2 + 4 * 34 + 3, 1002ms},
        TimeCase{"ProgramPauseBeforeBlock0Reply", Exchange::Program, {.pauseAfterBytes = 2, .pauseMs = 1300},
            2 + 2 + 34, 1002ms},
        TimeCase{"ProgramFinalCrcMissing", Exchange::Program, {.finalCrc = FinalCrc::None}, 2 + 2 + 4 * (34 + 1),
            1004ms}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A port that cannot be opened ----

class PortNotOpenedTest : public ExchangeTest, public ::testing::WithParamInterface<ClosedPortCase> { };

// Every exchange names the port, and only that; the port ends released.
TEST_P(PortNotOpenedTest, NamesThePort)
{
    const ClosedPortCase& row = GetParam();
    const std::vector<Message> expected = {{ReportKind::Error, row.message, false}};
    ConfigImage image = FactoryImage();
    const ConfigImage untouched = image;
    const auto portHeld = [this] { return port_.IsOpen(); };

    RecordingReport read(portHeld);
    EXPECT_FALSE(ReadDevice(port_, row.portName, image, read));
    EXPECT_EQ(read.messages, expected);

    RecordingReport compare(portHeld);
    ConfigImage received{};
    EXPECT_EQ(CompareDevice(port_, row.portName, image, received, compare), CompareResult::Failed);
    EXPECT_EQ(compare.messages, expected);

    RecordingReport program(portHeld);
    EXPECT_FALSE(ProgramDevice(port_, row.portName, image, program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(image, untouched);
    ExpectPortReleased();
}

// Names in the file system's own encoding are the real ports' matter (ExchangesLineTest_linux.cpp).
INSTANTIATE_TEST_SUITE_P(Names, PortNotOpenedTest,
    ::testing::Values(ClosedPortCase{"MissingPort", "COM7", "Не удается открыть порт: COM7"},
        ClosedPortCase{
            "ControlCharactersEscaped", "/nonexistent/a\nb\x1b", "Не удается открыть порт: /nonexistent/a\\nb\\x1b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A port that another program holds sends nothing to the device: the
// exchange tells the port as not opened, with the holder that the port named.
TEST_F(ExchangeTest, APortThatAnotherProgramHoldsIsNotOpenedAndNamesIt)
{
    port_.Refuse("COM1", Refusal(OpenFailureReason::HeldByAnotherProgram, "minicom", 4242));
    const std::vector<Message> expected = {{ReportKind::Error, "Не удается открыть порт: COM1", false}};
    const std::vector<std::string> named = {"minicom, PID 4242"};
    ConfigImage image = FactoryImage();

    RecordingReport read([this] { return port_.IsOpen(); });
    EXPECT_FALSE(ReadDevice(port_, "COM1", image, read));
    EXPECT_EQ(read.messages, expected);
    EXPECT_EQ(read.holders, named);
    EXPECT_EQ(image, FactoryImage());

    RecordingReport program([this] { return port_.IsOpen(); });
    EXPECT_FALSE(ProgramDevice(port_, "COM1", EditedImage(), program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(program.holders, named);
    ExpectPortReleased();
}

// The identification is the first half of the read: only 0xEE 0x00 in full identifies.
struct IdentifyCase {
    const char* name;
    Faults faults;
    bool identified;
};

void PrintTo(const IdentifyCase& row, std::ostream* out) { *out << row.name; }

class IdentifyTest : public ExchangeTest, public ::testing::WithParamInterface<IdentifyCase> { };

TEST_P(IdentifyTest, AcceptsOnlyTheReadAck)
{
    StartDevice(GetParam().faults);
    ASSERT_TRUE(port_.Open("COM1", kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(Identify(port_), GetParam().identified);
    port_.Close();
}

INSTANTIATE_TEST_SUITE_P(Device, IdentifyTest,
    ::testing::Values(IdentifyCase{"Healthy", {}, true},
        IdentifyCase{"ProgramAck", {.readAck = Bytes{0xEF, 0x00}}, false},
        IdentifyCase{"SingleByte", {.readAck = Bytes{0xEE}}, false}, IdentifyCase{"Silent", {.silent = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
