// The read, compare and program exchanges against a simulated device on a
// real pseudo-terminal, through the real Linux port: one row per way the
// device can behave, with the messages the user would see and the result.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Crc16.h"
#include "DeviceConfig.h"
#include "Exchanges.h"
#include "HoldingProgram_linux.h"
#include "SimulatedPorts.h"

namespace tavrin {
namespace {

using sim::Faults;
using Bytes = std::vector<uint8_t>;

struct Message {
    ReportKind kind;
    std::string text;
    bool portHeld;  // the exchange still had the port open when it reported
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& message, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(message.kind) << ", \"" << message.text << "\", "
         << (message.portHeld ? "port held" : "port closed") << "}";
}

class RecordingReport : public DeviceReport {
public:
    explicit RecordingReport(const test::SimulatedPorts& ports) : ports_(ports) { }
    void Report(ReportKind kind, const std::string& text) override
    {
        messages.push_back({kind, text, ports_.PortHeld()});
    }
    void ReportOpenFailure(const std::string& text, const OpenFailure& why) override
    {
        holders.push_back(why.Holder());
        Report(ReportKind::Error, text);
    }
    std::vector<Message> messages;
    std::vector<std::string> holders;  // the holder that each open failure named, "" for none

private:
    const test::SimulatedPorts& ports_;
};

Message Failure(const std::string& text) { return {ReportKind::Error, text, true}; }

const Message kNoAnswer = Failure("Устройство не отвечает");
const Message kUnrecognised = Failure("Ответ не распознан, повторите попытку");
const Message kImageIncomplete = Failure("Ошибка према данных");
const Message kImageCrcWrong = Failure("Ошибка контрольной суммы");
const Message kBlocksFailed = Failure("Не удается передать данные, ошибка CRC...");
const Message kFinalCrcMissing = Failure("Устройство не отвечает. (result)");
const Message kFinalCrcWrong = Failure("Ошибка CRC записанных данных. Повторите запись.");
const Message kProgrammed = {ReportKind::Success, "Данные успешно записаны!", true};
// The compare answer comes once the read has closed the port.
const Message kEqual = {ReportKind::Information, "Данные совпадают", false};
const Message kDiffer = {ReportKind::Information, "Данные не совпадают!", false};

ConfigImage FactoryImage() { return MakeArray(DefaultConfig()); }

// An image unlike the factory one in every block.
ConfigImage EditedImage()
{
    DeviceConfig config = DefaultConfig();
    config.channel(1).del_n1 = 7;
    config.channel(2).message = "door open";
    config.N_1 = "9161234567";
    config.start_delay = 42;
    return MakeArray(config);
}

// One simulated device as COM1, and the checks that every exchange must pass:
// nothing left open, no lock file left. Descriptors are counted with the device
// stopped, so that only what the port holds counts.
class ExchangeTest : public ::testing::Test {
protected:
    sim::SimulatedDevice& StartDevice(const Faults& faults) { return ports_.AddDevice(1, faults); }

    void ExpectPortReleased()
    {
        ports_.StopDevices();
        EXPECT_EQ(test::OpenFdCount(), fdsBefore_) << "a descriptor was left open";
        EXPECT_TRUE(ports_.LockDirEmpty()) << "a lock file was left behind";
    }

    test::SimulatedPorts ports_;
    std::unique_ptr<LinuxSerialPort> port_ = ports_.MakePort();
    std::unique_ptr<RecordingReport> report_ = std::make_unique<RecordingReport>(ports_);
    std::size_t fdsBefore_ = test::OpenFdCount();
};

// ---- Read ----

struct ReadCase {
    const char* name;
    Faults faults;
    bool result;
    std::vector<Message> messages;
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class ReadDeviceTest : public ExchangeTest, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(ReadDeviceTest, ReportsAndReleasesThePort)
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
    sim::SimulatedDevice& device = StartDevice(row.faults);
    ConfigImage held = EditedImage();
    row.alterDevice(held);
    device.SetImage(held);

    ConfigImage received{};
    EXPECT_EQ(CompareDevice(*port_, "COM1", EditedImage(), received, *report_), row.result);
    EXPECT_EQ(report_->messages, row.messages);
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

struct ProgramCase {
    const char* name;
    Faults faults;
    bool result;
    std::vector<Message> messages;
    int blockSends;  // as the device counted them
    bool stored;  // the device holds the new image afterwards
};

void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

class ProgramDeviceTest : public ExchangeTest, public ::testing::WithParamInterface<ProgramCase> { };

TEST_P(ProgramDeviceTest, TransfersBlocksAndJudgesTheFinalCrc)
{
    const ProgramCase& row = GetParam();
    sim::SimulatedDevice& device = StartDevice(row.faults);

    EXPECT_EQ(ProgramDevice(*port_, "COM1", EditedImage(), *report_), row.result);
    EXPECT_EQ(report_->messages, row.messages);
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

// ---- A port that cannot be opened ----

struct ClosedPortCase {
    const char* name;
    std::string portName;
    std::string message;
};

void PrintTo(const ClosedPortCase& row, std::ostream* out) { *out << row.name; }

class PortNotOpenedTest : public ExchangeTest, public ::testing::WithParamInterface<ClosedPortCase> { };

// Every exchange names the port, and only that; the port ends released.
TEST_P(PortNotOpenedTest, NamesThePort)
{
    const ClosedPortCase& row = GetParam();
    ports_.AddMissing(7);
    const std::vector<Message> expected = {{ReportKind::Error, row.message, false}};
    ConfigImage image = FactoryImage();
    const ConfigImage untouched = image;

    RecordingReport read(ports_);
    EXPECT_FALSE(ReadDevice(*port_, row.portName, image, read));
    EXPECT_EQ(read.messages, expected);

    RecordingReport compare(ports_);
    ConfigImage received{};
    EXPECT_EQ(CompareDevice(*port_, row.portName, image, received, compare), CompareResult::Failed);
    EXPECT_EQ(compare.messages, expected);

    RecordingReport program(ports_);
    EXPECT_FALSE(ProgramDevice(*port_, row.portName, image, program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(image, untouched);
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Names, PortNotOpenedTest,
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
TEST_F(ExchangeTest, APortThatAnotherProgramHoldsIsNotOpenedAndNamesIt)
{
    sim::SimulatedDevice& device = StartDevice({});
    test::HoldingProgram holder(device.TerminalPath());
    const std::vector<Message> expected = {{ReportKind::Error, "Не удается открыть порт: COM1", false}};
    const std::vector<std::string> named = {"sleep, PID " + std::to_string(holder.Pid())};
    ConfigImage image = FactoryImage();

    RecordingReport read(ports_);
    EXPECT_FALSE(ReadDevice(*port_, "COM1", image, read));
    EXPECT_EQ(read.messages, expected);
    EXPECT_EQ(read.holders, named);
    EXPECT_EQ(image, FactoryImage()) << "the device's reply was taken";

    RecordingReport program(ports_);
    EXPECT_FALSE(ProgramDevice(*port_, "COM1", EditedImage(), program));
    EXPECT_EQ(program.messages, expected);
    EXPECT_EQ(program.holders, named);
    EXPECT_EQ(device.BlockSends(), 0);
    EXPECT_EQ(device.Image(), FactoryImage());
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
    ASSERT_TRUE(port_->Open("COM1", kDeviceBaud, kDeviceTimeouts));
    EXPECT_EQ(Identify(*port_), GetParam().identified);
    port_->Close();
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Device, IdentifyTest,
    ::testing::Values(IdentifyCase{"Healthy", {}, true},
        IdentifyCase{"ProgramAck", {.readAck = Bytes{0xEF, 0x00}}, false},
        IdentifyCase{"SingleByte", {.readAck = Bytes{0xEE}}, false}, IdentifyCase{"Silent", {.silent = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
