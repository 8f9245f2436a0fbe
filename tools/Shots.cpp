// tavrin-shots FOLDER: renders the main window with each page, the About
// window, the search window after a search, a compare with differences, the box of a
// port that does not open, the open dialog, the journal, the station at work, the
// guide and the menus to PNG files in FOLDER, with no COM1, a silent device on COM2
// and a simulated one on COM3.

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QListWidget>
#include <QTreeWidget>

#include "Pictures.h"
#include "QtTexts.h"
#include "SimulatedDevice.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"
#include "TextCodec1251.h"

namespace {

// Runs the event loop for ms milliseconds, in slices of at most 10 ms, so the offscreen windows
// lay out and paint before a grab.
void Settle(int ms = 50)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Grabs the widget as drawn into FOLDER/name.png and prints the outcome of each picture. Every
// result is folded into ok, so any failure makes the exit code 1.
bool Save(QWidget* widget, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QString(name) + ".png");
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return saved;
}

// The device's link is created under the work folder's ports directory, the folder the main window
// is given. Pacing is off, and silent is set only for the device that is to give no answer.
tavrin::sim::Options Device(const QTemporaryDir& work, const char* port, bool silent)
{
    tavrin::sim::Options options;
    options.linkPath = work.filePath(QString("ports/") + port).toStdString();
    options.paced = false;
    options.faults.silent = silent;
    return options;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin-shots FOLDER\n");
        return 2;
    }
    // The run uses the offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setWindowIcon(tavrin::ApplicationIcon());
    tavrin::InstallRussianQtTexts();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());

    QTemporaryDir work;
    QDir(work.path()).mkpath("ports");
    // COM1 is a link to a target that does not exist, so opening it fails, which produces the
    // open-failure box.
    QFile::link(work.filePath("no-such-terminal"), work.filePath("ports/COM1"));
    // Both devices are running before the main window starts.
    tavrin::sim::SimulatedDevice silent(Device(work, "COM2", true));
    tavrin::sim::SimulatedDevice device(Device(work, "COM3", false));
    silent.Start();
    device.Start();

    tavrin::TForm1 form1(
        {work.filePath("settings.ini").toStdString(), work.filePath("ports").toStdString(), [](int) {}, {}});
    form1.Start();
    form1.activateWindow();
    Settle();
    // When nothing in the page tree is selected, the first item is selected, so the first picture
    // shows a page.
    auto* tree = form1.findChild<QTreeWidget*>("TreeView1");
    if (tree->selectedItems().isEmpty())
        tree->setCurrentItem(tree->topLevelItem(0));
    Settle();
    bool ok = Save(&form1, folder, "main-general");

    // The second top-level item's first child is the page saved as main-input.
    QTreeWidgetItem* sensors = tree->topLevelItem(1);
    sensors->setExpanded(true);
    tree->setCurrentItem(sensors->child(0));
    Settle();
    ok &= Save(&form1, folder, "main-input");

    // Each named menu opens at the window's top-left corner and is grabbed. Unnamed menus are
    // skipped, because the name forms the file name.
    for (QMenu* menu : form1.menuBar()->findChildren<QMenu*>()) {
        if (menu->objectName().isEmpty())
            continue;
        menu->popup(form1.mapToGlobal(QPoint(0, 0)));
        Settle();
        ok &= Save(menu, folder, qPrintable("menu-" + menu->objectName()));
        menu->hide();
    }

    auto* about = form1.findChild<QWidget*>("Form2");
    about->show();
    Settle();
    ok &= Save(about, folder, "about");
    about->hide();

    auto* search = form1.findChild<tavrin::TForm5*>("Form5");
    search->show();
    QElapsedTimer timer;
    timer.start();
    // This waits up to ten seconds for the search log to end with >>OK. On a timeout, the picture
    // is still taken.
    while (!search->Log().endsWith(">>OK") && timer.elapsed() < 10000)
        Settle(20);
    Settle();
    ok &= Save(search, folder, "search");
    search->hide();

    // A compare with COM3, chosen by the search, holding three other values on two pages.
    tavrin::DeviceConfig differing = tavrin::DefaultConfig();
    differing.call_long = 30;
    differing.channel(2).level = true;
    differing.channel(2).message = tavrin::ToCp1251(QString::fromUtf8("Тревога"));
    device.SetImage(tavrin::MakeArray(differing));
    // The timer is armed before the click below, which does not return while the modal box runs
    // its own event loop. The timer fires inside that loop, presses each button that has no
    // standard role (the one that shows the details), grabs the box and then presses OK so the
    // click returns.
    QTimer::singleShot(200, [&] {
        auto* answer = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!answer)
            return;
        for (QAbstractButton* button : answer->findChildren<QAbstractButton*>())
            if (answer->standardButton(button) == QMessageBox::NoButton)
                button->click();
        Settle();
        ok &= Save(answer, folder, "compare-details");
        answer->button(QMessageBox::Ok)->click();
    });
    form1.findChild<QPushButton*>("BitBtn3")->click();

    // A read from COM1, whose link leads nowhere: the box that says why.
    form1.COM11Click();
    // The same pattern applies to the box that the read from COM1 opens. When no message box is
    // modal by then, no picture is taken and ok is left as it was.
    QTimer::singleShot(200, [&] {
        auto* answer = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!answer)
            return;
        ok &= Save(answer, folder, "open-failure");
        answer->button(QMessageBox::Ok)->click();
    });
    form1.findChild<QPushButton*>("BitBtn1")->click();

    // The open dialog in its detail view, on a folder with a sub-folder and two configuration files.
    QDir files(work.filePath("Настройки"));
    files.mkpath(QString::fromUtf8("Объект 1"));
    for (const char* name : {"склад.bin", "station.bin"}) {
        QFile file(files.filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(128, '\0'));
    }
    // The view mode, folder and size are set only once the dialog is open. The longer wait lets it
    // list the folder before the grab.
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(files);
        dialog->resize(620, 360);
        Settle(500);
        ok &= Save(dialog, folder, "open-dialog");
        dialog->reject();
    });
    form1.findChild<QToolButton*>("ToolButton1")->click();

    // The journal after the compare's device was read and programmed.
    auto closeAnswer = [] {
        QTimer::singleShot(200, [] {
            if (auto* answer = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                answer->button(QMessageBox::Ok)->click();
        });
    };
    form1.COM31Click();
    closeAnswer();
    form1.findChild<QPushButton*>("BitBtn1")->click();
    closeAnswer();
    form1.findChild<QPushButton*>("BitBtn2")->click();
    // The journal opens modal from N16Click, so this timer, armed first, sizes it, grabs it and
    // closes it.
    QTimer::singleShot(200, [&] {
        QWidget* journal = QApplication::activeModalWidget();
        if (!journal)
            return;
        journal->resize(560, 300);
        Settle();
        ok &= Save(journal, folder, "journal");
        journal->close();
    });
    form1.N16Click();

    // The station programming the window's configuration on COM3, which holds the defaults again.
    device.SetImage(tavrin::MakeArray(tavrin::DefaultConfig()));
    form1.N18Click();
    auto* station = form1.findChild<QWidget*>("StationWindow");
    auto* stationPorts = station->findChild<QListWidget*>("StationPorts");
    // Only the COM3 row is checked, so the station works on the simulated device that answers.
    for (int row = 0; row < stationPorts->count(); ++row)
        if (stationPorts->item(row)->text() == "COM3")
            stationPorts->item(row)->setCheckState(Qt::Checked);
    station->findChild<QPushButton*>("StationStart")->click();
    // The station works for three seconds before the grab, and the stop click comes after the
    // picture.
    Settle(3000);
    ok &= Save(station, folder, "station");
    station->findChild<QPushButton*>("StationStop")->click();
    station->close();

    form1.N10Click();
    Settle(300);
    auto* help = form1.findChild<QWidget*>("HelpWindow");
    // A missing help window counts as a failure and gives no picture.
    ok &= help && Save(help, folder, "help");
    return ok ? 0 : 1;
}
