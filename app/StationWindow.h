#pragma once
// "Порт" → "Станция программирования...": the programming station in a window
// of its own, for technicians who never open a console. One row per port with
// its state in large coloured words and its counts, and a log of the lines
// that tavrin-cli's station prints. The lanes run on the station's own threads;
// their lines and states reach the window through its event queue.

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ConfigImage.h"
#include "Journal.h"
#include "ProgrammingStation.h"
#include "SerialPort.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

// A port the station may serve, as the port menu names it.
struct StationPortChoice {
    std::string name;  // the port name
    QString label;  // as the port menu shows it
};

class StationWindow : public QDialog, private StationLines, private StationJournal {
    Q_OBJECT
public:
    // windowImage: the main window's configuration; journalDir: empty when the journal is off.
    StationWindow(const ConfigImage& windowImage, std::vector<StationPortChoice> ports, std::string portsDir,
        std::string journalDir, QWidget* owner);
    ~StationWindow() override;  // ends the station after the step under way

    // A list of files, one per device, instead of the main window's configuration.
    void SetFiles(const QStringList& files);

    void Start();  // "Старт": a lane on each checked port
    void Stop();  // "Стоп": every lane ends after the step under way

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        QLabel* state;
        QLabel* counts;
    };

    void Line(const std::string& portName, bool error, const std::string& line) override;
    void State(const std::string& portName, LaneState state, const LaneCounts& counts) override;
    void Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image) override;
    void ShowState(const std::string& portName, LaneState state, const LaneCounts& counts);
    void Finished();
    void EndStation();

    ConfigImage windowImage_;
    std::vector<StationPortChoice> ports_;
    std::string portsDir_;
    std::optional<Journal> journal_;
    QStringList files_;

    QRadioButton* windowConfiguration_;
    QRadioButton* fileList_;
    QLabel* chosenFiles_;
    QListWidget* portList_;
    QPushButton* start_;
    QPushButton* stop_;
    QWidget* rowsArea_;
    QPlainTextEdit* log_;
    std::map<std::string, Row> rows_;

    std::unique_ptr<StationImages> images_;
    std::vector<std::unique_ptr<SerialPort>> lanePorts_;
    std::vector<StationPort> stationPorts_;
    std::atomic<bool> stopRequested_ = false;
    std::thread station_;
};

struct TForm1Environment;
struct SerialDevice;

// Opens the station's window beside the main window, on the ports of its port
// menu, programming windowImage unless a list of files is chosen there.
void OpenStationWindow(const ConfigImage& windowImage, const TForm1Environment& environment,
    const std::vector<SerialDevice>& devicesFound, bool journalOn, QWidget* owner);

}  // namespace tavrin
