// The device search window, opened from the port menu as the user does.

#include <filesystem>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppWithDevicesFixture.h"
#include "TForm5.h"

namespace tavrin::test {
namespace {

// The log line that follows an opening when the port cannot be opened.
const QString kNoPort = QString::fromUtf8(">Не удаётся открыть порт\r\n");

QString Opening(int port) { return QString::fromUtf8("-Открытие порта: COM%1\r\n").arg(port); }

// One full probe. For example, Probe(3, ">>OK") gives the COM3 opening line, "Порт открыт", the
// identification line and ">>OK" with no trailing line break.
QString Probe(int port, const char* outcome)
{
    return Opening(port) + QString::fromUtf8(">Порт открыт\r\n--Идентификация устройства...\r\n") + outcome;
}

class SearchWindowTest : public AppWithDevicesFixture {
protected:
    // Opens "Автоопределение"; once a search has ended, runs afterSearch (if
    // any) and clicks "Закрыть". Returns the log as it was when closed.
    QString Search(const std::function<void(TForm5&)>& afterSearch = {})
    {
        QString log;
        watcher.onDialog = [&](QDialog* dialog) {
            auto* search = qobject_cast<TForm5*>(dialog);
            // The search has ended either on a find, when the log ends in ">>OK", or on a
            // fruitless pass, when the repeat button becomes enabled.
            const bool ended = search->Log().endsWith(">>OK") || search->Button2->isEnabled();
            if (!ended)
                return;
            if (afterSearch)
                afterSearch(*search);
            log = search->Log();
            QTest::mouseClick(search->Button1, Qt::LeftButton);
        };
        Action("N14")->trigger();
        // The handler captures the local log and afterSearch by reference, so it is cleared before
        // they go out of scope.
        watcher.onDialog = nullptr;
        return log;
    }
};

TEST_F(SearchWindowTest, FindsTheDeviceBehindAMissingAndASilentPort)
{
    MissingPort(1);
    sim::Faults silent;
    silent.silent = true;
    // The silent device on COM2 opens but does not answer, which logs ">>Fail" before COM3
    // answers.
    AddDevice(2, {}, silent);
    AddDevice(3, {});
    AddDevice(4, {});
    StartWindow();

    const QString log = Search([](TForm5& search) { EXPECT_FALSE(search.Button2->isEnabled()); });
    EXPECT_EQ(log, Opening(1) + kNoPort + Probe(2, ">>Fail\r\n") + Probe(3, ">>OK"));
    EXPECT_EQ(PortName(), "COM3");
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM3");
    // Only COM3's item is checked, at index 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PortItem(i + 1)->isChecked(), i == 2) << i;
    // toPlainText gives "\n" line ends, while Log() keeps "\r\n".
    EXPECT_EQ(Find<TForm5>("Form5")->Memo1->toPlainText(), QString(log).replace("\r\n", "\n"));
    EXPECT_FALSE(Find<TForm5>("Form5")->isVisible());
}

TEST_F(SearchWindowTest, FoundNowhereEnablesRepeatWhichSearchesAfresh)
{
    for (int port = 1; port <= 4; ++port)
        MissingPort(port);
    StartWindow();
    // COM2 is selected beforehand; a search that finds nothing leaves it as the port.
    Action("COM21")->trigger();
    const QString nowhere = Opening(1) + kNoPort + Opening(2) + kNoPort + Opening(3) + kNoPort + Opening(4) + kNoPort;

    QString afterRepeat;
    const QString log = Search([&](TForm5& search) {
        EXPECT_TRUE(search.Button2->isEnabled());
        // Repeat runs a new search whose log replaces the old one rather than adding to it, so
        // afterRepeat equals a single fruitless pass.
        QTest::mouseClick(search.Button2, Qt::LeftButton);
        afterRepeat = search.Log();
        EXPECT_TRUE(search.Button2->isEnabled());
    });
    EXPECT_EQ(log, nowhere);
    EXPECT_EQ(afterRepeat, nowhere);
    EXPECT_EQ(PortName(), "COM2");
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM2");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PortItem(i + 1)->isChecked(), i == 1) << i;
}

TEST_F(SearchWindowTest, CloseDuringASearchWaitsForItsEnd)
{
    MissingPort(1);
    sim::Faults silent;
    silent.silent = true;
    AddDevice(2, {}, silent);
    AddDevice(3, {});
    StartWindow();

    bool clicked = false;
    watcher.onDialog = [&](QDialog* dialog) {
        auto* search = qobject_cast<TForm5*>(dialog);
        // Close is clicked once, while COM2 is being probed. The search still runs on to COM3
        // before the window closes.
        if (!clicked && search->Log().contains(QString::fromUtf8("COM2"))) {
            clicked = true;
            QTest::mouseClick(search->Button1, Qt::LeftButton);
        }
    };
    Action("N14")->trigger();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(Find<TForm5>("Form5")->Log().endsWith(Probe(3, ">>OK")));
    EXPECT_EQ(PortName(), "COM3");
}

// Enter presses the focused button, as Space does; Enter in the log presses nothing.
TEST_F(SearchWindowTest, EnterPressesTheFocusedButtonAndNothingInTheLog)
{
    for (int port = 1; port <= 4; ++port)
        MissingPort(port);
    StartWindow();
    // COM3's entry in ports/ is cleared so that the device added after the first pass can take
    // that name.
    std::filesystem::remove(dir / "ports" / "COM3");

    bool repeated = false;
    bool stayedOpen = false;
    bool closedByEnter = false;
    watcher.onDialog = [&](QDialog* dialog) {
        auto* search = qobject_cast<TForm5*>(dialog);
        if (!search->Button2->isEnabled())
            return;
        AddDevice(3, {});
        search->Button2->setFocus(Qt::TabFocusReason);
        // Return on the focused repeat button starts a new search, which now finds the device on
        // COM3.
        QTest::keyClick(search->Button2, Qt::Key_Return);
        repeated = search->Log().endsWith(Probe(3, ">>OK"));

        search->Memo1->setFocus(Qt::TabFocusReason);
        // Return inside the log must leave the window open.
        QTest::keyClick(search->Memo1, Qt::Key_Return);
        stayedOpen = search->isVisible();

        search->Button1->setFocus(Qt::TabFocusReason);
        // Keypad Enter on the focused close button closes the window.
        QTest::keyClick(search->Button1, Qt::Key_Enter, Qt::KeypadModifier);
        closedByEnter = !search->isVisible();
        if (!closedByEnter)
            QTest::mouseClick(search->Button1, Qt::LeftButton);
    };
    Action("N14")->trigger();
    watcher.onDialog = nullptr;

    EXPECT_TRUE(repeated);
    EXPECT_EQ(PortName(), "COM3");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(closedByEnter);
}

TEST_F(SearchWindowTest, OpeningAgainSearchesFromTheFirstPort)
{
    AddDevice(1, {});
    StartWindow();
    // COM4 is selected before each search, yet both searches begin at COM1.
    Action("COM41")->trigger();
    EXPECT_EQ(Search(), Probe(1, ">>OK"));
    EXPECT_EQ(PortName(), "COM1");
    Action("COM41")->trigger();
    EXPECT_EQ(Search(), Probe(1, ">>OK"));
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM1");
}

}  // namespace
}  // namespace tavrin::test
