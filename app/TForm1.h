#pragma once
// The main window: owns the one configuration record, the shown input's
// number and the port object, and wires every menu item and button to its
// command, the port choice, and the page tree to the two settings pages.

#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>

#include "ConfigHistory.h"
#include "ConfigImage.h"
#include "DeviceConfig.h"
#include "DialogStartFolder.h"
#include "Journal.h"
#include "MessageBoxReport.h"
#include "SerialDevices.h"
#include "SerialPort.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRect;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TFrame3;
class TFrame4;
class TForm2;
class TForm5;
class HelpWindow;

namespace test {
class AppFixture;
}

// Where the window keeps its state outside the program, and how the program
// ends. The program uses the defaults; tests pass a folder of their own and
// an end that returns.
struct TForm1Environment {
    std::string settingsPath;  // settings.ini
    std::string portsDir;  // the "COMn" aliases
    std::function<void(int)> endProgram;  // ends the process with this code
    DeviceRoots devices;  // where the port menu and the search look beyond COM1..COM4

    static TForm1Environment Default();
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TForm1Environment environment = TForm1Environment::Default(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the window where it fits the screen it opens on, then creates the About
    // and search windows hidden.
    void Start();

    // The page binding: shows and loads the page of the selected tree node.
    void TreeView1Change();

    // Commands, run alike by their menu items and buttons.
    void N15Click();  // defaults
    void N2Click();  // open a configuration file
    void N16Click();  // the journal: opens the entry chosen
    void N17Click();  // brings back the configuration held before the last replacement
    void N18Click();  // the programming station's window
    void N3Click();  // save a configuration file
    void N5Click();  // write settings.ini and end the program
    void N12Click();  // read the device
    void N13Click();  // program the device
    void N8Click();  // compare with the device
    void N10Click();  // the guide ("Справка", F1)
    void N11Click();  // About
    void N14Click();  // device search

    // The port choice: COM1..COM4, or a device found on the machine. Checks
    // the port's item alone, sets PortName and shows it in the status bar.
    void COM11Click() { ChoosePort("COM1"); }
    void COM21Click() { ChoosePort("COM2"); }
    void COM31Click() { ChoosePort("COM3"); }
    void COM41Click() { ChoosePort("COM4"); }
    void ChoosePort(const std::string& name);

    // A file dropped on the window, opened as N2Click opens the file chosen.
    void OpenFile(const QString& path);
    // The file named on the command line (a path in the core's form): a
    // settings file is loaded as tavrin-cli loads one, any other file opened
    // as N2Click opens the file chosen.
    void OpenArgument(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;  // FormShow
    // A .bin file dragged over the window, its edits included, is taken and opened.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Thin wrappers over the core, working on this window's record and port.
    ConfigImage MakeArray() const;
    void ReadArray(const ConfigImage& image);
    bool ReadDevice(ConfigImage& image);
    // Decodes the file's image into the record and shows it; throws StorageError.
    void OpenImageFile(const std::string& path);
    // Replaces the whole record (read, open, defaults) and shows it, keeping the one it
    // held for "Вернуть прежнюю конфигурацию"; the status bar says that it can be undone.
    void ReplaceRecord(const std::function<void()>& replace);
    // The undo item enabled while the history holds a configuration; the status bar's
    // note says what happened.
    void ShowUndoState(const QString& note);
    // Keeps an image that went over the line in the journal, unless it is switched off.
    void KeepInJournal(JournalOperation operation, const ConfigImage& image);

    // The tests look at the state from their fixture; widgets they find by object name.
    friend class test::AppFixture;

    DeviceConfig config;
    int CurrentChannel = 0;  // the input that the input page shows, set by TreeView1Change
    std::unique_ptr<SerialPort> PortHandle;
    std::string PortName;  // in the file system's encoding, as the port opens it (PortNames.h)
    std::string savedPortName_;  // "Port Name" as settings.ini held it at the start (Windows-1251)

    QScrollArea* ClientScroll;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QTreeWidget* TreeView1;
    TFrame3* Frame31;
    TFrame4* Frame41;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[2];
    QLabel* UndoNote;  // right of the panels: what "Вернуть прежнюю конфигурацию" can do
    QAction* UndoItem;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
    TForm2* Form2 = nullptr;
    TForm5* Form5 = nullptr;
    HelpWindow* Help1 = nullptr;  // made when first asked for
    QAction* COMItems[4];
    QMenu* N7Menu;  // "Выбрать"
    std::vector<QAction*> deviceItems_;  // below COM1..COM4: a separator and the devices found
    std::string chosenDevice_;  // the device last chosen from the menu or by the search, else empty

    void FormCreate();
    // Keeps the window's place when it fits the screen's free area, else moves it onto
    // it; a window larger than the area (at a large scale) is made as large as the area,
    // resizable up to its design size, and its client area scrolls.
    void FitOnScreen(const QRect& available);
    void BuildToolBar(QWidget* client);
    void BuildCommandButtons(QWidget* client);
    void BuildTree(QWidget* client);
    void BuildMenu();
    void BuildStatusBar();
    void BuildFileDialogs();
    void UpdatePortStatus();
    // The devices found beyond COM1..COM4 that may be a serial port.
    std::vector<SerialDevice> DevicesFound() const;
    // Lists the devices found below COM1..COM4, each time the menu opens.
    void ListDeviceItems();
    // The absolute index of the selected tree node, or -1 when none is selected.
    int SelectedNodeIndex() const;
    // After a command changed the record: the page binding, then the visible
    // page reloaded also where the selected node shows no page of its own.
    void ShowChangedRecord();

    // Runs a command unless another one is running, first settling the edit that
    // holds the focus, so that the command uses what the page shows; an exception
    // that leaves it is shown in the application's error box and the program goes on.
    void RunCommand(const std::function<void()>& command);
    // A device command: hourglass on its button, one pass over pending events.
    void RunDeviceCommand(QPushButton* button, const std::function<void()>& exchange);
    // The file chosen in the dialog, or empty when it was cancelled.
    QString ChooseFile(QFileDialog* dialog, QString& lastChoice);

    TForm1Environment environment_;
    MessageBoxReport report_;
    bool busy_ = false;
    QString lastOpened_;
    QString lastSaved_;
    DialogStartFolder dialogFolder_;  // shared by both dialogs
    Journal journal_;  // beside settings.ini
    bool journalOn_ = true;  // settings.ini may switch it off
    ConfigHistory history_;  // the records that replacements overwrote
};

}  // namespace tavrin
