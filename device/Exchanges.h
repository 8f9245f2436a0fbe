#pragma once
// The device's exchanges: read, compare and program. They know nothing of
// windows: each outcome goes to a DeviceReport before the exchange closes the
// port, but for the compare answer, which comes once the read has closed it;
// the port is closed on every path before the call returns.

#include <chrono>
#include <string>

#include "ConfigImage.h"
#include "SerialPort.h"

namespace tavrin {

// The device's line, which every exchange opens the port with: 19200 baud;
// a transfer of n bytes ends at 2n + 1000 ms at the latest, and a read also
// ends 100 ms after the last byte once one came.
constexpr int kDeviceBaud = 19200;
constexpr LineTimeouts kDeviceTimeouts{
    .perByte = std::chrono::milliseconds(2),
    .constant = std::chrono::milliseconds(1000),
    .interval = std::chrono::milliseconds(100),
};

enum class ReportKind {
    Error,  // caption "Ошибка", warning icon
    Information,  // caption "Информация", no icon (the compare answer)
    Success,  // caption "OK", information icon (programming succeeded)
};

// Receives the outcome of an exchange; texts are UTF-8. The window shows a
// modal box and returns when it is dismissed; a command line prints a line.
class DeviceReport {
public:
    virtual ~DeviceReport() = default;
    virtual void Report(ReportKind kind, const std::string& text) = 0;

    // The port would not open: text is the error ("Не удается открыть порт:
    // COM1"), why what the port found. A report of texts alone shows the error.
    virtual void ReportOpenFailure(const std::string& text, const OpenFailure& why)
    {
        (void)why;
        Report(ReportKind::Error, text);
    }
};

// Opens portName, reads the 128-byte image into image and tests its CRC.
// True when all 128 bytes arrived, a CRC mismatch included (reported first).
bool ReadDevice(SerialPort& port, const std::string& portName, ConfigImage& image, DeviceReport& report);

enum class CompareResult { Failed, Equal, Differ };

// Reads the device and compares bytes 0..125 with windowImage; reports
// "Данные совпадают" or "Данные не совпадают!" after a successful read.
// deviceImage receives what the device sent.
CompareResult CompareDevice(SerialPort& port, const std::string& portName, const ConfigImage& windowImage,
    ConfigImage& deviceImage, DeviceReport& report);

// Programs the image in four acknowledged blocks; true when the device
// confirmed the image's CRC ("Данные успешно записаны!").
bool ProgramDevice(SerialPort& port, const std::string& portName, const ConfigImage& image, DeviceReport& report);

// The error for a port that would not open: "Не удается открыть порт: COM1".
std::string PortNotOpenedText(const std::string& portName);

// The identification exchange on a port that Open has just opened: flush, send
// 0x11 0xFF, read 2 bytes; true when they are 0xEE 0x00.
bool Identify(SerialPort& port);

}  // namespace tavrin
