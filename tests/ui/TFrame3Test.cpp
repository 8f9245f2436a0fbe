// The general page, typed into and clicked as a user would.
#include "TEdit.h"
#include "TFrame3.h"
#include "UiDriver.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::Type;

// Each test gets a default config and a page built on it, so typing on the page shows in config.
// config is declared first, so it exists when the page is constructed.
struct GeneralPage : testing::Test {
    DeviceConfig config = DefaultConfig();
    TFrame3* page = new TFrame3(config);
    test::UiHost host{page};

    TEdit* Edit(const char* name) { return host.Find<TEdit>(name); }
    QCheckBox* Check(const char* name) { return host.Find<QCheckBox>(name); }

    void SetUp() override { ASSERT_TRUE(host.IsActive()); }
};

TEST_F(GeneralPage, DefaultsAreShownAsTheFactoryLeavesThem)
{
    page->Load();
    for (const char* number : {"nmb1", "nmb2", "nmb3"})
        EXPECT_EQ(Edit(number)->text(), "800") << number;
    EXPECT_TRUE(Check("CheckBox6")->isChecked());
    EXPECT_FALSE(Check("CheckBox5")->isChecked());
    EXPECT_FALSE(Check("CheckBox4")->isChecked());
    EXPECT_EQ(Edit("Edit1")->text(), "60");
    EXPECT_EQ(Edit("Edit2")->text(), "0");
    EXPECT_TRUE(Check("CheckBox1")->isChecked());
    EXPECT_FALSE(Check("CheckBox3")->isChecked());

    // Loading only shows values: the config still equals the defaults.
    EXPECT_EQ(config, DefaultConfig());
}

TEST_F(GeneralPage, RowsRunAgainstTheFieldNumbers)
{
    page->Load();
    struct Row {
        const char* edit;
        const char* check;
        std::string DeviceConfig::*number;
        bool DeviceConfig::*used;
    };
    // The rows are numbered against the field names: row 1 shows nmb3 and N_3.
    const Row rows[] = {
        {"nmb3", "CheckBox6", &DeviceConfig::N_3, &DeviceConfig::use_N3},  // row "1"
        {"nmb2", "CheckBox5", &DeviceConfig::N_2, &DeviceConfig::use_N2},  // row "2"
        {"nmb1", "CheckBox4", &DeviceConfig::N_1, &DeviceConfig::use_N1},  // row "3"
    };
    for (const Row& row : rows) {
        DeviceConfig expected = config;
        Type(Edit(row.edit), "(1)");
        test::Click(Check(row.check));
        // Typing appends to the shown 800, which gives 800(1), and the click flips the use flag.
        expected.*row.number = "800(1)";
        expected.*row.used = !(expected.*row.used);
        EXPECT_EQ(config, expected) << row.edit;
    }
}

TEST_F(GeneralPage, CallDurationStoresEachKeystrokeAndLeavingShowsTheStoredValue)
{
    page->Load();
    TEdit* edit = Edit("Edit1");
    test::SelectAll(edit);
    std::vector<int32_t> stored;
    for (QChar digit : QString("300")) {
        Type(edit, digit);
        stored.push_back(config.call_long);
    }
    // Each digit is stored as it is typed, except that 300 is refused and 30 stays.
    EXPECT_EQ(stored, (std::vector<int32_t>{3, 30, 30}));
    EXPECT_EQ(edit->text(), "300");
    host.Leave(edit);
    // Leaving the edit replaces the refused text with the stored 30.
    EXPECT_EQ(edit->text(), "30");
    EXPECT_EQ(config.call_long, 30);
}

TEST_F(GeneralPage, TextThatIsNoNumberKeepsTheInactivityTime)
{
    config.start_delay = 7;
    page->Load();
    TEdit* edit = Edit("Edit2");
    test::SelectAll(edit);
    Type(edit, "abc");
    // Text that is no number stores nothing, and leaving the edit shows the stored 7 again.
    EXPECT_EQ(config.start_delay, 7);
    host.Leave(edit);
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(config.start_delay, 7);
}

TEST_F(GeneralPage, ArrowKeysStepTheSpinEdits)
{
    page->Load();
    test::Press(Edit("Edit1"), Qt::Key_Up);
    // Up steps the default 60 to 61; Down from 0 stays at 0, the lower end.
    EXPECT_EQ(config.call_long, 61);
    test::Press(Edit("Edit2"), Qt::Key_Down);
    EXPECT_EQ(config.start_delay, 0);
    EXPECT_EQ(Edit("Edit2")->text(), "0");
}

TEST_F(GeneralPage, DeletingTheDigitsStoresAnEmptyNumber)
{
    page->Load();
    TEdit* edit = Edit("nmb1");
    std::vector<std::string> stored;
    for (int i = 0; i < 3; ++i) {
        test::Press(edit, Qt::Key_Backspace);
        stored.push_back(config.N_1);
    }
    // Each Backspace removes the last digit of 800 and stores what is left, down to an empty
    // string.
    EXPECT_EQ(stored, (std::vector<std::string>{"80", "8", ""}));
}

TEST_F(GeneralPage, UncheckingControlFromAllowedNumbersStoresAtOnce)
{
    config.allowed_numbers = true;
    page->Load();
    test::Click(Check("CheckBox3"));
    EXPECT_FALSE(config.allowed_numbers);
}

TEST_F(GeneralPage, LoadingWhatTheControlsAlreadyShowRaisesNoEvents)
{
    page->Load();
    const DeviceConfig before = config;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        spies.push_back(std::make_unique<QSignalSpy>(edit, &QLineEdit::textChanged));
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        spies.push_back(std::make_unique<QSignalSpy>(box, &QCheckBox::toggled));
    // Ten controls are spied; adding another edit or check box to the page changes this count.
    ASSERT_EQ(spies.size(), 10u);

    // A second Load with the same config finds nothing to change, so it must raise no signal.
    page->Load();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    EXPECT_EQ(config, before);
}

TEST_F(GeneralPage, LongerNumberFromTheRecordStaysWholeButTypingStopsAt17)
{
    const std::string loaded = "12345678901234567890";  // 20 characters
    config.N_2 = loaded;
    page->Load();
    TEdit* edit = Edit("nmb2");
    // A loaded 20-character number is shown and kept whole, although typing is limited to 17.
    EXPECT_EQ(edit->text().toStdString(), loaded);
    EXPECT_EQ(config.N_2, loaded);

    Type(edit, "5");
    // Typing into the over-long text stores nothing; Backspace shortens it to 19 characters and
    // stores that.
    EXPECT_EQ(config.N_2, loaded);
    test::Press(edit, Qt::Key_Backspace);
    EXPECT_EQ(config.N_2, loaded.substr(0, 19));

    edit->clear();
    Type(edit, "123456789012345678");
    // Of 18 digits typed into an empty edit, only the first 17 are kept.
    EXPECT_EQ(config.N_2, "12345678901234567");
}

TEST_F(GeneralPage, SpinButtonsTakeTheLow16BitsOfAField)
{
    config.call_long = 0x10000 + 20;
    config.start_delay = -1;
    page->Load();
    // 0x10000 + 20 loses its upper bits and becomes 20, and that value is stored back.
    EXPECT_EQ(Edit("Edit1")->text(), "20");
    EXPECT_EQ(config.call_long, 20);
    // Held within 0..255; the edit already read "0", so nothing was raised or stored.
    EXPECT_EQ(Edit("Edit2")->text(), "0");
    EXPECT_EQ(config.start_delay, -1);
}

}  // namespace
}  // namespace tavrin
