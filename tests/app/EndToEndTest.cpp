// One session as a technician works: read the device, edit both pages,
// program, compare, save a file and exit.

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppWithDevicesFixture.h"
#include "ConfigFile.h"
#include "SettingsFile.h"
#include "TFrame3.h"
#include "TFrame4.h"

namespace tavrin::test {
namespace {

using EndToEndTest = AppWithDevicesFixture;

TEST_F(EndToEndTest, ReadEditProgramCompareSaveAndExit)
{
    WriteSettings("[Programm Settings]\nPort Name=COM1\n[Fields]\nN_1=111\n");
    sim::SimulatedDevice& device = AddDevice(1, MakeArray(UnlikeDefaults()));
    StartWindow();
    // Before the read, the edit shows N_1 from settings.ini.
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), "111");

    QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), QString::fromStdString(UnlikeDefaults().N_1));
    EXPECT_EQ(Edit(Find("Frame31"), "Edit1")->text(), QString::number(UnlikeDefaults().call_long));

    Type(Edit(Find("Frame31"), "nmb2"), "9267770000");
    Type(Edit(Find("Frame31"), "Edit1"), "90");
    // Node 3 opens input 2's page, as its message edit showing message 2 confirms.
    ClickNode(3);
    EXPECT_EQ(Edit(Find("Frame41"), "Edit1")->text(), "message 2");
    QTest::mouseClick(Find("Frame41")->findChild<QCheckBox*>("CheckBox4"), Qt::LeftButton);
    Type(Edit(Find("Frame41"), "Edit1"), "garage");
    EXPECT_EQ(Config().N_2, "9267770000");
    EXPECT_EQ(Config().call_long, 90);
    EXPECT_EQ(Config().channel(2).message, "garage");
    EXPECT_TRUE(Config().channel(2).use_sms);

    // Program then compare: exactly two boxes, success then match, prove the device took the
    // edited record.
    QTest::mouseClick(Find<QPushButton>("BitBtn2"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].title, "OK");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Данные успешно записаны!"));
    EXPECT_EQ(watcher.boxes[1].title, QString::fromUtf8("Информация"));
    EXPECT_EQ(watcher.boxes[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(watcher.boxes[1].text, QString::fromUtf8("Данные совпадают"));

    const std::string binPath = (dir / "garage.bin").string();
    // Queued before ToolButton2 opens the save dialog, so the dialog is answered with this path.
    AnswerFileDialog(QString::fromStdString(binPath));
    QTest::mouseClick(Find<QToolButton>("ToolButton2"), Qt::LeftButton);
    Action("N5")->trigger();
    ASSERT_EQ(exitCodes, std::vector<int>{0});

    // One image serves both checks: the file and the device must match what the window shows.
    const ConfigImage shown = MakeArray(Config());
    EXPECT_EQ(ReadImageFile(binPath), shown);
    EXPECT_EQ(device.Image(), shown);
    std::string portName;
    DeviceConfig stored;
    LoadSettings(SettingsPath(), portName, stored);
    EXPECT_EQ(portName, "COM1");
    EXPECT_EQ(stored, Config());
    EXPECT_EQ(stored.N_2, "9267770000");
    EXPECT_EQ(stored.channel(2).message, "garage");
}

}  // namespace
}  // namespace tavrin::test
