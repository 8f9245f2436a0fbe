// Small things of the window that a user sees: the port panel's width, the port
// menu's check marks, the compare answer's details button and caption, and the open
// dialog's completion list.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QTest>

#include "AppFixture.h"
#include "ConfigFile.h"
#include "MessageBoxReport.h"

namespace tavrin::test {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

using WindowDetailsTest = AppFixture;

// An adapter's name was cut to "Port: usb-FTDI_FT2" in the panel's 80 pixels.
TEST_F(WindowDetailsTest, ThePortPanelTakesTheWidthOfTheName)
{
    TForm1& window = StartWindow();
    const QSize before = window.size();
    auto* panel = Find<QLabel>("StatusPanel0");
    const int designWidth = panel->width();
    window.ChoosePort("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(panel->text(), "Port: usb-FTDI_FT232R-if00-port0");
    const int adapterWidth = panel->width();
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_EQ(window.size(), before);

    // Back to a short name, back to the design width or what the name needs, whichever is more.
    window.ChoosePort("COM2");
    EXPECT_LT(panel->width(), adapterWidth);
    EXPECT_GE(panel->width(), designWidth);
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
}

// QMenu's own choice of mark, which the style draws.
class MenuMarks : public QMenu {
public:
    static QStyleOptionMenuItem::CheckType Of(QMenu* menu, QAction* action)
    {
        QStyleOptionMenuItem option;
        static_cast<MenuMarks*>(menu)->initStyleOption(&option, action);
        return option.checkType;
    }
};

TEST_F(WindowDetailsTest, ThePortMenuMarksThePortWithACheckMark)
{
    StartWindow();
    auto* menu = Find<QMenu>("N7Menu");
    for (int port = 1; port <= 4; ++port)
        EXPECT_EQ(MenuMarks::Of(menu, PortItem(port)), QStyleOptionMenuItem::NonExclusive) << port;
    Action("COM31")->trigger();
    EXPECT_EQ(Action("COM31")->isChecked(), true);
    Action("COM31")->trigger();
    EXPECT_EQ(Action("COM31")->isChecked(), true);
    EXPECT_EQ(Action("COM11")->isChecked(), false);
}

// The details button reads "Подробнее", then "Скрыть подробности", then "Подробнее"
// again; the box is never narrower than its caption needs.
TEST_F(WindowDetailsTest, TheAnswersDetailsButtonKeepsOneWordingAndTheCaptionFits)
{
    TForm1& window = StartWindow();
    QStringList wordings;
    int width = 0;
    int captionWidth = 0;
    watcher.onBox = [&](QMessageBox* box) {
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        for (QAbstractButton* button : box->buttons()) {
            if (box->standardButton(button) != QMessageBox::NoButton)
                continue;
            for (int i = 0; i < 3; ++i) {
                wordings << button->text();
                button->click();
            }
        }
    };
    MessageBoxReport report(&window, [] { return Text("Общие, Длительность вызова(с): устройство 30, окно 60"); });
    report.Report(ReportKind::Information, "Данные не совпадают!");

    EXPECT_EQ(wordings, QStringList({Text("Подробнее"), Text("Скрыть подробности"), Text("Подробнее")}));
    EXPECT_GE(width, captionWidth + 60);
}

// The node's group is the system's own ("uucp" on some): the box names the group
// that the port's failure names, or the owner alone when its group may not open it.
TEST_F(WindowDetailsTest, APortThisUserMayNotOpenNamesTheGroupThatMay)
{
    TForm1& window = StartWindow();
    MessageBoxReport report(&window, {});
    OpenFailure why;
    why.reason = OpenFailureReason::PermissionDenied;
    why.systemText = "Permission denied";
    why.group = "uucp";
    report.ReportOpenFailure("Не удается открыть порт: COM1", why);
    why.group.clear();
    report.ReportOpenFailure("Не удается открыть порт: COM1", why);

    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].text, Text("Не удается открыть порт: COM1"));
    EXPECT_EQ(watcher.boxes[0].informative,
        Text("Нет доступа к порту. Пользователь должен входить в группу uucp "
             "(команда «sudo usermod -aG uucp $USER»), после чего нужно заново войти в систему."));
    EXPECT_EQ(
        watcher.boxes[1].informative, Text("Нет доступа к порту. Открыть его может только владелец устройства."));
}

// Enter in the open dialog ends it; the list of names completing the typed one went
// with it, it stayed over the main window.
TEST_F(WindowDetailsTest, TheCompletionListGoesWithTheOpenDialog)
{
    SaveConfigFile(Utf8(dir.Path() / "customer.bin"), UnlikeDefaults());
    SaveConfigFile(Utf8(dir.Path() / "custom2.bin"), DefaultConfig());
    TForm1& window = StartWindow();
    bool typed = false;
    bool listShown = false;
    watcher.onDialog = [&](QDialog* dialog) {
        if (typed)
            return;
        typed = true;
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        fileDialog->setDirectory(QString::fromStdString(Utf8(dir.Path())));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(name->completer(), nullptr);
        QTest::keyClicks(name, "cust");
        // As typing shows it on a desktop; the offscreen platform moves the focus away as it shows.
        QTest::qWait(200);
        name->completer()->complete();
        listShown = QTest::qWaitFor([&] { return name->completer()->popup()->isVisible(); }, 3000);
        QTest::keyClicks(name, "omer.bin");
        QWidget* keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : name;
        QTest::keyClick(keys, Qt::Key_Return);
    };

    Action("N2")->trigger();

    ASSERT_TRUE(listShown);
    EXPECT_EQ(Config(), UnlikeDefaults());
    QTest::qWait(50);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top != &window) << top->metaObject()->className();
}

}  // namespace
}  // namespace tavrin::test
