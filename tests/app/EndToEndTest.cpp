// One session as a technician works: read the device, edit both pages,
// program, compare, save a file and exit.

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "ConfigFile.h"
#include "SettingsFile.h"
#include "TFrame3.h"
#include "TFrame4.h"

namespace tavrin::test {
namespace {

using EndToEndTest = AppFixture;

TEST_F(EndToEndTest, ReadEditProgramCompareSaveAndExit)
{
    WriteSettings("[Programm Settings]\nPort Name=COM1\n[Fields]\nN_1=111\n");
    sim::SimulatedDevice& device = AddDevice(1, MakeArray(DistinctConfig()));
    TForm1& window = StartWindow();
    EXPECT_EQ(Edit(window.Frame31, "nmb1")->text(), "111");

    QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Edit(window.Frame31, "nmb1")->text(), "9161234567");
    EXPECT_EQ(Edit(window.Frame31, "Edit1")->text(), "45");

    Type(Edit(window.Frame31, "nmb2"), "9267770000");
    Type(Edit(window.Frame31, "Edit1"), "90");
    ClickNode(3);
    EXPECT_EQ(Edit(window.Frame41, "Edit1")->text(), "zone 2");
    QTest::mouseClick(window.Frame41->findChild<QCheckBox*>("CheckBox4"), Qt::LeftButton);
    Type(Edit(window.Frame41, "Edit1"), "garage");
    EXPECT_EQ(window.config.N_2, "9267770000");
    EXPECT_EQ(window.config.call_long, 90);
    EXPECT_EQ(window.config.channel(2).message, "garage");
    EXPECT_TRUE(window.config.channel(2).use_sms);

    QTest::mouseClick(window.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(window.BitBtn3, Qt::LeftButton);
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].title, "OK");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8("Данные успешно записаны!"));
    EXPECT_EQ(watcher.boxes[1].title, QString::fromUtf8("Информация"));
    EXPECT_EQ(watcher.boxes[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(watcher.boxes[1].text, QString::fromUtf8("Данные совпадают"));

    const std::string binPath = (dir / "garage.bin").string();
    AnswerFileDialog(QString::fromStdString(binPath));
    QTest::mouseClick(window.ToolButton2, Qt::LeftButton);
    Action("N5")->trigger();
    ASSERT_EQ(exitCodes, std::vector<int>{0});

    const ConfigImage shown = MakeArray(window.config);
    EXPECT_EQ(ReadImageFile(binPath), shown);
    EXPECT_EQ(device.Image(), shown);
    std::string portName;
    DeviceConfig stored;
    LoadSettings(SettingsPath(), portName, stored);
    EXPECT_EQ(portName, "COM1");
    EXPECT_EQ(stored, window.config);
    EXPECT_EQ(stored.N_2, "9267770000");
    EXPECT_EQ(stored.channel(2).message, "garage");
}

}  // namespace
}  // namespace tavrin::test
