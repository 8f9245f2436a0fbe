#include "Exchanges.h"

#include <algorithm>
#include <array>
#include <optional>

#include "Crc16.h"
#include "PortNames.h"

namespace tavrin {

namespace {

using Pair = std::array<uint8_t, 2>;

constexpr Pair kReadCommand = {0x11, 0xFF};
constexpr Pair kReadAck = {0xEE, 0x00};
constexpr Pair kProgramCommand = {0x10, 0xFF};
constexpr Pair kProgramAck = {0xEF, 0x00};

constexpr std::size_t kBlockSize = 32;
constexpr int kBlockCount = 4;
constexpr uint8_t kBlockAccepted = 0xB2;
constexpr uint8_t kBlockRejected = 0x87;
// Rejections over the whole transfer, never reset from one block to the next.
constexpr int kRejectionsTolerated = 4;

enum class Outcome {
    PortNotOpened,
    CommandNotSent,
    NoAnswer,
    AnswerUnrecognised,
    ImageIncomplete,
    ImageCrcWrong,
    Equal,
    Differ,
    BlocksNotAccepted,
    FinalCrcMissing,
    FinalCrcWrong,
    Programmed,
};

struct OutcomeMessage {
    ReportKind kind;
    const char* text;
};

// The device's own texts, misspellings included; users and manuals know them so.
OutcomeMessage MessageOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::PortNotOpened:
        return {ReportKind::Error, "Не удается открыть порт: "};
    case Outcome::CommandNotSent:
        return {ReportKind::Error, "Ошибка передачи данных..."};
    case Outcome::NoAnswer:
        return {ReportKind::Error, "Устройство не отвечает"};
    case Outcome::AnswerUnrecognised:
        return {ReportKind::Error, "Ответ не распознан, повторите попытку"};
    case Outcome::ImageIncomplete:
        return {ReportKind::Error, "Ошибка према данных"};
    case Outcome::ImageCrcWrong:
        return {ReportKind::Error, "Ошибка контрольной суммы"};
    case Outcome::Equal:
        return {ReportKind::Information, "Данные совпадают"};
    case Outcome::Differ:
        return {ReportKind::Information, "Данные не совпадают!"};
    case Outcome::BlocksNotAccepted:
        return {ReportKind::Error, "Не удается передать данные, ошибка CRC..."};
    case Outcome::FinalCrcMissing:
        return {ReportKind::Error, "Устройство не отвечает. (result)"};
    case Outcome::FinalCrcWrong:
        return {ReportKind::Error, "Ошибка CRC записанных данных. Повторите запись."};
    case Outcome::Programmed:
        return {ReportKind::Success, "Данные успешно записаны!"};
    }
    return {ReportKind::Error, ""};  // a value outside the enumerators
}

void Tell(DeviceReport& report, Outcome outcome)
{
    const OutcomeMessage message = MessageOf(outcome);
    report.Report(message.kind, message.text);
}

// Closes the port when the exchange ends, whichever way it ends.
class ExchangeScope {
public:
    explicit ExchangeScope(SerialPort& port) : port_(port) { }
    ~ExchangeScope() { port_.Close(); }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;

private:
    SerialPort& port_;
};

// Flushes the port and sends a 2-byte command; returns the count written.
std::size_t SendCommand(SerialPort& port, const Pair& command)
{
    port.Flush();
    return port.Write(command.data(), command.size());
}

// Reads the 2-byte answer to a command: nothing when it is ack, else the failure.
std::optional<Outcome> ReadAnswer(SerialPort& port, const Pair& ack)
{
    Pair answer{};
    if (port.Read(answer.data(), answer.size()) != answer.size())
        return Outcome::NoAnswer;
    if (answer != ack)
        return Outcome::AnswerUnrecognised;
    return std::nullopt;
}

// Opens the port and gets the command acknowledged: nothing on success, else
// the failure.
std::optional<Outcome> StartExchange(
    SerialPort& port, const std::string& portName, const Pair& command, const Pair& ack)
{
    if (!port.Open(portName, kDeviceBaud, kDeviceTimeouts))
        return Outcome::PortNotOpened;
    if (SendCommand(port, command) != command.size())
        return Outcome::CommandNotSent;
    return ReadAnswer(port, ack);
}

void TellStartFailure(DeviceReport& report, Outcome failure, const SerialPort& port, const std::string& portName)
{
    if (failure == Outcome::PortNotOpened)
        report.ReportOpenFailure(PortNotOpenedText(portName), port.LastOpenFailure());
    else
        Tell(report, failure);
}

// Sends the image in four blocks, each with its own CRC, sending a rejected
// block again; true when all four were accepted.
bool TransferBlocks(SerialPort& port, const ConfigImage& image)
{
    int accepted = 0;
    int rejections = 0;
    while (accepted < kBlockCount && rejections <= kRejectionsTolerated) {
        const uint8_t* block = image.data() + accepted * kBlockSize;
        uint8_t crc[2];
        PutCrc(Crc16(block, kBlockSize), crc);
        // Counts are not looked at: a block that does not get through shows in the reply.
        port.Write(block, kBlockSize);
        port.Write(crc, sizeof crc);
        uint8_t reply = 0;
        if (port.Read(&reply, 1) != 1)
            return false;
        if (reply == kBlockAccepted)
            ++accepted;
        else if (reply == kBlockRejected)
            ++rejections;
        else
            return false;
    }
    return accepted == kBlockCount;
}

// Reads the device's CRC of what it stored and judges it against the image's.
Outcome ReadFinalCrc(SerialPort& port, const ConfigImage& image)
{
    Pair reply{};
    if (port.Read(reply.data(), reply.size()) != reply.size())
        return Outcome::FinalCrcMissing;
    const bool matches = std::equal(reply.begin(), reply.end(), image.begin() + kImageCrcOffset);
    return matches ? Outcome::Programmed : Outcome::FinalCrcWrong;
}

}  // namespace

bool Identify(SerialPort& port)
{
    SendCommand(port, kReadCommand);
    return !ReadAnswer(port, kReadAck).has_value();
}

bool ReadDevice(SerialPort& port, const std::string& portName, ConfigImage& image, DeviceReport& report)
{
    ExchangeScope scope(port);
    if (std::optional<Outcome> failure = StartExchange(port, portName, kReadCommand, kReadAck)) {
        TellStartFailure(report, *failure, port, portName);
        return false;
    }
    if (port.Read(image.data(), image.size()) != image.size()) {
        Tell(report, Outcome::ImageIncomplete);
        return false;
    }
    if (!ImageCrcMatches(image))
        Tell(report, Outcome::ImageCrcWrong);
    return true;
}

std::string PortNotOpenedText(const std::string& portName)
{
    return MessageOf(Outcome::PortNotOpened).text + PortNameUtf8(portName);
}

CompareResult CompareDevice(SerialPort& port, const std::string& portName, const ConfigImage& windowImage,
    ConfigImage& deviceImage, DeviceReport& report)
{
    if (!ReadDevice(port, portName, deviceImage, report))
        return CompareResult::Failed;
    const bool equal = SameConfiguration(deviceImage, windowImage);
    Tell(report, equal ? Outcome::Equal : Outcome::Differ);
    return equal ? CompareResult::Equal : CompareResult::Differ;
}

bool ProgramDevice(SerialPort& port, const std::string& portName, const ConfigImage& image, DeviceReport& report)
{
    ExchangeScope scope(port);
    if (std::optional<Outcome> failure = StartExchange(port, portName, kProgramCommand, kProgramAck)) {
        TellStartFailure(report, *failure, port, portName);
        return false;
    }
    if (!TransferBlocks(port, image)) {
        Tell(report, Outcome::BlocksNotAccepted);
        return false;
    }
    const Outcome outcome = ReadFinalCrc(port, image);
    Tell(report, outcome);
    return outcome == Outcome::Programmed;
}

}  // namespace tavrin
