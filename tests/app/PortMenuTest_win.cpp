// A USB serial adapter as a new user on Windows meets it: the ports Windows
// registers, below COM1..COM4 in the port menu by their devices' names, chosen
// there and searched by "Автоопределение". The registry key is the test's own;
// COM7 and COM12 lead nowhere in the Wine prefix these tests run in.

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "RegisteredPorts_win.h"
#include "TForm5.h"
#include "TestFiles.h"

namespace tavrin::test {
namespace {

const QString kAdapter = "USB-SERIAL CH340 (COM7)";

class PortMenuTest : public AppFixture {
protected:
    PortMenuTest() { deviceRoots.serialCommKey = PortsKey::Name(); }

    // COM3 is one of the four, listed once; COM12 comes after COM7.
    PortsKey ports_{
        {{L"\\Device\\Serial11", L"COM12"}, {L"\\Device\\Serial2", L"COM3"}, {L"\\Device\\Serial6", L"COM7"}}};
    PortsClassDevice adapter_{kAdapter.toStdWString(), L"COM7"};
};

TEST_F(PortMenuTest, ListsThePortsWindowsKnowsBelowTheFourEachTimeTheMenuOpens)
{
    StartWindow();
    const QStringList fourPorts = {QString::fromUtf8("Автоопределение"), "COM1", "COM2", "COM3", "COM4"};
    EXPECT_EQ(OpenChoiceMenu(), QStringList(fourPorts) << "-" << kAdapter << "COM12");

    ports_.Add(L"\\Device\\Serial8", L"COM9");
    EXPECT_EQ(OpenChoiceMenu(),
        QStringList(fourPorts) << "-" << kAdapter << "COM9"
                               << "COM12");
}

TEST_F(PortMenuTest, ChoosingAPortMakesItsComNameThePortOfEveryCommand)
{
    StartWindow();
    OpenChoiceMenu();

    DeviceItem(kAdapter)->trigger();

    EXPECT_EQ(PortName(), "COM7");
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), "Port: COM7");
    for (int number = 1; number <= 4; ++number)
        EXPECT_FALSE(PortItem(number)->isChecked()) << number;
    OpenChoiceMenu();
    EXPECT_TRUE(DeviceItem(kAdapter)->isChecked());

    QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Не удается открыть порт: COM7"));

    Action("N5")->trigger();
    EXPECT_NE(ReadBytes(SettingsPath()).find("Port Name=COM7"), std::string::npos);
}

TEST_F(PortMenuTest, TheSearchProbesThePortsWindowsKnowsAfterTheFour)
{
    StartWindow();

    QString log;
    watcher.onDialog = [&](QDialog* dialog) {
        auto* search = qobject_cast<TForm5*>(dialog);
        if (!search->Button2->isEnabled())
            return;
        log = search->Log();
        QTest::mouseClick(search->Button1, Qt::LeftButton);
    };
    Action("N14")->trigger();

    QString expected;
    for (int port : {1, 2, 3, 4, 7, 12})
        expected += QString::fromUtf8("-Открытие порта: COM%1\r\n>Не удаётся открыть порт\r\n").arg(port);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(PortName(), "COM1");
}

}  // namespace
}  // namespace tavrin::test
