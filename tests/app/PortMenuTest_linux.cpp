// A USB serial adapter as a new user meets it: its by-id name in the port
// menu below COM1..COM4, and the search finding the device behind it.

#include <filesystem>

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppWithDevicesFixture.h"
#include "SettingsFile.h"
#include "TForm5.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The adapter's by-id name: the menu and the status panel show this leaf, while the chosen port
// name is the full path under by-id/.
constexpr const char* kAdapter = "usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0";

// Points the app's device roots at two directories under the test's own dir, ports/ first and
// by-id/ second, and leaves the last two roots empty.
class PortMenuTest : public AppWithDevicesFixture {
protected:
    PortMenuTest()
    {
        // Both directories exist before any test runs, so a simulated device or a test's own
        // symlink has a place to put its link.
        fs::create_directories(dir / "ports");
        fs::create_directories(dir / "by-id");
        deviceRoots = {(dir / "ports").string(), (dir / "by-id").string(), "", ""};
    }

    // This full path is what PortName() holds and what the status panel's tooltip shows once the
    // adapter is chosen.
    std::string AdapterPath() const { return (dir / "by-id" / kAdapter).string(); }

    // A device behind the adapter's by-id name, as udev links it.
    void PlugInAdapter(const ConfigImage& image)
    {
        sim::Options options;
        options.linkPath = AdapterPath();
        options.paced = false;
        // The fixture's devices list owns the device, so clearing that list unplugs the adapter
        // again.
        devices.push_back(std::make_unique<sim::SimulatedDevice>(options));
        devices.back()->SetImage(image);
        devices.back()->Start();
    }
};

TEST_F(PortMenuTest, ListsTheAdapterBelowTheFourPortsEachTimeTheMenuOpens)
{
    StartWindow();
    const QStringList fourPorts = {QString::fromUtf8("Автоопределение"), "COM1", "COM2", "COM3", "COM4"};
    EXPECT_EQ(OpenChoiceMenu(), fourPorts);

    PlugInAdapter(MakeArray(UnlikeDefaults()));
    // A dangling COM2 link in ports/ adds no second COM2 entry. The four fixed ports stay listed
    // once each, and only the adapter follows the separator.
    fs::create_symlink(dir / "nothing", dir / "ports" / "COM2");
    EXPECT_EQ(OpenChoiceMenu(), QStringList(fourPorts) << "-" << kAdapter);

    // With the device gone its by-id link goes too, and the next opening of the menu drops the
    // separator and the adapter.
    devices.clear();
    EXPECT_EQ(OpenChoiceMenu(), fourPorts);
}

TEST_F(PortMenuTest, ChoosingTheAdapterMakesItThePortOfEveryCommand)
{
    const DeviceConfig onDevice = UnlikeDefaults();
    PlugInAdapter(MakeArray(onDevice));
    StartWindow();
    OpenChoiceMenu();

    // Only the leaf name appears in the menu, yet choosing it sets the full path as the port.
    DeviceItem(kAdapter)->trigger();

    EXPECT_EQ(PortName(), AdapterPath());
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QString("Port: ") + kAdapter);
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->toolTip(), QString::fromStdString(AdapterPath()));
    for (int number = 1; number <= 4; ++number)
        EXPECT_FALSE(PortItem(number)->isChecked()) << number;
    OpenChoiceMenu();
    EXPECT_TRUE(DeviceItem(kAdapter)->isChecked());

    // The read over the adapter raises no message box and brings the device's configuration into
    // the window.
    QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), onDevice);

    // Choosing COM3 through its action takes the port back to a plain COM name, and the adapter's
    // item loses its check.
    Action("COM31")->trigger();
    EXPECT_EQ(PortName(), "COM3");
    OpenChoiceMenu();
    EXPECT_FALSE(DeviceItem(kAdapter)->isChecked());
}

// A ports/ entry named in letters that Windows-1251 lacks opens by its path and
// is shown as named; settings.ini, which holds Windows-1251, keeps its own port.
TEST_F(PortMenuTest, AnEntryNamedBeyondWindows1251IsThePortButSettingsKeepTheirOwn)
{
    const std::string entry = "josé-日本";
    const DeviceConfig onDevice = UnlikeDefaults();
    sim::Options options;
    options.linkPath = (dir / "ports" / entry).string();
    options.paced = false;
    devices.push_back(std::make_unique<sim::SimulatedDevice>(options));
    devices.back()->SetImage(MakeArray(onDevice));
    devices.back()->Start();
    // The settings name COM2, so the test can show that a port chosen outside Windows-1251 is not
    // written over it.
    WriteSettings("[Programm Settings]\nPort Name=COM2\n");
    StartWindow();
    OpenChoiceMenu();

    DeviceItem(QString::fromStdString(entry))->trigger();
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QString::fromStdString("Port: " + entry));
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->toolTip(), QString::fromStdString(options.linkPath));
    QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), onDevice);

    // Exit stores the settings. The port stays COM2, while the configuration read from the device
    // is saved.
    Action("N5")->trigger();
    std::string portName;
    DeviceConfig stored;
    LoadSettings(SettingsPath(), portName, stored);
    EXPECT_EQ(portName, "COM2");
    EXPECT_EQ(stored, onDevice);
}

TEST_F(PortMenuTest, TheSearchFindsTheDeviceBehindTheAdapterAfterTheFourPorts)
{
    for (int port = 1; port <= 4; ++port)
        MissingPort(port);
    PlugInAdapter({});
    StartWindow();

    QString log;
    // The watcher looks at the dialog repeatedly. It acts only once the log ends in ">>OK" or the
    // repeat button is enabled, meaning the search is over.
    watcher.onDialog = [&](QDialog* dialog) {
        auto* search = qobject_cast<TForm5*>(dialog);
        if (!search->Log().endsWith(">>OK") && !search->Button2->isEnabled())
            return;
        log = search->Log();
        QTest::mouseClick(search->Button1, Qt::LeftButton);
    };
    Action("N14")->trigger();

    QString expected;
    for (int port = 1; port <= 4; ++port)
        expected += QString::fromUtf8("-Открытие порта: COM%1\r\n>Не удаётся открыть порт\r\n").arg(port);
    expected += QString::fromUtf8("-Открытие порта: %1\r\n>Порт открыт\r\n--Идентификация устройства...\r\n>>OK")
                    .arg(QString::fromStdString(AdapterPath()));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(PortName(), AdapterPath());
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QString("Port: ") + kAdapter);
}

}  // namespace
}  // namespace tavrin::test
