// The journal from the window, against simulated devices: what the device
// commands keep, "Журнал..." with its list, and a wrong programming undone.

#include <filesystem>

#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "AppWithDevicesFixture.h"
#include "TestFiles.h"
#include "TFrame3.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class JournalWindowTest : public AppWithDevicesFixture {
protected:
    fs::path JournalDir() const { return dir / "journal"; }

    std::vector<std::string> JournalFiles() const
    {
        return fs::exists(JournalDir()) ? FileNames(JournalDir()) : std::vector<std::string>{};
    }

    // Opens "Журнал...", records what it shows, and opens the row given, or
    // cancels with none.
    void OpenJournal(std::optional<int> row)
    {
        rows.clear();
        failure.reset();
        watcher.onDialog = [this, row](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>("JournalList");
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList texts;
                for (int column = 0; column < list->columnCount(); ++column)
                    texts << list->topLevelItem(i)->text(column);
                rows.push_back(texts);
            }
            if (auto* said = dialog->findChild<QLabel*>("JournalFailure"))
                failure = said->text();
            const QHeaderView* header = list->header();
            const int last = list->columnCount() - 1;
            lastColumnInView =
                header->sectionViewportPosition(last) + header->sectionSize(last) <= list->viewport()->width();
            auto* buttons = dialog->findChild<QDialogButtonBox*>("JournalButtons");
            ASSERT_NE(buttons, nullptr);
            if (row) {
                list->setCurrentItem(list->topLevelItem(*row));
                buttons->button(QDialogButtonBox::Open)->click();
            } else {
                buttons->button(QDialogButtonBox::Cancel)->click();
            }
        };
        Action("N16")->trigger();
        watcher.onDialog = nullptr;
    }

    std::vector<QStringList> rows;  // the list's rows, newest first, each cell's text
    std::optional<QString> failure;  // the text above the list
    bool lastColumnInView = false;
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The customer's configuration, read before the wrong file was programmed, is
// opened from the journal and programmed back.
TEST_F(JournalWindowTest, AWrongProgrammingIsUndoneFromTheJournal)
{
    const DeviceConfig customers = UnlikeDefaults();
    sim::SimulatedDevice& device = AddDevice(1, MakeArray(customers));
    StartWindow();
    Action("N12")->trigger();
    Action("N15")->trigger();
    Action("N13")->trigger();
    ASSERT_EQ(device.Image(), MakeArray(DefaultConfig()));

    OpenJournal(1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid(1), Text("Запись|COM1|да").split('|'));
    EXPECT_EQ(rows[1].mid(1), QStringList({Text("Чтение"), "COM1", ""}));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(Config(), customers);
    EXPECT_EQ(Edit(Find("Frame31"), "nmb1")->text(), QString::fromStdString(customers.N_1));

    Action("N13")->trigger();
    EXPECT_EQ(device.Image(), MakeArray(customers));
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[1].text, Text("Данные успешно записаны!"));
    EXPECT_EQ(JournalFiles().size(), 3u);

    const DeviceConfig before = Config();
    OpenJournal(std::nullopt);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(Config(), before) << "a cancelled journal opens nothing";
}

// A configuration programmed, another device read, and the first configuration
// programmed again from the journal: the journal lists that programming too,
// as a change of the device.
TEST_F(JournalWindowTest, AProgrammingFromTheJournalIsListedAsAChange)
{
    sim::SimulatedDevice& device = AddDevice(1, MakeArray(UnlikeDefaults()));
    StartWindow();
    Action("N12")->trigger();
    Action("N13")->trigger();
    device.SetImage(MakeArray(DefaultConfig()));  // another device on the port
    Action("N12")->trigger();

    OpenJournal(1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].mid(1), Text("Запись|COM1|нет").split('|'));
    Action("N13")->trigger();
    EXPECT_EQ(device.Image(), MakeArray(UnlikeDefaults()));

    OpenJournal(std::nullopt);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].mid(1), Text("Запись|COM1|да").split('|'));
}

// A compare keeps the image it read; an exchange that failed keeps nothing.
TEST_F(JournalWindowTest, ACompareKeepsWhatItReadAndAFailedExchangeNothing)
{
    const ConfigImage image = MakeArray(UnlikeDefaults());
    AddDevice(1, image);
    MissingPort(2);
    StartWindow();
    Action("N8")->trigger();
    Action("COM21")->trigger();
    Action("N12")->trigger();
    Action("N13")->trigger();

    ASSERT_EQ(JournalFiles().size(), 1u);
    EXPECT_TRUE(JournalFiles()[0].ends_with(" read COM1.bin")) << JournalFiles()[0];
    EXPECT_EQ(ReadBytes(JournalDir() / JournalFiles()[0]), std::string(image.begin(), image.end()));
}

TEST_F(JournalWindowTest, SettingsIniSwitchesTheJournalOffAndKeepsTheSwitch)
{
    WriteSettings("[Journal]\nJournal=0\n");
    AddDevice(1, MakeArray(UnlikeDefaults()));
    StartWindow();
    Action("N12")->trigger();
    Action("N13")->trigger();
    Action("N5")->trigger();

    EXPECT_FALSE(fs::exists(JournalDir()));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_NE(ReadBytes(SettingsPath()).find("[Journal]\nJournal=0\n"), std::string::npos);
}

// The journal's folder cannot be made: the exchanges end as ever, and the
// journal's list says why it holds nothing.
TEST_F(JournalWindowTest, AJournalThatCannotBeWrittenIsSaidAtTheTopOfItsList)
{
    WriteBytes(JournalDir(), "a file where the folder belongs");
    AddDevice(1, MakeArray(UnlikeDefaults()));
    StartWindow();
    Action("N12")->trigger();
    Action("N13")->trigger();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, Text("Данные успешно записаны!"));
    EXPECT_EQ(Config(), UnlikeDefaults());

    OpenJournal(std::nullopt);
    EXPECT_TRUE(rows.empty());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(
        *failure, Text("Журнал не записан: Не является папкой: ") + QString::fromStdString(JournalDir().string()));

    // Once the journal works again, its list says no more of the old failure.
    fs::remove(JournalDir());
    Action("N12")->trigger();
    OpenJournal(std::nullopt);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(failure, std::nullopt);
}

// Enter, as the journal opens, opens the newest entry: the row with the focus frame.
TEST_F(JournalWindowTest, EnterRightAfterTheJournalOpensOpensTheNewestEntry)
{
    AddDevice(1, MakeArray(UnlikeDefaults()));
    StartWindow();
    Action("N12")->trigger();
    Action("N15")->trigger();
    ASSERT_EQ(Config(), DefaultConfig());

    watcher.onDialog = [](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("JournalList");
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    };
    Action("N16")->trigger();
    watcher.onDialog = nullptr;

    EXPECT_EQ(Config(), UnlikeDefaults());
}

constexpr const char* kAdapter = "usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0";

// A USB adapter under its by-id name, whose path the journal's file names
// hold as one long part.
class JournalAdapterWindowTest : public JournalWindowTest {
protected:
    JournalAdapterWindowTest()
    {
        fs::create_directories(dir / "by-id");
        deviceRoots = {"", (dir / "by-id").string(), "", ""};
        sim::Options options;
        options.linkPath = (dir / "by-id" / kAdapter).string();
        options.paced = false;
        devices.push_back(std::make_unique<sim::SimulatedDevice>(options));
        devices.back()->SetImage(MakeArray(UnlikeDefaults()));
        devices.back()->Start();
    }
};

// The port as the port menu names it, every column in view, and the date as
// the file dialogs write it.
TEST_F(JournalAdapterWindowTest, TheListNamesThePortAsThePortMenuAndTheDateAsTheFileDialogs)
{
    StartWindow();
    OpenChoiceMenu();
    DeviceItem(kAdapter)->trigger();
    Action("N12")->trigger();
    ASSERT_EQ(JournalFiles().size(), 1u);

    OpenJournal(std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], kAdapter);
    EXPECT_TRUE(lastColumnInView);
    const QString name = QString::fromStdString(JournalFiles()[0]);  // "2026-12-15 09.06.19 #1 read ..."
    const QString date = QDate::fromString(name.left(10), Qt::ISODate).toString("dd.MM.yyyy");
    EXPECT_EQ(rows[0][0], date + ' ' + name.mid(11, 8).replace('.', ':'));
}

}  // namespace
}  // namespace tavrin::test
