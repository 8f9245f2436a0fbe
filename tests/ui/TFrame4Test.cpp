// The input page, typed into and clicked as a user would, for the input that the main
// window selects.
#include "TEdit.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TUpDown.h"
#include "UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::Type;

struct InputPage : testing::Test {
    DeviceConfig config = DefaultConfig();
    int currentChannel = 0;
    TFrame4* page = new TFrame4(config);
    test::UiHost host{page};

    void SetUp() override { ASSERT_TRUE(host.IsActive()); }

    void Select(int channel)
    {
        currentChannel = channel;
        page->Load(channel);
    }

    TEdit* Edit(const char* name) { return host.Find<TEdit>(name); }
    QCheckBox* Check(const char* name) { return host.Find<QCheckBox>(name); }
    QComboBox* Level() { return host.Find<QComboBox>("ComboBox1"); }
    ChannelConfig& Shown() { return config.channel(currentChannel); }

    void Replace(const char* edit, const QString& text)
    {
        test::SelectAll(Edit(edit));
        Type(Edit(edit), text);
    }
};

TEST_F(InputPage, DefaultsOnEveryInput)
{
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        Select(k);
        EXPECT_EQ(Level()->currentText(), "Низкий");
        EXPECT_EQ(Edit("Edit2")->text(), "10");
        for (const char* zero : {"Edit3", "Edit8", "Edit4", "Edit6", "Edit7"})
            EXPECT_EQ(Edit(zero)->text(), "0") << zero;
        EXPECT_EQ(Edit("Edit5")->text(), "15");
        EXPECT_TRUE(Check("CheckBox3")->isChecked());
        EXPECT_FALSE(Check("CheckBox4")->isChecked());
        EXPECT_FALSE(Edit("Edit1")->isEnabled());
        EXPECT_EQ(Edit("Edit1")->text(), QString("input: %1").arg(k));
        EXPECT_TRUE(Check("CheckBox1")->isChecked());
        for (const char* out1 : {"Edit4", "Edit5", "UpDown3", "UpDown4"})
            EXPECT_TRUE(host.Find<QWidget>(out1)->isEnabled()) << out1;
        EXPECT_FALSE(Check("CheckBox2")->isChecked());
        for (const char* out2 : {"Edit6", "Edit7", "UpDown5", "UpDown6"})
            EXPECT_FALSE(host.Find<QWidget>(out2)->isEnabled()) << out2;
    }
    EXPECT_EQ(config, DefaultConfig());
}

TEST_F(InputPage, EditsLandInTheSelectedInputOnly)
{
    for (int k = 1; k <= 4; ++k)
        config.channel(k).send_delay = 10 * k;
    config.channel(2).use_sms = true;
    config.channel(2).level = true;
    Select(1);
    Select(3);
    const DeviceConfig before = config;

    Replace("Edit3", "99");
    test::Click(Check("CheckBox2"));
    Type(Edit("Edit1"), "!");  // disabled: refused
    DeviceConfig expected = before;
    expected.channel(3).send_delay = 99;
    expected.channel(3).use_n2 = true;
    EXPECT_EQ(config, expected);

    // Reloading for input 2 raises events that must store into input 2 alone.
    Select(2);
    EXPECT_EQ(config, expected);
    EXPECT_EQ(Edit("Edit3")->text(), "20");
    EXPECT_EQ(Level()->currentText(), "Высокий");
}

TEST_F(InputPage, TimesInTensAreStoredRoundedDown)
{
    Select(1);
    Replace("Edit2", "25");
    EXPECT_EQ(Shown().ch_time, 20);
    host.Leave(Edit("Edit2"));
    EXPECT_EQ(Edit("Edit2")->text(), "20");

    Replace("Edit8", "1239");
    EXPECT_EQ(Shown().rest_time, 1230);
}

TEST_F(InputPage, AveragingBelowItsMinimumKeepsTheLastValue)
{
    config.channel(1).ch_time = 100;
    Select(1);
    Replace("Edit2", "5");
    EXPECT_EQ(Shown().ch_time, 100);
    host.Leave(Edit("Edit2"));
    EXPECT_EQ(Edit("Edit2")->text(), "100");
}

TEST_F(InputPage, AlarmDelayStoresEachKeystrokeAndLeavingShowsTheStoredValue)
{
    Select(1);
    TEdit* edit = Edit("Edit3");
    test::SelectAll(edit);
    std::vector<int32_t> stored;
    for (QChar digit : QString("300")) {
        Type(edit, digit);
        stored.push_back(Shown().send_delay);
    }
    EXPECT_EQ(stored, (std::vector<int32_t>{3, 30, 30}));
    host.Leave(edit);
    EXPECT_EQ(edit->text(), "30");
}

TEST_F(InputPage, ArrowKeysStepEveryValueButTheAveragingTime)
{
    Select(1);
    struct Case {
        const char* edit;
        Qt::Key key;
        QString shown;
        int32_t ChannelConfig::*field;
        int32_t stored;
    };
    const Case cases[] = {
        {"Edit2", Qt::Key_Up, "10", &ChannelConfig::ch_time, 10},
        {"Edit3", Qt::Key_Up, "1", &ChannelConfig::send_delay, 1},
        {"Edit8", Qt::Key_Up, "10", &ChannelConfig::rest_time, 10},
        {"Edit8", Qt::Key_Down, "0", &ChannelConfig::rest_time, 0},
        {"Edit4", Qt::Key_Up, "1", &ChannelConfig::del_n1, 1},
        {"Edit5", Qt::Key_Down, "14", &ChannelConfig::long_n1, 14},
    };
    for (const Case& c : cases) {
        test::Press(Edit(c.edit), c.key);
        EXPECT_EQ(Edit(c.edit)->text(), c.shown) << c.edit;
        EXPECT_EQ(Shown().*c.field, c.stored) << c.edit;
    }
}

// A wheel turned over a control on the way elsewhere must not change the configuration.
TEST_F(InputPage, TheWheelChangesAValueOnlyWhileItsControlHasTheFocus)
{
    struct Case {
        const char* name;
        const char* control;  // turned over
        const char* focused;  // clicked first, or nullptr
        int (*field)(const ChannelConfig&);
        int stored;
    };
    const auto level = [](const ChannelConfig& c) { return int(c.level); };
    const auto delay = [](const ChannelConfig& c) { return int(c.send_delay); };
    const auto averaging = [](const ChannelConfig& c) { return int(c.ch_time); };
    const Case cases[] = {
        {"level without the focus", "ComboBox1", nullptr, level, 0},
        {"level with the focus", "ComboBox1", "ComboBox1", level, 1},
        {"delay without the focus", "Edit3", nullptr, delay, 0},
        {"delay with the focus elsewhere", "Edit3", "Edit4", delay, 0},
        {"delay with the focus", "Edit3", "Edit3", delay, 2},
        {"delay's spin button with the focus", "UpDown2", "Edit3", delay, 2},
        {"delay's spin button without the focus", "UpDown2", nullptr, delay, 0},
        {"averaging, which the arrow keys do not step", "Edit2", "Edit2", averaging, 10},
    };
    for (const Case& c : cases) {
        config.channel(1) = DefaultConfig().channel(1);
        Select(1);
        host.Find<QWidget>("Edit5")->setFocus(Qt::MouseFocusReason);
        if (c.focused)
            test::Click(host.Find<QWidget>(c.focused));
        test::TurnWheel(host.Find<QWidget>(c.control), 2);
        EXPECT_EQ(c.field(Shown()), c.stored) << c.name;
    }
    EXPECT_EQ(Level()->currentText(), "Низкий");
}

TEST_F(InputPage, PressingASpinArrowMovesTheFocusToItsEditAndSteps)
{
    Select(1);
    Edit("Edit2")->setFocus(Qt::MouseFocusReason);
    Replace("Edit2", "25");
    ASSERT_EQ(Edit("Edit2")->text(), "25");

    QToolButton* up = nullptr;
    for (QToolButton* arrow : host.Find<TUpDown>("UpDown7")->findChildren<QToolButton*>())
        if (arrow->arrowType() == Qt::UpArrow)
            up = arrow;
    ASSERT_NE(up, nullptr);
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    EXPECT_EQ(Edit("Edit8")->text(), "10");
    EXPECT_EQ(Shown().rest_time, 10);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    EXPECT_EQ(Edit("Edit8")->text(), "10");
    EXPECT_TRUE(Edit("Edit8")->hasFocus());
    EXPECT_EQ(Edit("Edit2")->text(), "20");
}

TEST_F(InputPage, OnlyTheRearmTimeShowsAGroupSeparator)
{
    config.channel(1).rest_time = 990;
    config.channel(1).ch_time = 990;
    Select(1);
    auto upArrow = [this](const char* upDown) {
        for (QToolButton* arrow : host.Find<TUpDown>(upDown)->findChildren<QToolButton*>())
            if (arrow->arrowType() == Qt::UpArrow)
                return arrow;
        return static_cast<QToolButton*>(nullptr);
    };
    test::Click(upArrow("UpDown7"));
    EXPECT_EQ(Edit("Edit8")->text(), "1,000");
    EXPECT_EQ(Shown().rest_time, 1000);
    host.Leave(Edit("Edit8"));
    EXPECT_EQ(Edit("Edit8")->text(), "1000");
    EXPECT_EQ(Shown().rest_time, 1000);

    test::Click(upArrow("UpDown1"));
    EXPECT_EQ(Edit("Edit2")->text(), "1000");
    EXPECT_EQ(Shown().ch_time, 1000);
}

TEST_F(InputPage, OnlyTheExactWordChosenFromTheListIsHigh)
{
    Select(1);
    QSignalSpy changes(Level(), &QComboBox::editTextChanged);
    Level()->setCurrentIndex(Level()->findText("Высокий"));
    EXPECT_TRUE(Shown().level);
    EXPECT_EQ(changes.count(), 1);

    Level()->lineEdit()->selectAll();
    Type(Level()->lineEdit(), "высокий");
    EXPECT_FALSE(Shown().level);
    EXPECT_EQ(Level()->currentText(), "Низкий");

    Level()->setCurrentIndex(Level()->findText("Высокий"));
    EXPECT_TRUE(Shown().level);
}

TEST_F(InputPage, SmsSwitchEnablesTheMessageAndKeepsItsText)
{
    config.channel(1).use_sms = true;
    Select(1);
    EXPECT_TRUE(Edit("Edit1")->isEnabled());
    test::Click(Check("CheckBox4"));
    EXPECT_FALSE(Shown().use_sms);
    EXPECT_FALSE(Edit("Edit1")->isEnabled());
    EXPECT_EQ(Shown().message, "input: 1");
    test::Click(Check("CheckBox4"));
    EXPECT_TRUE(Edit("Edit1")->isEnabled());
    EXPECT_EQ(Edit("Edit1")->text(), "input: 1");
}

TEST_F(InputPage, ClearingOut1DisablesItsValuesAndKeepsThem)
{
    config.channel(1).del_n1 = 5;
    Select(1);
    test::Click(Check("CheckBox1"));
    for (const char* value : {"Edit4", "Edit5", "UpDown3", "UpDown4"})
        EXPECT_FALSE(host.Find<QWidget>(value)->isEnabled()) << value;
    EXPECT_FALSE(Shown().use_n1);
    EXPECT_EQ(Shown().del_n1, 5);
    EXPECT_EQ(Shown().long_n1, 15);
    EXPECT_EQ(Edit("Edit4")->text(), "5");
}

TEST_F(InputPage, AveragingOutsideItsStepIsShownAndRoundedOnlyWhenThePositionChanges)
{
    config.channel(1).ch_time = 15;
    Select(1);  // the form shows 10: the position changes to 15
    EXPECT_EQ(Edit("Edit2")->text(), "15");
    EXPECT_EQ(Shown().ch_time, 10);

    Shown().ch_time = 15;
    Select(1);  // already 15: nothing raised
    EXPECT_EQ(Shown().ch_time, 15);
}

TEST_F(InputPage, MessageTakesWindows1251TextUpTo15TypedCharacters)
{
    config.channel(1).use_sms = true;
    Select(1);
    TEdit* edit = Edit("Edit1");
    edit->clear();
    Type(edit, "Тревога");
    EXPECT_EQ(Shown().message, "\xD2\xF0\xE5\xE2\xEE\xE3\xE0");
    for (const char* foreign : {"Ā", "中"}) {
        Type(edit, QString::fromUtf8(foreign));
        EXPECT_EQ(edit->text(), "Тревога") << foreign;
    }
    Type(edit, " 123456789");
    EXPECT_EQ(edit->text(), "Тревога 1234567");
    EXPECT_EQ(Shown().message.size(), 15u);

    Shown().message = "a message of 26 characters";
    Select(1);
    EXPECT_EQ(edit->text(), "a message of 26 characters");
    EXPECT_EQ(Shown().message, "a message of 26 characters");
}

// Group boxes are drawn as in the design: the caption sits in the frame's top line, and
// the controls stay below that line.
void ExpectCaptionsInTheFramesTopLine(const QWidget* page)
{
    for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
        if (group->title().isEmpty())
            continue;
        SCOPED_TRACE(group->title().toStdString());
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        const QRect caption =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        EXPECT_GT(frame.top(), caption.top());
        EXPECT_LT(frame.top(), caption.bottom());
        for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_GT(control->y(), frame.top() + 1) << control->objectName().toStdString();
    }
}

TEST_F(InputPage, OutputCaptionsSitInTheirFramesTopLine) { ExpectCaptionsInTheFramesTopLine(page); }

TEST(GeneralPageGroups, PhoneCaptionSitsInItsFramesTopLine)
{
    DeviceConfig config = DefaultConfig();
    const TFrame3 page(config);
    ExpectCaptionsInTheFramesTopLine(&page);
}

}  // namespace
}  // namespace tavrin
