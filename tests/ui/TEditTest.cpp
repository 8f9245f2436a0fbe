// The limited edit, pasted into with Ctrl+V as a user does: what fits of the pasted text
// is kept, counted in Windows-1251 characters, and the change is raised once.
#include "TEdit.h"
#include "UiDriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// One paste scenario: the edit's limit, the text the program places first, the selection, the
// clipboard text, and the text and cursor expected afterwards.
struct PasteCase {
    const char* name;
    int limit;
    const char* shown;  // placed by the program
    int selectionStart;  // the cursor when nothing is selected
    int selectionLength;
    const char* pasted;
    const char* expected;
    int expectedCursor;
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

struct PasteTest : testing::TestWithParam<PasteCase> {
    // edit is declared before host, so it already exists when host is built from it.
    TEdit* edit = new TEdit;
    test::UiHost host{edit};
};

TEST_P(PasteTest, KeepsWhatFits)
{
    const PasteCase& c = GetParam();
    edit->LimitTypedText(c.limit);
    edit->Place(QString::fromUtf8(c.shown));
    edit->setFocus();
    edit->setSelection(c.selectionStart, c.selectionLength);
    // With a selection length of zero, setCursorPosition fixes where the paste lands.
    if (c.selectionLength == 0)
        edit->setCursorPosition(c.selectionStart);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    // The spy is made after setup, so it counts only the changes that the paste raises.
    QSignalSpy changes(edit, &QLineEdit::textChanged);

    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(edit->text(), expected);
    EXPECT_EQ(edit->cursorPosition(), c.expectedCursor);
    // A paste that leaves the text as it was must raise no textChanged; any other paste must raise
    // exactly one.
    EXPECT_EQ(changes.count(), expected == QString::fromUtf8(c.shown) ? 0 : 1);

    // One Ctrl+Z must restore the placed text, undoing the trimmed paste as a whole.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
}

// Ctrl+Z takes back the cut paste alone, and then the typing before it.
TEST(TEditUndoTest, ACutPasteIsUndoneStepByStep)
{
    auto* edit = new TEdit;
    test::UiHost host{edit};
    edit->LimitTypedText(15);
    edit->setFocus();
    QTest::keyClicks(edit, "hello");
    edit->selectAll();
    QGuiApplication::clipboard()->setText("twenty characters!!!");

    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The 20 pasted characters are cut to the limit of 15.
    ASSERT_EQ(edit->text(), "twenty characte");
    EXPECT_TRUE(edit->isUndoAvailable());

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "hello");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "");
}

// In CharactersTheCodePageLacksAreDropped, 中, Ā and 😀 are removed, which leaves " gate  2 " with 9
// characters, so the cursor stops at 9. A placed text may be longer than the limit; a paste can
// never lengthen it and can only replace a selection with as many characters as it removes, 9 for
// 9.
INSTANTIATE_TEST_SUITE_P(Edit, PasteTest,
    testing::Values(
        PasteCase{"MessageIntoAnEmptyEdit", 15, "", 0, 0, "Alarm in the north warehouse", "Alarm in the no", 15},
        PasteCase{"NumberIntoAnEmptyEdit", 17, "", 0, 0, "9161234567 / 9037654321", "9161234567 / 9037", 17},
        PasteCase{"CyrillicCountsOneCharacterEach", 15, "", 0, 0, "Тревога на складе номер 3", "Тревога на скла", 15},
        PasteCase{"IntoTheMiddle", 15, "zone 1", 4, 0, "-north-east-wing", "zone-north-ea 1", 13},
        PasteCase{"OverASelection", 15, "zone 1 old", 7, 3, "basement entrance", "zone 1 basement", 15},
        PasteCase{"CharactersTheCodePageLacksAreDropped", 15, "", 0, 0, "中 gate Ā 2 😀", " gate  2 ", 9},
        PasteCase{"IntoAFullEditChangesNothing", 15, "123456789012345", 15, 0, "6", "123456789012345", 15},
        PasteCase{"OnlyCharactersTheCodePageLacks", 15, "gate", 4, 0, "中文", "gate", 4},
        PasteCase{"APlacedLongerTextIsNotLengthened", 15, "a message of 26 characters", 26, 0, "!",
            "a message of 26 characters", 26},
        PasteCase{"APlacedLongerTextTakesAReplacementOfItsLength", 15, "a message of 26 characters", 0, 9,
            "one alert, and more", "one alert of 26 characters", 9}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
