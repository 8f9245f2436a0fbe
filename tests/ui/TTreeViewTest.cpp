// The page tree's selection, clicked and keyed as a user does: once a node is selected,
// exactly one node stays selected.
#include "TTreeView.h"

#include <functional>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// "Общие", then "Датчики" holding four inputs: absolute indexes 0 to 5, as the main window.
struct PageTree : testing::Test {
    TTreeView tree;
    QTreeWidgetItem* general = new QTreeWidgetItem(&tree, {QStringLiteral("Общие")});
    QTreeWidgetItem* sensors = new QTreeWidgetItem(&tree, {QStringLiteral("Датчики")});

    PageTree()
    {
        for (const char* input : {"Вход 1", "Вход 2", "Вход 3", "Вход 4"})
            new QTreeWidgetItem(sensors, {QString::fromUtf8(input)});
        tree.resize(129, 419);
        tree.show();
        tree.activateWindow();
        (void)QTest::qWaitForWindowActive(&tree);
    }

    QTreeWidgetItem* Node(int index) { return index < 2 ? tree.topLevelItem(index) : sensors->child(index - 2); }
    QWidget* Surface() { return tree.viewport(); }

    void Click(int index, Qt::KeyboardModifiers modifiers = {})
    {
        if (Node(index)->parent())
            sensors->setExpanded(true);
        QTest::mouseClick(Surface(), Qt::LeftButton, modifiers, tree.visualItemRect(Node(index)).center());
    }

    // The +/- box left of "Датчики".
    void ClickSensorsBox()
    {
        const QRect row = tree.visualItemRect(sensors);
        QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    }
};

struct KeepCase {
    const char* name;
    int selected;
    std::function<void(PageTree&)> act;
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

struct KeepTest : PageTree, testing::WithParamInterface<KeepCase> { };

TEST_P(KeepTest, TheSelectedNodeStaysSelected)
{
    const KeepCase& c = GetParam();
    Click(c.selected);
    ASSERT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{Node(c.selected)});
    QSignalSpy changes(&tree, &QTreeWidget::itemSelectionChanged);

    c.act(*this);

    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{Node(c.selected)});
    EXPECT_EQ(changes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(PageTree, KeepTest,
    testing::Values(KeepCase{"ClickOnTheBlankPart", 0,
                        [](PageTree& t) {
                            QTest::mouseClick(t.Surface(), Qt::LeftButton, {}, QPoint(60, t.Surface()->height() - 5));
                        }},
        KeepCase{"ClickOnTheBlankPartBesideAnInput", 3,
            [](PageTree& t) {
                QTest::mouseClick(t.Surface(), Qt::LeftButton, {}, QPoint(60, t.Surface()->height() - 5));
            }},
        KeepCase{"CtrlClickOnTheSelectedNode", 0, [](PageTree& t) { t.Click(0, Qt::ControlModifier); }},
        KeepCase{"CtrlClickOnTheSelectedInput", 4, [](PageTree& t) { t.Click(4, Qt::ControlModifier); }},
        KeepCase{"CtrlSpace", 0, [](PageTree& t) { QTest::keyClick(&t.tree, Qt::Key_Space, Qt::ControlModifier); }},
        KeepCase{
            "CtrlSpaceOnAnInput", 5, [](PageTree& t) { QTest::keyClick(&t.tree, Qt::Key_Space, Qt::ControlModifier); }},
        KeepCase{"CollapsingAnotherBranch", 0,
            [](PageTree& t) {
                t.sensors->setExpanded(true);
                t.ClickSensorsBox();
                ASSERT_FALSE(t.sensors->isExpanded());
            }}),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

TEST_F(PageTree, CtrlClickOnAnotherNodeSelectsIt)
{
    Click(0);
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{sensors});
}

TEST_F(PageTree, CollapsingTheParentOfTheSelectedInputSelectsTheParent)
{
    Click(3);
    QSignalSpy changes(&tree, &QTreeWidget::itemSelectionChanged);
    int selectedDuringChange = -1;
    QObject::connect(&tree, &QTreeWidget::itemSelectionChanged, &tree,
        [&] { selectedDuringChange = tree.selectedItems().size() == 1 && tree.selectedItems()[0] == sensors; });

    ClickSensorsBox();

    EXPECT_FALSE(sensors->isExpanded());
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{sensors});
    EXPECT_EQ(tree.currentItem(), sensors);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(selectedDuringChange, 1);

    // The keys go on from the node now selected.
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{general});
}

}  // namespace
}  // namespace tavrin
