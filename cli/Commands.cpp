#include "Commands.h"

#include <iostream>

#include "AppPaths.h"
#include "ConfigFile.h"
#include "ConsoleReport.h"
#include "DeviceSearch.h"
#include "Exchanges.h"
#include "ProgrammingStation.h"
#include "RecordSource.h"
#include "RecordText.h"
#include "SerialPort.h"
#include "SettingsFile.h"

namespace tavrin::cli {

namespace {

// The port as the window makes it: "COMn" aliases live in ports/ beside us.
std::unique_ptr<SerialPort> SystemPort() { return MakeSystemPort(PortsDir()); }

int ExitFor(bool succeeded) { return succeeded ? kExitSuccess : kExitFailure; }

int Read(const Invocation& invocation)
{
    ConsoleReport report;
    ConfigImage image{};
    if (!ReadDevice(*SystemPort(), *invocation.port, image, report))
        return kExitFailure;
    WriteImageFile(invocation.operands[0], image);
    return kExitSuccess;
}

int Program(const Invocation& invocation)
{
    const ConfigImage image = MakeArray(LoadRecord(invocation.operands[0]));
    auto port = SystemPort();
    if (invocation.repeat)
        return RunProgrammingStation(*port, *invocation.port, image);
    ConsoleReport report;
    return ExitFor(ProgramDevice(*port, *invocation.port, image, report));
}

void PrintDifferences(const ConfigImage& deviceImage, const ConfigImage& fileImage)
{
    DeviceConfig device;
    DeviceConfig file;
    ReadArray(deviceImage, device);
    ReadArray(fileImage, file);
    WriteDifferences(device, file, std::cout);
}

int Compare(const Invocation& invocation)
{
    const ConfigImage windowImage = MakeArray(LoadRecord(invocation.operands[0]));
    ConsoleReport report;
    ConfigImage deviceImage{};
    switch (CompareDevice(*SystemPort(), *invocation.port, windowImage, deviceImage, report)) {
    case CompareResult::Equal:
        return kExitSuccess;
    case CompareResult::Differ:
        PrintDifferences(deviceImage, windowImage);
        return kExitFailure;
    case CompareResult::Failed:
        break;
    }
    return kExitFailure;
}

int Find(const Invocation&)
{
    ConsoleSearchLog log;
    const int number = FindDevice(*SystemPort(), log);
    if (number == 0)
        return kExitFailure;
    std::cout << "\nPort: COM" << number << std::endl;
    return kExitSuccess;
}

int Show(const Invocation& invocation)
{
    const DeviceConfig config = LoadRecord(invocation.operands[0]);
    if (invocation.json)
        WriteRecordJson(config, std::cout);
    else
        WriteSettingsLines(config, std::cout);
    return kExitSuccess;
}

int Encode(const Invocation& invocation)
{
    WriteImageFile(invocation.operands[1], MakeArray(LoadRecord(invocation.operands[0])));
    return kExitSuccess;
}

int Decode(const Invocation& invocation)
{
    const DeviceConfig config = LoadRecord(invocation.operands[0]);
    const std::string& settingsPath = invocation.operands[1];
    std::string portName;
    DeviceConfig earlier;
    LoadSettings(settingsPath, portName, earlier);
    SaveSettings(settingsPath, portName, config);
    return kExitSuccess;
}

constexpr Command kCommands[] = {
    {"read", "OUT.bin", 1, kPortOption, "read the device's configuration into a .bin file",
        "Reads the device's 128-byte configuration image and writes it to OUT.bin as it came.\n"
        "After \"Ошибка контрольной суммы\" the image is written all the same (exit status 0).\n",
        Read},
    {"program", "IN", 1, kPortOption | kRepeatOption, "program the device from a .bin or settings file",
        "Programs the device with the configuration of IN and prints \"Данные успешно записаны!\".\n"
        "--repeat runs a programming station: it waits for a device on the port, programs it,\n"
        "prints the time and the outcome, waits until the device is disconnected and starts over.\n"
        "Ctrl-C ends it and prints how many devices were programmed and how many failed;\n"
        "the exit status is then 0 when none failed.\n",
        Program},
    {"compare", "IN", 1, kPortOption, "compare the device with a .bin or settings file",
        "Reads the device and compares its configuration with that of IN: \"Данные совпадают\"\n"
        "(exit status 0) or \"Данные не совпадают!\" (exit status 1), then each differing field\n"
        "as its settings key with the device's and the file's value.\n",
        Compare},
    {"find", "", 0, 0, "find the port of the device among COM1 to COM4",
        "Probes COM1 to COM4 in turn and prints the search log as it goes; prints the port\n"
        "where the device answered (exit status 0), or ends with exit status 1.\n",
        Find},
    {"show", "IN", 1, kJsonOption, "print the configuration of a .bin or settings file",
        "Prints the configuration of IN as the key=value lines of settings.ini's \"Fields\" section,\n"
        "or with --json as one JSON object named after the record's fields.\n",
        Show},
    {"encode", "SETTINGS.ini OUT.bin", 2, 0, "write the .bin file of a settings file",
        "Writes OUT.bin as saving would after starting with SETTINGS.ini.\n", Encode},
    {"decode", "IN.bin OUT.ini", 2, 0, "write the settings file of a .bin file",
        "Writes OUT.ini as exiting would after opening IN.bin. An existing OUT.ini keeps its\n"
        "\"Port Name\" and its other content; a new one gets \"COM1\".\n",
        Decode},
};

}  // namespace

std::span<const Command> CommandTable() { return kCommands; }

const Command* FindCommand(std::string_view name)
{
    for (const Command& command : kCommands)
        if (command.name == name)
            return &command;
    return nullptr;
}

std::string Synopsis(const Command& command)
{
    std::string synopsis = "tavrin-cli " + std::string(command.name);
    const std::string options = OptionsSynopsis(command.options);
    for (std::string_view part : {std::string_view(options), command.operands})
        if (!part.empty())
            synopsis += " " + std::string(part);
    return synopsis;
}

}  // namespace tavrin::cli
