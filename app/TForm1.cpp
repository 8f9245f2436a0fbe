#include "TForm1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "AppPaths.h"
#include "CompareDetails.h"
#include "ConfigFile.h"
#include "DeviceSearch.h"
#include "ErrorBox.h"
#include "Exchanges.h"
#include "DesignFont.h"
#include "FileDialogColumns.h"
#include "FileDialogOptions.h"
#include "HelpWindow.h"
#include "JournalDialog.h"
#include "PageParts.h"
#include "Pictures.h"
#include "PortNames.h"
#include "RecordFile.h"
#include "SettingsFile.h"
#include "StationWindow.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm2.h"
#include "TForm5.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TTreeView.h"
#include "WindowPlace.h"

namespace tavrin {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Between the window and the core a path is UTF-8 on every platform; the core
// turns it into the system's form.
std::string FileSystemPath(const QString& path) { return path.toStdString(); }

// A node's position in top-down order over the whole tree, counting from 0.
int AbsoluteIndex(QTreeWidget* tree, const QTreeWidgetItem* node)
{
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
        if (*it == node)
            return index;
    }
    return -1;
}

QString ShortcutText(const QAction* item) { return item->shortcut().toString(QKeySequence::NativeText); }

constexpr int kSensorsNode = 1;  // "Датчики", the parent of the four inputs

// The status bar's port panel: its design width, and the room around a panel's text.
constexpr int kPortPanelWidth = 80;
constexpr int kPanelGap = 8;

// The general page and an input's page take turns in one place, right of the tree.
constexpr QPoint kPagePlace(136, 32);

const char kFileFilter[] = "Файлы конфигурации (*.bin) (*bin)";

// The local file of a drag that carries exactly one .bin file, else empty.
QString DraggedBinFile(const QMimeData* data)
{
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    return path.endsWith(".bin", Qt::CaseInsensitive) ? path : QString();
}

// Restores a command button's cursor however the command ends.
class ButtonCursor {
public:
    explicit ButtonCursor(QPushButton* button) : button_(button) { button_->setCursor(Qt::WaitCursor); }
    ~ButtonCursor() { button_->unsetCursor(); }

private:
    QPushButton* button_;
};

// Hot tracking: the node under the mouse is drawn underlined in the hot-track
// colour, which the classic style of the tree does not do by itself.
class HotTrackDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if ((option->state & QStyle::State_MouseOver) && !(option->state & QStyle::State_Selected)) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
        }
    }
};

}  // namespace

TForm1Environment TForm1Environment::Default()
{
    return {SettingsPath(), PortsDir(),
        [](int code) {
            std::fflush(nullptr);
            std::_Exit(code);
        },
        SystemDeviceRoots(PortsDir())};
}

TForm1::TForm1(TForm1Environment environment, QWidget* parent)
    : QMainWindow(parent),
      PortHandle(MakeSystemPort(environment.portsDir)),
      environment_(std::move(environment)),
      report_(this),
      journal_(JournalDirBeside(environment_.settingsPath))
{
    setObjectName("Form1");
    setWindowTitle(Text(kApplicationTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());

    auto* client = new QWidget;
    client->setObjectName("ClientArea");
    client->setFixedSize(478, 469 - 19);
    // The client area scrolls only where the screen is smaller than the window (FitOnScreen).
    ClientScroll = new QScrollArea(this);
    ClientScroll->setObjectName("ClientScroll");
    ClientScroll->setFrameShape(QFrame::NoFrame);
    ClientScroll->setFocusPolicy(Qt::NoFocus);
    ClientScroll->setWidget(client);
    ClientScroll->setFixedSize(client->size());
    setCentralWidget(ClientScroll);

    BuildToolBar(client);
    BuildCommandButtons(client);
    BuildTree(client);
    Frame31 = new TFrame3(config, client);
    Frame31->setObjectName("Frame31");
    Frame31->move(kPagePlace);
    Frame31->hide();
    Frame41 = new TFrame4(config, client);
    Frame41->setObjectName("Frame41");
    Frame41->move(kPagePlace);
    Frame41->hide();
    BuildMenu();
    BuildStatusBar();
    BuildFileDialogs();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(210, 104);
    // A .bin file dropped anywhere on the window opens; an edit would take its name as text.
    setAcceptDrops(true);
    installEventFilter(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    LoadSettings(environment_.settingsPath, savedPortName_, config);
    PortName = PortNameFromText(savedPortName_);
    journalOn_ = JournalSwitchedOn(environment_.settingsPath);
    // The menu and the status bar show the port that the commands will open.
    ChoosePort(PortName);
}

void TForm1::Start()
{
    show();
    const QScreen* opensOn = QGuiApplication::screenAt(frameGeometry().center());
    FitOnScreen((opensOn ? opensOn : screen())->availableGeometry());
    Form2 = new TForm2(this);
    Form5 = new TForm5(
        *PortHandle, [this](const std::string& name) { ChoosePort(name); },
        [this] { return PortNames(DevicesFound()); }, this);
}

void TForm1::FitOnScreen(const QRect& available)
{
    const QRect frame = frameGeometry();
    const QRect place = PlaceOnScreen(frame, available);
    if (place.size() != frame.size()) {
        const QSize designSize = size();
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        ClientScroll->setMinimumSize(0, 0);
        ClientScroll->setMaximumSize(ClientScroll->widget()->size());
        setMinimumSize(designSize.boundedTo(QSize(160, 120)));
        setMaximumSize(designSize);
        resize(place.size() - (frame.size() - designSize));
    }
    move(place.topLeft());
}

void TForm1::BuildToolBar(QWidget* client)
{
    auto* toolBar = new QWidget(client);
    toolBar->setObjectName("ToolBar1");
    toolBar->setGeometry(0, 0, 187, 30);
    struct Button {
        QToolButton*& button;
        const char* name;
        Picture picture;
        int left;
        const char* hint;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {ToolButton1, "ToolButton1", Picture::OpenFile, 8, "Открыть файл конфигурации", &TForm1::N2Click},
        {ToolButton2, "ToolButton2", Picture::SaveFile, 37, "Сохранить файл конфигурации", &TForm1::N3Click},
    };
    for (const Button& b : buttons) {
        b.button = new QToolButton(toolBar);
        b.button->setObjectName(b.name);
        b.button->setGeometry(b.left, 2, 29, 25);
        b.button->setAutoRaise(true);
        b.button->setFocusPolicy(Qt::NoFocus);
        b.button->setIcon(ToolBarIcon(b.picture));
        b.button->setIconSize(QSize(16, 16));
        b.button->setToolTip(Text(b.hint));
        b.button->setAccessibleName(Text(b.hint));
        connect(b.button, &QToolButton::clicked, this, b.handler);
    }
}

void TForm1::BuildCommandButtons(QWidget* client)
{
    auto* bevel = new QFrame(client);
    bevel->setObjectName("Bevel1");
    bevel->setGeometry(187, 0, 286, 31);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    struct Button {
        QPushButton*& button;
        const char* name;
        const char* caption;
        QRect place;
        Picture picture;
        const char* hint;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {BitBtn1, "BitBtn1", "Считать", {189, 2, 93, 27}, Picture::ReadDevice, "Считать конфигурацию устройства",
            &TForm1::N12Click},
        {BitBtn2, "BitBtn2", "Записать", {282, 2, 98, 27}, Picture::ProgramDevice,
            "Программировать конфигурацию устройства", &TForm1::N13Click},
        {BitBtn3, "BitBtn3", "Сравнить", {380, 2, 91, 27}, Picture::Compare, "Сравнить", &TForm1::N8Click},
    };
    for (const Button& b : buttons) {
        // Enter presses a focused command button, as Space does.
        b.button = new TButton(Text(b.caption), client);
        b.button->setObjectName(b.name);
        b.button->setIcon(QIcon(ButtonPicture(b.picture)));
        b.button->setGeometry(b.place);
        b.button->setIconSize(QSize(21, 21));
        b.button->setToolTip(Text(b.hint));
        connect(b.button, &QPushButton::clicked, this, b.handler);
    }
}

void TForm1::BuildTree(QWidget* client)
{
    TreeView1 = new TTreeView(client);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setGeometry(0, 32, 129, 419);
    TreeView1->setHeaderHidden(true);
    TreeView1->setAccessibleName(Text("Страницы настроек"));
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setMouseTracking(true);
    TreeView1->setAttribute(Qt::WA_Hover);
    TreeView1->setItemDelegate(new HotTrackDelegate(TreeView1));
    // The classic style draws the connecting lines and the +/- expand boxes.
    page_parts::DrawClassic(TreeView1);
    // The selection stays highlighted when the tree loses the focus.
    QPalette palette = TreeView1->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    TreeView1->setPalette(palette);

    new QTreeWidgetItem(TreeView1, {Text("Общие")});
    auto* sensors = new QTreeWidgetItem(TreeView1, {Text("Датчики")});
    for (const char* input : {"Вход 1", "Вход 2", "Вход 3", "Вход 4"})
        new QTreeWidgetItem(sensors, {Text(input)});
    sensors->setExpanded(false);

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TForm1::TreeView1Change);
}

void TForm1::BuildMenu()
{
    struct Item {
        const char* menu;  // nullptr: a separator
        const char* name;
        const char* caption;
        int picture;  // index into the menu's pictures, or -1
        void (TForm1::*handler)();
    };
    const Item fileItems[] = {
        {"N1", "N15", "Значения по умолчанию", 5, &TForm1::N15Click},
        {"N1", "N2", "Открыть файл конфигурации", 0, &TForm1::N2Click},
        {"N1", "N16", "Журнал...", -1, &TForm1::N16Click},
        {"N1", "N17", "Вернуть прежнюю конфигурацию", -1, &TForm1::N17Click},
        {"N1", "N3", "Сохранить файл конфигурации", 1, &TForm1::N3Click},
        {nullptr, "N4", "", -1, nullptr},
        {"N1", "N5", "Выход", -1, &TForm1::N5Click},
    };
    const Item choiceItems[] = {
        {"N7", "N14", "Автоопределение", -1, &TForm1::N14Click},
        {"N7", "COM11", "COM1", -1, &TForm1::COM11Click},
        {"N7", "COM21", "COM2", -1, &TForm1::COM21Click},
        {"N7", "COM31", "COM3", -1, &TForm1::COM31Click},
        {"N7", "COM41", "COM4", -1, &TForm1::COM41Click},
    };
    const Item portItems[] = {
        {"N6", "N12", "Считать конфигурацию устройства", 2, &TForm1::N12Click},
        {"N6", "N13", "Программировать конфигурацию устройства", 3, &TForm1::N13Click},
        {"N6", "N8", "Сравнить", 4, &TForm1::N8Click},
        {"N6", "N18", "Станция программирования...", -1, &TForm1::N18Click},
    };
    const Item helpItems[] = {
        {"N9", "N10", "Справка", -1, &TForm1::N10Click},
        {"N9", "N11", "О программе...", -1, &TForm1::N11Click},
    };

    auto addItems = [this](QMenu* menu, const auto& items) {
        for (const Item& item : items) {
            QAction* action = item.menu ? menu->addAction(Text(item.caption)) : menu->addSeparator();
            action->setObjectName(item.name);
            if (item.picture >= 0)
                action->setIcon(MenuPicture(static_cast<Picture>(item.picture)));
            if (item.handler)
                connect(action, &QAction::triggered, this, item.handler);
        }
    };
    auto addMenu = [this](QMenu* parent, const char* name, const char* caption) {
        QMenu* menu = parent ? parent->addMenu(Text(caption)) : menuBar()->addMenu(Text(caption));
        menu->setObjectName(QString(name) + "Menu");
        // A drop-down menu is a window of its own and takes no font from the main window.
        menu->setFont(font());
        menu->menuAction()->setObjectName(name);
        return menu;
    };

    menuBar()->setObjectName("MainMenu1");
    addItems(addMenu(nullptr, "N1", "Файл"), fileItems);
    QMenu* port = addMenu(nullptr, "N6", "Порт");
    N7Menu = addMenu(port, "N7", "Выбрать");
    addItems(N7Menu, choiceItems);
    connect(N7Menu, &QMenu::aboutToShow, this, &TForm1::ListDeviceItems);
    addItems(port, portItems);
    addItems(addMenu(nullptr, "N9", "Помощь"), helpItems);
    findChild<QAction*>("N10")->setShortcut(Qt::Key_F1);

    // Ctrl+Z and Ctrl+Shift+Z stay the edits' own undo and redo.
    UndoItem = findChild<QAction*>("N17");
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    UndoItem->setEnabled(false);

    // One port is chosen at a time: the port choice marks that item alone, with a check
    // mark as the window's other menus (an exclusive action group would draw a radio dot).
    const char* comNames[] = {"COM11", "COM21", "COM31", "COM41"};
    for (int i = 0; i < 4; ++i) {
        COMItems[i] = findChild<QAction*>(comNames[i]);
        COMItems[i]->setCheckable(true);
    }
}

void TForm1::BuildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    const std::pair<int, const char*> panels[] = {{kPortPanelWidth, "Port: COM1"}, {50, "19200"}};
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(Text(panels[i].second), StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(panels[i].first);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    UndoNote = new QLabel(StatusBar1);
    UndoNote->setObjectName("UndoNote");
    UndoNote->setMinimumWidth(1);
    StatusBar1->addWidget(UndoNote, 1);
    setStatusBar(StatusBar1);
}

void TForm1::BuildFileDialogs()
{
    auto makeDialog = [this](const char* name, QFileDialog::AcceptMode mode) {
        auto* dialog = new QFileDialog(this);
        dialog->setObjectName(name);
        dialog->setOptions(FileDialogOptions());
        dialog->setNameFilter(Text(kFileFilter));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setSizeGripEnabled(true);
        ShowFileColumnsInRussian(dialog);
        // Enter in the name's completion list ends the dialog, but the list would stay over the window.
        connect(dialog, &QDialog::finished, dialog, [dialog] {
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"); name && name->completer())
                name->completer()->popup()->hide();
        });
        return dialog;
    };
    OpenDialog1 = makeDialog("OpenDialog1", QFileDialog::AcceptOpen);
    SaveDialog1 = makeDialog("SaveDialog1", QFileDialog::AcceptSave);
    SaveDialog1->setWindowTitle(Text(kApplicationTitle));
}

// FormShow gives the tree the focus. The tree then selects "Общие", which shows
// the general page; this is done here rather than on the focus itself, since
// a desktop may show the window without activating it. A restore from the task
// bar is no showing: the focus stays where the user left it.
void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (TreeView1->selectedItems().isEmpty())
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1->setFocus();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = DraggedBinFile(drag->mimeData());
    if (path.isEmpty())
        return QMainWindow::eventFilter(watched, event);
    drag->acceptProposedAction();
    if (type == QEvent::Drop)
        OpenFile(path);
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    N5Click();
    event->ignore();
}

int TForm1::SelectedNodeIndex() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? -1 : AbsoluteIndex(TreeView1, selected.first());
}

void TForm1::TreeView1Change()
{
    const int index = SelectedNodeIndex();
    if (index < 0)
        return;
    if (index == 0) {
        Frame41->hide();
        Frame31->Load();
        Frame31->show();
    } else if (index >= 2 && index <= 5) {
        Frame31->hide();
        CurrentChannel = index - 1;
        Frame41->Load(CurrentChannel);
        Frame41->show();
    }
}

// "Датчики" leaves the page shown before on screen, so the page binding alone
// would keep it showing the values the record held before the command.
void TForm1::ShowChangedRecord()
{
    TreeView1Change();
    if (SelectedNodeIndex() != kSensorsNode)
        return;
    if (!Frame31->isHidden())
        Frame31->Load();
    else if (!Frame41->isHidden())
        Frame41->Load(CurrentChannel);
}

void TForm1::ChoosePort(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
        COMItems[i]->setChecked(name == "COM" + std::to_string(i + 1));
    chosenDevice_ = IsSearchedComPort(name) ? "" : name;
    for (QAction* item : deviceItems_)
        item->setChecked(item->data().toByteArray().toStdString() == chosenDevice_);
    PortName = name;
    UpdatePortStatus();
}

std::vector<SerialDevice> TForm1::DevicesFound() const
{
    std::vector<SerialDevice> devices = ListSerialDevices(environment_.devices);
    std::erase_if(devices, [](const SerialDevice& device) { return !device.serial || IsSearchedComPort(device.name); });
    return devices;
}

// Each item holds its port name; the one chosen last is checked.
void TForm1::ListDeviceItems()
{
    for (QAction* item : deviceItems_)
        delete item;
    deviceItems_.clear();
    const std::vector<SerialDevice> devices = DevicesFound();
    if (devices.empty())
        return;
    deviceItems_.push_back(N7Menu->addSeparator());
    deviceItems_.back()->setObjectName("DeviceSeparator");
    for (const SerialDevice& device : devices) {
        QAction* item = N7Menu->addAction(QString::fromStdString(device.label));
        item->setObjectName("DeviceItem");
        item->setCheckable(true);
        item->setChecked(device.name == chosenDevice_);
        item->setData(QByteArray::fromStdString(device.name));
        connect(item, &QAction::triggered, this, [this, name = device.name] { ChoosePort(name); });
        deviceItems_.push_back(item);
    }
}

// A device path is named by its last part ("ttyUSB0", a by-id name, a ports/ entry's
// name), so that panel 0's few pixels tell one device from another; the tool tip holds
// the whole path.
void TForm1::UpdatePortStatus()
{
    const QString path = QString::fromStdString(PortNameUtf8(PortName));
    QLabel* panel = StatusPanels[0];
    panel->setText("Port: " + path.section(u'/', -1));
    panel->setToolTip(path.contains(u'/') ? path : QString());
    // As wide as the name needs, from its design width up to what the status bar can give.
    const int room = centralWidget()->maximumWidth() - StatusPanels[1]->width() - 2 * kPanelGap;
    panel->setFixedWidth(std::clamp(panel->fontMetrics().horizontalAdvance(panel->text()) + kPanelGap,
        kPortPanelWidth, std::max(kPortPanelWidth, room)));
}

void TForm1::RunCommand(const std::function<void()>& command)
{
    if (busy_)
        return;
    busy_ = true;
    try {
        TEdit::SettleFocused(this);
        command();
    } catch (const std::exception& error) {
        ShowErrorBox(this, ErrorText(error));
    }
    busy_ = false;
}

void TForm1::RunDeviceCommand(QPushButton* button, const std::function<void()>& exchange)
{
    RunCommand([&] {
        ButtonCursor hourglass(button);
        QCoreApplication::processEvents();
        exchange();
    });
}

QString TForm1::ChooseFile(QFileDialog* dialog, QString& lastChoice)
{
    dialogFolder_.Prepare(dialog, lastChoice);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    lastChoice = dialog->selectedFiles().first();
    dialogFolder_.Chosen(lastChoice);
    return lastChoice;
}

void TForm1::N15Click()
{
    RunCommand([this] { ReplaceRecord([this] { SetDefaults(config); }); });
}

void TForm1::N2Click()
{
    RunCommand([this] {
        const QString path = ChooseFile(OpenDialog1, lastOpened_);
        if (!path.isEmpty())
            OpenImageFile(FileSystemPath(path));
    });
}

void TForm1::N16Click()
{
    RunCommand([this] {
        const std::vector<JournalEntry> entries = journal_.Entries();
        const QString failure = journal_.Failure() ? ErrorText(*journal_.Failure()) : QString();
        // The journal's file names hold a port's path as one part; the list names it as the port menu does.
        std::map<std::string, QString> portNames;
        for (const SerialDevice& device : DevicesFound())
            portNames[PortInFileName(PortNameUtf8(device.name))] = QString::fromStdString(device.label);
        JournalDialog dialog(entries, portNames, failure, this);
        dialog.exec();
        if (const std::optional<std::size_t> chosen = dialog.Chosen())
            OpenImageFile(entries[*chosen].path);
    });
}

// Named as the open dialog names its choice: in full, with forward slashes.
void TForm1::OpenFile(const QString& path)
{
    RunCommand([&] { OpenImageFile(FileSystemPath(QFileInfo(path).absoluteFilePath())); });
}

void TForm1::OpenArgument(const std::string& path)
{
    RunCommand([&] {
        if (!IsSettingsFileName(path))
            return OpenImageFile(path);
        config = LoadRecord(path);
        ShowChangedRecord();
    });
}

void TForm1::N3Click()
{
    RunCommand([this] {
        const QString path = ChooseFile(SaveDialog1, lastSaved_);
        if (!path.isEmpty())
            WriteImageFile(FileSystemPath(path), MakeArray());
    });
}

// When settings.ini cannot be written the edits would be lost with the program:
// the user stays (and may save them to a file) or leaves anyway.
void TForm1::N5Click()
{
    if (busy_)
        return;
    std::optional<QString> failure;
    // A port name that Windows-1251 cannot hold leaves the file's own in place.
    RunCommand([&] {
        try {
            SaveSettings(environment_.settingsPath, PortNameText(PortName).value_or(savedPortName_), config);
        } catch (const std::exception& error) {
            failure = ErrorText(error);
        }
    });
    if (!failure || AskToLeaveUnsaved(this, *failure))
        environment_.endProgram(0);
}

void TForm1::N12Click()
{
    RunDeviceCommand(BitBtn1, [this] {
        ConfigImage image{};
        if (ReadDevice(image)) {
            KeepInJournal(JournalOperation::Read, image);
            ReplaceRecord([&] { ReadArray(image); });
        }
    });
}

void TForm1::N18Click()
{
    RunCommand([this] { OpenStationWindow(MakeArray(), environment_, DevicesFound(), journalOn_, this); });
}

void TForm1::N13Click()
{
    RunDeviceCommand(BitBtn2, [this] {
        const ConfigImage image = MakeArray();
        if (ProgramDevice(*PortHandle, PortName, image, report_))
            KeepInJournal(JournalOperation::Program, image);
    });
}

void TForm1::N8Click()
{
    RunDeviceCommand(BitBtn3, [this] {
        const ConfigImage windowImage = MakeArray();
        ConfigImage deviceImage{};
        // The answer is shown once the device's image has arrived, so its details can tell what differs.
        MessageBoxReport report(this, [&] { return CompareDetails(deviceImage, config); });
        if (CompareDevice(*PortHandle, PortName, windowImage, deviceImage, report) != CompareResult::Failed)
            KeepInJournal(JournalOperation::Read, deviceImage);
    });
}

void TForm1::N10Click()
{
    if (!Help1)
        Help1 = new HelpWindow(this);
    Help1->show();
    Help1->raise();
    Help1->activateWindow();
}

void TForm1::N11Click()
{
    RunCommand([this] { Form2->exec(); });
}

void TForm1::N14Click()
{
    RunCommand([this] { Form5->exec(); });
}

ConfigImage TForm1::MakeArray() const { return tavrin::MakeArray(config); }

void TForm1::ReadArray(const ConfigImage& image) { tavrin::ReadArray(image, config); }

bool TForm1::ReadDevice(ConfigImage& image) { return tavrin::ReadDevice(*PortHandle, PortName, image, report_); }

void TForm1::OpenImageFile(const std::string& path)
{
    const ConfigImage image = ReadImageFile(path);
    ReplaceRecord([&] { ReadArray(image); });
}

void TForm1::ReplaceRecord(const std::function<void()>& replace)
{
    const DeviceConfig before = config;
    replace();
    history_.Keep(before);
    ShowChangedRecord();
    ShowUndoState(Text("Прежнюю конфигурацию можно вернуть: %1").arg(ShortcutText(UndoItem)));
}

void TForm1::N17Click()
{
    RunCommand([this] {
        const std::optional<DeviceConfig> before = history_.TakeNewest();
        if (!before)
            return;
        config = *before;
        ShowChangedRecord();
        ShowUndoState(history_.IsEmpty()
                ? Text("Прежняя конфигурация возвращена")
                : Text("Прежняя конфигурация возвращена; ещё раньше: %1").arg(ShortcutText(UndoItem)));
    });
}

void TForm1::ShowUndoState(const QString& note)
{
    UndoItem->setEnabled(!history_.IsEmpty());
    UndoNote->setText(note);
}

// A failure is kept by the journal and said at the top of its list.
void TForm1::KeepInJournal(JournalOperation operation, const ConfigImage& image)
{
    if (journalOn_)
        journal_.Record(operation, PortNameUtf8(PortName), image);
}

}  // namespace tavrin
