/*
 * Implements each tavrin-cli command as a function that takes the parsed Invocation and returns an
 * exit status, and gathers them into one table that FindCommand, CommandTable and Synopsis read.
 * Device commands open the port through CommandPort, which can wrap it in a tracer and make its
 * waits end on a stop request. They report through ConsoleReport and keep a successful exchange's
 * image in the command journal. After an exchange, each one checks StopRequested before anything
 * else, so an interrupted run ends with the stopped status rather than the exchange's outcome.
 * File commands convert between settings files and images without opening a port.
 */
#include "Commands.h"

#include <charconv>
#include <iostream>

#include "AppPaths.h"
#include "CommandJournal.h"
#include "ConfigFile.h"
#include "ConsoleReport.h"
#include "DeviceSearch.h"
#include "Exchanges.h"
#include "PortNames.h"
#include "ConsoleStation.h"
#include "RecordSource.h"
#include "RecordText.h"
#include "SerialDevices.h"
#include "SerialPort.h"
#include "SettingsFile.h"
#include "StopSignal.h"
#include "TracingPort.h"

namespace tavrin::cli {

namespace {

// The port as the window makes it ("COMn" aliases live in ports/ beside us),
// with --trace its transfers on standard error.
class CommandPort {
public:
    // The tracer holds the system port by reference; traced_ is declared after system_, so it is
    // destroyed first.
    explicit CommandPort(const Invocation& invocation) : system_(MakeSystemPort(PortsDir()))
    {
        if (invocation.trace)
            traced_ = std::make_unique<TracingPort>(*system_, std::cerr);
    }
    // Callers get the tracing port when there is one, so every transfer they make is logged.
    SerialPort& operator*() const { return traced_ ? *traced_ : *system_; }

    // For a one-exchange command: a stop request (Ctrl-C, SIGTERM, a hang-up)
    // ends the port's waits at once, so that the exchange ends and closes it.
    CommandPort& Interruptible()
    {
        InstallStopHandlers();
        EndTheProgramIfAStopIsNotAnswered();
        SerialPort& port = **this;
        // The handlers installed above are what make StopRequested true, so they must come before
        // this check is handed to the port.
        port.StopWaitsWhen(StopRequested);
        return *this;
    }

private:
    std::unique_ptr<SerialPort> system_;
    std::unique_ptr<TracingPort> traced_;
};

// Shared by find and ports, so both see the same device listing.
std::vector<SerialDevice> DevicesFound() { return ListSerialDevices(SystemDeviceRoots(PortsDir())); }

// An output named as the other kind of file is a usage error before anything is
// written: "encode dev.bin mine.ini" would turn a settings file into an image.
void RequireOutputKind(const std::string& path, bool settingsFile)
{
    // "decode in.bin out.txt" asks for a settings file, and IsSettingsFileName is false, so this
    // throws before LoadRecord runs.
    if (IsSettingsFileName(path) != settingsFile)
        throw UsageError(settingsFile ? "the settings file " + path + " must be named *.ini"
                                      : "the .bin file " + path + " must not be named *.ini");
}

// A command that a stop request cut short says so instead of its outcome.
int Interrupted()
{
    SayInterrupted();
    return StoppedExitStatus();
}

// A stop request overrides the outcome: even a successful exchange then returns the stopped
// status.
int ExitFor(bool succeeded)
{
    if (StopRequested())
        return Interrupted();
    return succeeded ? kExitSuccess : kExitFailure;
}

int Read(const Invocation& invocation)
{
    // Checked before the port is opened, so a wrong name costs no device exchange.
    RequireOutputKind(invocation.operands[0], false);
    ConsoleReport report;
    ConfigImage image{};
    // The CommandPort temporary lives only to the end of this expression, so the port is closed
    // before the journal and the file are written.
    const bool read = ReadDevice(*CommandPort(invocation).Interruptible(), *invocation.port, image, report);
    // A read that completed but was followed by a stop counts as interrupted, and nothing is
    // written.
    if (!read || StopRequested())
        return ExitFor(false);
    // The journal entry is kept before the output file is written.
    CommandJournal(invocation).Keep(JournalOperation::Read, image);
    WriteImageFile(invocation.operands[0], image);
    return kExitSuccess;
}

int Program(const Invocation& invocation)
{
    // --repeat hands everything to the station, which takes its ports from invocation.ports and
    // accepts several files.
    if (invocation.repeat)
        return RunConsoleStation(invocation);
    // invocation.port is expected to be set by the caller once the command is known; without
    // --repeat only one port is served, so "all" is refused.
    if (*invocation.port == kAllPorts)
        throw UsageError("--port all needs --repeat");
    // The file is loaded and encoded before the port is opened, so a file that does not load never
    // touches the device.
    const ConfigImage image = MakeArray(LoadRecord(invocation.operands[0]));
    CommandPort port(invocation);
    CommandJournal journal(invocation);
    ConsoleReport report;
    const bool programmed = ProgramDevice(*port.Interruptible(), *invocation.port, image, report);
    // Only a successful programming is journaled; ExitFor still turns a stop into the stopped
    // status.
    if (programmed)
        journal.Keep(JournalOperation::Program, image);
    return ExitFor(programmed);
}

void PrintDifferences(const ConfigImage& deviceImage, const ConfigImage& fileImage)
{
    DeviceConfig device;
    DeviceConfig file;
    // Both images are decoded so that differences print field by field, with the device's value
    // first and the file's second.
    ReadArray(deviceImage, device);
    ReadArray(fileImage, file);
    WriteDifferences(device, file, std::cout);
}

int Compare(const Invocation& invocation)
{
    const ConfigImage windowImage = MakeArray(LoadRecord(invocation.operands[0]));
    ConsoleReport report;
    ConfigImage deviceImage{};
    const CompareResult result =
        CompareDevice(*CommandPort(invocation).Interruptible(), *invocation.port, windowImage, deviceImage, report);
    if (StopRequested())
        return Interrupted();
    // Equal and Differ both mean the device was read, so its image is kept; a failed exchange
    // leaves nothing worth keeping.
    if (result != CompareResult::Failed)
        CommandJournal(invocation).Keep(JournalOperation::Read, deviceImage);
    switch (result) {
    case CompareResult::Equal:
        return kExitSuccess;
    case CompareResult::Differ:
        // Differing ends with status 1, after the list of fields.
        PrintDifferences(deviceImage, windowImage);
        return kExitFailure;
    case CompareResult::Failed:
        break;
    }
    // Failed, and any value outside the switch, end in failure.
    return kExitFailure;
}

int Find(const Invocation& invocation)
{
    ConsoleSearchLog log;
    const std::string found = FindDevice(*CommandPort(invocation).Interruptible(), log, PortNames(DevicesFound()));
    if (StopRequested())
        return Interrupted();
    // FindDevice returns an empty name when no port answered.
    if (found.empty())
        return kExitFailure;
    std::cout << "\nPort: " << PortNameUtf8(found) << std::endl;
    return kExitSuccess;
}

int Ports(const Invocation&)
{
    const std::vector<SerialDevice> devices = DevicesFound();
    if (devices.empty()) {
        std::cerr << "tavrin-cli: no serial devices found" << std::endl;
        return kExitFailure;
    }
    for (const SerialDevice& device : devices) {
        // Each fact prints only when it is known; an empty node prints as "-".
        const DeviceFacts facts = DescribeSerialDevice(device, PortsDir());
        // "/dev/serial/by-id/usb-FTDI_...: /dev/ttyUSB0, driver ftdi_sio, may open"
        // "COM7: \\.\COM7, USB-SERIAL CH340 (COM7)"
        std::cout << PortNameUtf8(device.name) << ": " << (facts.node.empty() ? "-" : facts.node);
        if (!facts.description.empty())
            std::cout << ", " << facts.description;
        if (!facts.driver.empty())
            std::cout << ", driver " << facts.driver;
        if (!facts.access.empty())
            std::cout << ", " << facts.access;
        std::cout << '\n';
    }
    return kExitSuccess;
}

int ShowRecord(const std::string& path, bool json)
{
    // Shared by show and journal --show, so an entry prints exactly as show would print its .bin
    // file.
    const DeviceConfig config = LoadRecord(path);
    if (json)
        WriteRecordJson(config, std::cout);
    else
        WriteSettingsLines(config, std::cout);
    return kExitSuccess;
}

int Show(const Invocation& invocation) { return ShowRecord(invocation.operands[0], invocation.json); }

int ListJournal(const Invocation& invocation)
{
    const Journal journal = CommandLineJournal();
    const std::vector<JournalEntry> entries = journal.Entries();
    // Without --show the list is printed; --json alone is refused because the list has no JSON
    // form.
    if (!invocation.show) {
        if (invocation.json)
            throw UsageError("--json goes with --show");
        WriteJournalList(entries, std::cout);
        return kExitSuccess;
    }
    std::size_t number = 0;
    const std::string& text = *invocation.show;
    // from_chars takes only decimal digits, with no sign or spaces. The checks then refuse
    // trailing text ("3x"), overflow and 0, because entries are numbered from 1.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number == 0)
        throw UsageError("--show takes an entry's number from the list");
    // A number past the end is a failure with status 1, not a usage error; "--show 2" picks
    // entries[1], the second newest.
    if (number > entries.size()) {
        std::cerr << "tavrin-cli: no journal entry " << number << " (the list has " << entries.size() << ")"
                  << std::endl;
        return kExitFailure;
    }
    return ShowRecord(entries[number - 1].path, invocation.json);
}

int Encode(const Invocation& invocation)
{
    // The output is the second operand; the first is the settings file read.
    RequireOutputKind(invocation.operands[1], false);
    WriteImageFile(invocation.operands[1], MakeArray(LoadRecord(invocation.operands[0])));
    return kExitSuccess;
}

int Decode(const Invocation& invocation)
{
    const std::string& settingsPath = invocation.operands[1];
    RequireOutputKind(settingsPath, true);
    // The input is loaded before the existing settings file is read, so a bad input leaves OUT.ini
    // untouched.
    const DeviceConfig config = LoadRecord(invocation.operands[0]);
    std::string portName;
    DeviceConfig earlier;
    // portName comes from the existing OUT.ini as LoadSettings leaves it and is written back with
    // the decoded fields; the earlier fields are discarded.
    LoadSettings(settingsPath, portName, earlier);
    SaveSettings(settingsPath, portName, config);
    return kExitSuccess;
}

// Not constexpr: a help text comes from the platform's device listing.
const Command kCommands[] = {
    {"read", "OUT.bin", 1, kPortOption | kTraceOption | kNoJournalOption,
        "read the device's configuration into a .bin file",
        "Reads the device's 128-byte configuration image and writes it to OUT.bin as it came.\n"
        "After \"Ошибка контрольной суммы\" the image is written all the same (exit status 0).\n"
        "The image is kept in the journal too (see \"tavrin-cli journal --help\").\n",
        Read},
    {"program", "IN", 1, kPortOption | kRepeatOption | kTraceOption | kNoJournalOption,
        "program the device from a .bin or settings file",
        "Programs the device with the configuration of IN and prints \"Данные успешно записаны!\".\n"
        "--repeat runs a programming station: it waits for a device on the port, programs it,\n"
        "prints the time, the port and the outcome, waits until the device is disconnected and\n"
        "starts over. Each --port given adds a port served at the same time (--port all: every\n"
        "port \"tavrin-cli ports\" lists). Several files (IN A.bin B.ini ...) are one per device,\n"
        "in turn, on any port: each line names the file, a device whose programming failed leaves\n"
        "its file to the next, and the station ends once every file went to a device.\n"
        "Ctrl-C ends it and prints how many devices were programmed and how many failed, for each\n"
        "port and in all; the exit status is then 0 when none failed. The journal keeps each image\n"
        "programmed, and the station's read of each device whose configuration it is about to overwrite.\n",
        Program},
    {"compare", "IN", 1, kPortOption | kTraceOption | kNoJournalOption,
        "compare the device with a .bin or settings file",
        "Reads the device and compares its configuration with that of IN: \"Данные совпадают\"\n"
        "(exit status 0) or \"Данные не совпадают!\" (exit status 1), then each differing field\n"
        "as its settings key with the device's and the file's value. The journal keeps the image read.\n",
        Compare},
    {"find", "", 0, kTraceOption, "find the device on COM1 to COM4, then on the devices found",
        "Probes COM1 to COM4 in turn, then each serial device that \"tavrin-cli ports\" lists, and\n"
        "prints the search log as it goes; prints the port where the device answered (exit status 0),\n"
        "or ends with exit status 1.\n",
        Find},
    {"ports", "", 0, 0, "list the serial devices found on this machine",
        kSerialDevicesInWords, Ports},
    {"show", "IN", 1, kJsonOption, "print the configuration of a .bin or settings file",
        "Prints the configuration of IN as the key=value lines of settings.ini's \"Fields\" section,\n"
        "or with --json as one JSON object named after the record's fields. Texts are in UTF-8;\n"
        "one with spaces, tabs or quotes at its ends stands between double quotes, so that encode\n"
        "reads back every text but one holding a line feed or carriage return, printed as a space.\n",
        Show},
    {"journal", "", 0, kShowOption | kJsonOption, "list the configurations read from and programmed into devices",
        "Lists the journal, newest first, one entry a line: its number, the local time, the operation\n"
        "(read or program), the port, for a programming whether it differed from what the device\n"
        "on that port was last known to hold (the newest read or programming of that port before\n"
        "it), and the entry's .bin file, which \"tavrin-cli program\" programs back.\n"
        "--show N prints entry N as \"tavrin-cli show\" prints a file (with --json as JSON).\n"
        "The journal is the folder journal beside settings.ini: every successful programming and\n"
        "read (read, compare, the station's read of a device it is about to program) keeps its\n"
        "128-byte image there, but a read equal to its port's newest entry, itself a read; the\n"
        "newest 1,000 entries are kept. --no-journal, or \"Journal=0\" in the section\n"
        "[Journal] of settings.ini, switches it off.\n",
        ListJournal},
    {"encode", "SETTINGS.ini OUT.bin", 2, 0, "write the .bin file of a settings file",
        "Writes OUT.bin as saving would after starting with SETTINGS.ini.\n", Encode},
    {"decode", "IN.bin OUT.ini", 2, 0, "write the settings file of a .bin file",
        "Writes OUT.ini as exiting would after opening IN.bin. An existing OUT.ini keeps its\n"
        "\"Port Name\" and its other content; a new one gets \"COM1\".\n",
        Decode},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const Command> CommandTable() { return kCommands; }

const Command* FindCommand(std::string_view name)
{
    // Exact-name linear search; the first match wins.
    for (const Command& command : kCommands)
        if (command.name == name)
            return &command;
    return nullptr;
}

std::string Synopsis(const Command& command)
{
    // For read this gives "tavrin-cli read [--port NAME] [--trace] [--no-journal] OUT.bin"; empty
    // parts are skipped, so find gives "tavrin-cli find [--trace]".
    std::string synopsis = "tavrin-cli " + std::string(command.name);
    const std::string options = OptionsSynopsis(command.options);
    for (std::string_view part : {std::string_view(options), command.operands})
        if (!part.empty())
            synopsis += " " + std::string(part);
    return synopsis;
}

}  // namespace tavrin::cli
