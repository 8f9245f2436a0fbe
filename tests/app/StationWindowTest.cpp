// "Порт" → "Станция программирования...": the station's window on the real
// widgets, against simulated devices on the main window's ports.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppWithDevicesFixture.h"
#include "ConfigFile.h"
#include "SerialPort.h"
#include "StationWindow.h"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// Runs station windows on the main window's simulated devices. The station member is set by
// OpenStation and is read by every lookup helper.
class StationWindowTest : public AppWithDevicesFixture {
protected:
    // Opens the window from the started main window's menu with these ports checked.
    StationWindow& OpenStation(const QStringList& ports)
    {
        // The menu action creates the window as a child of the main form, where it is then found
        // by name.
        Action("N18")->trigger();
        station = form->findChild<StationWindow*>("StationWindow");
        EXPECT_NE(station, nullptr);
        auto* list = station->findChild<QListWidget*>("StationPorts");
        // Only the listed ports are checked; the other ports in the list keep the state the window
        // gave them.
        for (int i = 0; i < list->count(); ++i)
            if (ports.contains(list->item(i)->text()))
                list->item(i)->setCheckState(Qt::Checked);
        return *station;
    }

    template <class Widget = QWidget> Widget* InStation(const QString& name) const
    {
        auto* widget = station->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Each port has its own state and counts labels, named after the port, e.g. "State COM1".
    QString StateOf(const char* port) const { return InStation<QLabel>(QString("State ") + port)->text(); }
    QString CountsOf(const char* port) const { return InStation<QLabel>(QString("Counts ") + port)->text(); }
    QString Log() const { return InStation<QPlainTextEdit>("StationLog")->toPlainText(); }
    // The station counts as running while its Start button is disabled.
    bool Running() const { return !InStation<QPushButton>("StationStart")->isEnabled(); }

    StationWindow* station = nullptr;
};

// The default configuration's image, the state both simulated devices begin in.
const ConfigImage kFactory = MakeArray(DefaultConfig());

TEST_F(StationWindowTest, EachPortsRowShowsItsDeviceAndStopEndsEveryLane)
{
    sim::SimulatedDevice& healthy = AddDevice(1, kFactory);
    // COM2's device rejects the listed sends, so its lane ends in "Ошибка" and the device is never
    // programmed.
    sim::SimulatedDevice& failing = AddDevice(2, kFactory, {.rejectSends = {0, 1, 2, 3, 4}});
    StartWindow();
    // The window's configuration is changed before the station opens, so the image written to COM1
    // differs from the device's factory image.
    Config().call_long = 45;
    const ConfigImage windowImage = MakeArray(Config());
    OpenStation({"COM1", "COM2"});
    InStation<QPushButton>("StationStart")->click();

    // Both lanes must reach their final states within 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return StateOf("COM1") == "Готово" && StateOf("COM2") == "Ошибка"; }, 20000))
        << StateOf("COM1").toStdString() << " " << StateOf("COM2").toStdString();
    EXPECT_EQ(healthy.Image(), windowImage);
    EXPECT_EQ(CountsOf("COM1"), "Записано: 1, ошибок: 0");
    EXPECT_EQ(CountsOf("COM2"), "Записано: 0, ошибок: 1");
    EXPECT_TRUE(Log().contains(" COM1 Данные успешно записаны!")) << Log().toStdString();
    EXPECT_TRUE(Log().contains(" COM2 Не удается передать данные, ошибка CRC...")) << Log().toStdString();
    EXPECT_EQ(failing.Programmings(), 0);

    InStation<QPushButton>("StationStop")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running(); }, 5000));
    // Opening COM1 again after Stop succeeds only if its lane has released the port.
    auto port = MakeSystemPort((dir / "ports").string());
    EXPECT_TRUE(port->Open("COM1", kDeviceBaud, kDeviceTimeouts)) << "the lane closed its port";
}

// A list of files, one per device, on two ports: each device gets one, and the
// station ends by itself.
TEST_F(StationWindowTest, AListOfFilesGoesOnePerDeviceAndTheStationEndsByItself)
{
    // The two files differ only in call_long, so the device images show which file each device
    // received.
    DeviceConfig first = DefaultConfig();
    first.call_long = 30;
    DeviceConfig second = DefaultConfig();
    second.call_long = 47;
    SaveConfigFile((dir / "a.bin").string(), first);
    SaveConfigFile((dir / "b.bin").string(), second);
    sim::SimulatedDevice& one = AddDevice(1, kFactory);
    sim::SimulatedDevice& other = AddDevice(2, kFactory);
    StartWindow();
    OpenStation({"COM1", "COM2"});
    // With a file list, each device gets one of these files in place of the window's
    // configuration.
    station->SetFiles({QString::fromStdString((dir / "a.bin").string()), QString::fromStdString((dir / "b.bin").string())});
    InStation<QPushButton>("StationStart")->click();

    EXPECT_TRUE(QTest::qWaitFor([&] { return one.Programmings() == 1 && other.Programmings() == 1; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running(); }, 10000)) << "ended by itself";
    // The two devices must have received different files, whichever went to which.
    EXPECT_NE(one.Image(), other.Image());
    for (const ConfigImage& image : {one.Image(), other.Image()})
        EXPECT_TRUE(image == MakeArray(first) || image == MakeArray(second));
    EXPECT_TRUE(Log().contains("a.bin Данные успешно записаны!")) << Log().toStdString();
    EXPECT_TRUE(Log().contains("b.bin Данные успешно записаны!")) << Log().toStdString();
}

}  // namespace
}  // namespace tavrin::test
