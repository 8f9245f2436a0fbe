// The spin button attached to an edit: reading the position from the text, writing it
// back with or without the locale's grouping, and stepping.
#include "TEdit.h"
#include "TUpDown.h"
#include "UiDriver.h"

#include <QLocale>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

constexpr TUpDown::Settings kGrouped{0, 2550, 10, true, true};
constexpr TUpDown::Settings kPlain{10, 2550, 10, false, false};

struct SpinFixture : testing::Test {
    QWidget parent;
    TEdit* edit = new TEdit(&parent);

    TUpDown* Attach(const TUpDown::Settings& settings, const QString& text)
    {
        edit->setText(text);
        return new TUpDown(edit, settings, &parent);
    }
};

TEST_F(SpinFixture, PositionIsTheTextWhenItIsAWholeNumberInRangeElseTheLastOne)
{
    struct Case {
        const char* name;
        TUpDown::Settings settings;
        QString text;
        int16_t expected;
    };
    const Case cases[] = {
        {"plain digits", kGrouped, "1500", 1500},
        {"grouped digits", kGrouped, "1,500", 1500},
        {"separator without grouping", kPlain, "1,500", 100},
        {"leading zeros", kGrouped, "0015", 15},
        {"above maximum", kGrouped, "2560", 100},
        {"below minimum", kPlain, "5", 100},
        {"negative", kGrouped, "-1", 100},
        {"empty", kGrouped, "", 100},
        {"letters", kGrouped, "12a", 100},
        {"too long to be a number", kGrouped, "99999999999", 100},
    };
    for (const Case& c : cases) {
        TUpDown* upDown = Attach(c.settings, "100");
        edit->setText(c.text);
        EXPECT_EQ(upDown->Position(), c.expected) << c.name;
        delete upDown;
    }
}

TEST_F(SpinFixture, GroupingFollowsTheLocale)
{
    TUpDown* upDown = Attach(kGrouped, "0");
    upDown->SetPosition(1000);
    EXPECT_EQ(edit->text(), "1,000");

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    upDown->SetPosition(2000);
    EXPECT_EQ(edit->text(), QString::fromUtf8("2\u00a0000"));
    edit->setText(QString::fromUtf8("1\u00a0230"));
    EXPECT_EQ(upDown->Position(), 1230);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TUpDown* plain = Attach(kPlain, "10");
    plain->SetPosition(1000);
    EXPECT_EQ(edit->text(), "1000");
}

TEST_F(SpinFixture, SettingThePositionTheTextAlreadyShowsRaisesNothing)
{
    TUpDown* upDown = Attach(kGrouped, "1000");
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    upDown->SetPosition(1000);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit->text(), "1000");

    upDown->SetPosition(1010);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edit->text(), "1,010");
}

TEST_F(SpinFixture, TextThatIsNoPositionIsRewrittenEvenForTheSamePosition)
{
    TUpDown* upDown = Attach(kGrouped, "40");
    edit->setText("abc");
    upDown->SetPosition(40);
    EXPECT_EQ(edit->text(), "40");
}

TEST_F(SpinFixture, ValuesOutsideTheLimitsAreHeldWithinThem)
{
    TUpDown* upDown = Attach(kGrouped, "0");
    upDown->SetPosition(3000);
    EXPECT_EQ(upDown->Position(), 2550);
    upDown->SetPosition(-5);
    EXPECT_EQ(upDown->Position(), 0);
    EXPECT_EQ(edit->text(), "0");
}

TEST_F(SpinFixture, ArrowButtonsStepFromTheTextAndStopAtTheLimits)
{
    TUpDown* upDown = Attach(kGrouped, "2535");
    const QList<QToolButton*> arrows = upDown->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    parent.show();

    test::Click(up);
    EXPECT_EQ(edit->text(), "2,545");
    test::Click(up);
    EXPECT_EQ(edit->text(), "2,550");
    test::Click(up);
    EXPECT_EQ(edit->text(), "2,550");
    test::Click(down);
    EXPECT_EQ(upDown->Position(), 2540);
}

}  // namespace
}  // namespace tavrin
