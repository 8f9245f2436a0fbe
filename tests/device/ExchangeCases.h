#pragma once
// The exchanges' tests' rows, on the scripted port and on a real line alike:
// a device's faults, the messages the user would see (each with whether the
// port was still open when it came) and the images the devices hold.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceConfig.h"
#include "Exchanges.h"
#include "Faults.h"

namespace tavrin::test {

struct Message {
    ReportKind kind;
    std::string text;
    bool portHeld;  // the exchange still had the port open when it reported
    bool operator==(const Message&) const = default;
};

inline void PrintTo(const Message& message, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(message.kind) << ", \"" << message.text << "\", "
         << (message.portHeld ? "port held" : "port closed") << "}";
}

class RecordingReport : public DeviceReport {
public:
    explicit RecordingReport(std::function<bool()> portHeld) : portHeld_(std::move(portHeld)) { }
    void Report(ReportKind kind, const std::string& text) override { messages.push_back({kind, text, portHeld_()}); }
    void ReportOpenFailure(const std::string& text, const OpenFailure& why) override
    {
        holders.push_back(why.Holder());
        Report(ReportKind::Error, text);
    }
    std::vector<Message> messages;
    std::vector<std::string> holders;  // the holder that each open failure named, "" for none

private:
    std::function<bool()> portHeld_;
};

inline Message Failure(const std::string& text) { return {ReportKind::Error, text, true}; }

inline const Message kNoAnswer = Failure("Устройство не отвечает");
inline const Message kUnrecognised = Failure("Ответ не распознан, повторите попытку");
inline const Message kImageIncomplete = Failure("Ошибка према данных");
inline const Message kImageCrcWrong = Failure("Ошибка контрольной суммы");
inline const Message kBlocksFailed = Failure("Не удается передать данные, ошибка CRC...");
inline const Message kFinalCrcMissing = Failure("Устройство не отвечает. (result)");
inline const Message kFinalCrcWrong = Failure("Ошибка CRC записанных данных. Повторите запись.");
inline const Message kProgrammed = {ReportKind::Success, "Данные успешно записаны!", true};
// The compare answer comes once the read has closed the port.
inline const Message kEqual = {ReportKind::Information, "Данные совпадают", false};
inline const Message kDiffer = {ReportKind::Information, "Данные не совпадают!", false};

inline ConfigImage FactoryImage() { return MakeArray(DefaultConfig()); }

// An image unlike the factory one in every block.
inline ConfigImage EditedImage()
{
    DeviceConfig config = DefaultConfig();
    config.channel(1).del_n1 = 7;
    config.channel(2).message = "door open";
    config.N_1 = "9161234567";
    config.start_delay = 42;
    return MakeArray(config);
}

struct ReadCase {
    const char* name;
    sim::Faults faults;
    bool result;
    std::vector<Message> messages;
};

inline void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

struct ProgramCase {
    const char* name;
    sim::Faults faults;
    bool result;
    std::vector<Message> messages;
    int blockSends;  // as the device counted them
    bool stored;  // the device holds the new image afterwards
};

inline void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

struct ClosedPortCase {
    const char* name;
    std::string portName;
    std::string message;
};

inline void PrintTo(const ClosedPortCase& row, std::ostream* out) { *out << row.name; }

}  // namespace tavrin::test
