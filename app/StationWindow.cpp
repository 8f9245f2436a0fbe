/*
 * Runs the programming station from a dialog. Start loads the image set and builds one row and one
 * port object per checked port. It then calls RunProgrammingStation on a worker thread, passing
 * the window itself as the station's line and journal sinks. Line and State run on lane threads
 * and only post closures to the window's thread, where the widgets change. The worker posts
 * Finished when the station returns, and Finished joins it and re-enables the controls. Stop only
 * raises the atomic flag that the station polls, while EndStation raises it and waits.
 */
#include "StationWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DesignFont.h"
#include "ErrorBox.h"
#include "PortNames.h"
#include "RecordFile.h"
#include "SerialDevices.h"
#include "TForm1.h"

namespace tavrin {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Each state in words and in a colour that tells it from across the room.
struct StateLook {
    const char* words;
    const char* colour;
};

StateLook LookOf(LaneState state)
{
    constexpr StateLook kWaiting{"Ожидание устройства", "#d0d0d0"};
    switch (state) {
    case LaneState::Waiting:
        return kWaiting;
    case LaneState::Programming:
        return {"Программирование", "#ffd24d"};
    case LaneState::Done:
        return {"Готово", "#5cc85c"};
    case LaneState::Failed:
        return {"Ошибка", "#ff5c5c"};
    }
    // This return is reached only by a LaneState value outside the enumerators; such a value then
    // shows as waiting.
    return kWaiting;  // a value outside the enumerators
}

QString CountsText(const LaneCounts& counts)
{
    return Text("Записано: %1, ошибок: %2").arg(counts.programmed).arg(counts.failed);
}

}  // namespace

StationWindow::StationWindow(const ConfigImage& windowImage, std::vector<StationPortChoice> ports,
    std::string portsDir, std::string journalDir, QWidget* owner)
    : QDialog(owner), windowImage_(windowImage), ports_(std::move(ports)), portsDir_(std::move(portsDir))
{
    // An empty directory leaves journal_ unset, so Keep records nothing.
    if (!journalDir.empty())
        journal_.emplace(std::move(journalDir));
    setObjectName("StationWindow");
    setWindowTitle(Text("Станция программирования"));
    setFont(DialogFont());
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);

    windowConfiguration_ = new QRadioButton(Text("Конфигурация главного окна"), this);
    windowConfiguration_->setObjectName("WindowConfiguration");
    windowConfiguration_->setChecked(true);
    layout->addWidget(windowConfiguration_);
    auto* filesLine = new QHBoxLayout;
    fileList_ = new QRadioButton(Text("Файлы, по одному на устройство:"), this);
    fileList_->setObjectName("FileList");
    auto* choose = new QPushButton(Text("Выбрать..."), this);
    choose->setObjectName("ChooseFiles");
    chosenFiles_ = new QLabel(this);
    chosenFiles_->setObjectName("ChosenFiles");
    filesLine->addWidget(fileList_);
    filesLine->addWidget(choose);
    filesLine->addWidget(chosenFiles_, 1);
    layout->addLayout(filesLine);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, Text("Файлы конфигурации"));
        // A cancelled dialog returns an empty list, which keeps the files and choice made before.
        if (!files.isEmpty())
            SetFiles(files);
    });

    portList_ = new QListWidget(this);
    portList_->setObjectName("StationPorts");
    portList_->setMaximumHeight(110);
    // The items are added in ports_ order, so Start can take row i of the list as ports_[i].
    for (const StationPortChoice& port : ports_) {
        auto* item = new QListWidgetItem(port.label, portList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(portList_);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(Text("Старт"), this);
    start_->setObjectName("StationStart");
    stop_ = new QPushButton(Text("Стоп"), this);
    stop_->setObjectName("StationStop");
    stop_->setEnabled(false);
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, &StationWindow::Start);
    connect(stop_, &QPushButton::clicked, this, &StationWindow::Stop);

    rowsArea_ = new QWidget(this);
    rowsArea_->setObjectName("StationRows");
    // The grid is owned by rowsArea_, and Start gets it back through layout().
    new QGridLayout(rowsArea_);
    layout->addWidget(rowsArea_);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName("StationLog");
    log_->setReadOnly(true);
    layout->addWidget(log_, 1);
}

// Destroying the window waits on the worker thread, so it blocks until the lanes end.
StationWindow::~StationWindow() { EndStation(); }

void StationWindow::SetFiles(const QStringList& files)
{
    files_ = files;
    fileList_->setChecked(true);
    chosenFiles_->setText(Text("%1 файл(ов)").arg(files.size()));
    chosenFiles_->setToolTip(files.join('\n'));
}

// Every file is loaded before any device is touched: one that does not load is
// shown with its reason and the station does not start.
void StationWindow::Start()
{
    // A station whose thread has not yet been joined by Finished, running or not, makes Start do
    // nothing.
    if (station_.joinable())
        return;
    try {
        // A checked file list with no files chosen falls back to the main window's configuration.
        if (fileList_->isChecked() && !files_.isEmpty()) {
            std::vector<StationImage> list;
            for (const QString& file : files_)
                list.push_back({file.toStdString(), MakeArray(LoadRecord(file.toStdString()))});
            // Made in place: the images are shared by the lanes and never move.
            images_.reset(new StationImages(StationImages::OnePerDevice(std::move(list))));
        } else {
            images_.reset(new StationImages(StationImages::ForEveryDevice({"", windowImage_})));
        }
    } catch (const std::exception& error) {
        ShowErrorBox(this, ErrorText(error));
        return;
    }

    // These are cleared only when no station thread is joinable, so no lane still holds the ports
    // or rows being discarded.
    lanePorts_.clear();
    stationPorts_.clear();
    rows_.clear();
    auto* grid = static_cast<QGridLayout*>(rowsArea_->layout());
    QLayoutItem* child;
    // Each layout item and its label is deleted, which removes the previous run's rows.
    while ((child = grid->takeAt(0)) != nullptr) {
        delete child->widget();
        delete child;
    }
    for (int i = 0; i < portList_->count(); ++i) {
        if (portList_->item(i)->checkState() != Qt::Checked)
            continue;
        const StationPortChoice& choice = ports_[static_cast<std::size_t>(i)];
        // lanePorts_ owns each lane's port, and stationPorts_ holds only a raw pointer to it. Both
        // vectors must therefore stay untouched while the thread runs.
        lanePorts_.push_back(MakeSystemPort(portsDir_));
        stationPorts_.push_back({choice.name, lanePorts_.back().get()});
        const int line = static_cast<int>(rows_.size());
        auto* name = new QLabel(choice.label, rowsArea_);
        QFont big = name->font();
        // QFontInfo gives the size the font actually resolved to, which a pixel-sized QFont would
        // not report in points.
        big.setPointSizeF(QFontInfo(big).pointSizeF() * 2);
        big.setBold(true);
        name->setFont(big);
        auto* state = new QLabel(rowsArea_);
        state->setObjectName(QString::fromStdString("State " + choice.name));
        state->setFont(big);
        state->setAlignment(Qt::AlignCenter);
        state->setMinimumWidth(280);
        auto* counts = new QLabel(rowsArea_);
        counts->setObjectName(QString::fromStdString("Counts " + choice.name));
        grid->addWidget(name, line, 0);
        grid->addWidget(state, line, 1);
        grid->addWidget(counts, line, 2);
        rows_[choice.name] = {state, counts};
        // Every row reads as waiting before any lane reports.
        ShowState(choice.name, LaneState::Waiting, {});
    }
    // With no port checked, the old rows are gone and the buttons stay as they were.
    if (stationPorts_.empty())
        return;

    // The flag is reset here because Stop or a close left it raised.
    stopRequested_ = false;
    start_->setEnabled(false);
    stop_->setEnabled(true);
    portList_->setEnabled(false);
    station_ = std::thread([this] {
        RunProgrammingStation(stationPorts_, *images_, *this, *this, [this] { return stopRequested_.load(); });
        // Finished is queued to the window's thread because a thread cannot join itself.
        QMetaObject::invokeMethod(this, [this] { Finished(); }, Qt::QueuedConnection);
    });
}

void StationWindow::Stop()
{
    // Stop does not wait, so the window stays responsive until the station returns and Finished
    // arrives.
    stopRequested_ = true;
    stop_->setEnabled(false);
}

void StationWindow::Finished()
{
    // The check matters because closeEvent joins first and then calls Finished directly. The
    // queued call may then find nothing left to join.
    if (station_.joinable())
        station_.join();
    start_->setEnabled(true);
    stop_->setEnabled(false);
    portList_->setEnabled(true);
}

void StationWindow::EndStation()
{
    stopRequested_ = true;
    if (station_.joinable())
        station_.join();
}

void StationWindow::closeEvent(QCloseEvent* event)
{
    EndStation();
    // Called directly, Finished restores the buttons at once rather than when the queued call
    // comes.
    Finished();
    QDialog::closeEvent(event);
}

// From the lanes' threads: the window's own thread shows it.
void StationWindow::Line(const std::string&, bool, const std::string& line)
{
    // The line is copied into the capture, so the lane's string need not outlive this call.
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(line)] { log_->appendPlainText(text); }, Qt::QueuedConnection);
}

void StationWindow::State(const std::string& portName, LaneState state, const LaneCounts& counts)
{
    QMetaObject::invokeMethod(
        this, [this, portName, state, counts] { ShowState(portName, state, counts); }, Qt::QueuedConnection);
}

void StationWindow::ShowState(const std::string& portName, LaneState state, const LaneCounts& counts)
{
    const auto row = rows_.find(portName);
    // A report for a port without a row in the current run is ignored.
    if (row == rows_.end())
        return;
    const StateLook look = LookOf(state);
    row->second.state->setText(Text(look.words));
    row->second.state->setStyleSheet(QString("background-color: %1; padding: 6px;").arg(look.colour));
    row->second.counts->setText(CountsText(counts));
}

void StationWindow::Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image)
{
    // Recording happens only if a journal directory was given when the window was made.
    if (journal_)
        journal_->Record(operation, PortNameUtf8(portName), image);
}

// The ports as the port menu lists them: COM1 to COM4, then the devices found.
void OpenStationWindow(const ConfigImage& windowImage, const TForm1Environment& environment,
    const std::vector<SerialDevice>& devicesFound, bool journalOn, QWidget* owner)
{
    std::vector<StationPortChoice> ports;
    // COM1 to COM4 always come first, followed by the found devices in the order given.
    for (int number = 1; number <= 4; ++number)
        ports.push_back({"COM" + std::to_string(number), QString("COM%1").arg(number)});
    for (const SerialDevice& device : devicesFound)
        ports.push_back({device.name, QString::fromStdString(device.label)});
    auto* window = new StationWindow(windowImage, std::move(ports), environment.portsDir,
        journalOn ? JournalDirBeside(environment.settingsPath) : std::string(), owner);
    // The dialog is shown modeless and deletes itself on close. Its destructor then waits for the
    // station.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace tavrin
