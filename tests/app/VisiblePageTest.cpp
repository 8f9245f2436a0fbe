// Whatever node the user leaves selected in the page tree, and however, a command that
// changes the record (read, open, defaults) leaves the visible page showing the record.

#include <functional>

#include <QTest>
#include <QTreeWidget>

#include "AppWithDevicesFixture.h"
#include "ConfigFile.h"
#include "SettingsFile.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

// Declared ahead so that TreeSteps and RecordCommand can hold callables that take the fixture
// before its class is defined.
class VisiblePageTest;

// One way of leaving the tree selected: name becomes half of the test's name, take performs the
// clicks on a started window, and shownInput chooses which page the test checks afterwards.
struct TreeSteps {
    const char* name;
    std::function<void(VisiblePageTest&)> take;  // what the user does in the tree
    int shownInput;  // the input whose page stays visible; 0: the general page
};

// One command that replaces the record; each one must end with the record equal to DefaultConfig()
// and no message box shown.
struct RecordCommand {
    const char* name;
    std::function<void(VisiblePageTest&)> run;  // brings the defaults into the record
};

// Without these overloads gtest would print each row's raw bytes, since a std::function has no
// printer; the rows print as their names instead.
void PrintTo(const TreeSteps& steps, std::ostream* out) { *out << steps.name; }
void PrintTo(const RecordCommand& command, std::ostream* out) { *out << command.name; }

// Each test gets one pair from the cross product of nine tree rows and three commands, so 27 cases
// run.
class VisiblePageTest : public AppWithDevicesFixture, public ::testing::WithParamInterface<std::tuple<TreeSteps, RecordCommand>> {
public:
    void Click(int node) { ClickNode(node); }

    // Clicks the centre of the node's row with Control held; in the Input3ThenCtrlClick row it
    // lands on the node already selected, and the test still requires one selected item after it.
    void CtrlClick(int node)
    {
        QTest::mouseClick(
            Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, Tree()->visualItemRect(Node(node)).center());
    }

    // Clicks 5 pixels above the viewport's bottom edge, halfway across; this counts as blank only
    // while the tree's rows end above that point.
    void ClickBlankPart()
    {
        QWidget* viewport = Tree()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 5));
    }

    // Half an indentation left of the Sensors row is where the expand indicator is drawn, so this
    // click collapses the node without selecting it; the expectation confirms that it collapsed.
    void CollapseSensors()
    {
        const QRect row = Tree()->visualItemRect(Node(1));
        QTest::mouseClick(
            Tree()->viewport(), Qt::LeftButton, {}, QPoint(row.left() - Tree()->indentation() / 2, row.center().y()));
        EXPECT_FALSE(Node(1)->isExpanded());
    }

    // A device on port 1 answers with the default image before N12 is triggered, so the read
    // brings the defaults into the record.
    void Read()
    {
        AddDevice(1, MakeArray(DefaultConfig()));
        Action("N12")->trigger();
    }

    // The file's answer is set up before N2 is triggered, because the dialog is asked for during
    // the trigger.
    void Open()
    {
        const std::string path = (dir / "defaults.bin").string();
        WriteImageFile(path, MakeArray(DefaultConfig()));
        AnswerFileDialog(QString::fromStdString(path));
        Action("N2")->trigger();
    }

    // Needs neither a device nor a file.
    void Defaults() { Action("N15")->trigger(); }

    QTreeWidget* Tree() const { return Find<QTreeWidget>("TreeView1"); }
};

// Settings that differ from the defaults first, then the clicks, then the command; the checks then
// read the page that stayed visible.
TEST_P(VisiblePageTest, ShowsTheRecordAfterTheCommand)
{
    const auto& [steps, command] = GetParam();
    // The window starts with a record unlike the defaults, so a page that never refreshed would
    // show other values and fail the checks.
    SaveSettings(SettingsPath(), "COM1", UnlikeDefaults());
    StartWindow();
    steps.take(*this);
    // Each row must leave exactly one node selected, or it would not test the selection it names.
    ASSERT_EQ(Tree()->selectedItems().size(), 1);

    command.run(*this);

    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(Config(), DefaultConfig());
    // Zero selects the general page, Frame31; any other value is an input whose page, Frame41,
    // must be current for that same input.
    if (steps.shownInput == 0) {
        QWidget* page = Find("Frame31");
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(Edit(page, "nmb1")->text(), "800");
        EXPECT_EQ(Edit(page, "Edit1")->text(), "60");
        EXPECT_EQ(Edit(page, "Edit2")->text(), "0");
    } else {
        QWidget* page = Find("Frame41");
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(CurrentChannel(), steps.shownInput);
        // The default record's message for input N reads "input: N", e.g. "input: 2" for input 2.
        EXPECT_EQ(Edit(page, "Edit1")->text(), QString("input: %1").arg(steps.shownInput));
        EXPECT_EQ(Edit(page, "Edit3")->text(), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNode, VisiblePageTest,
    ::testing::Combine(::testing::Values(TreeSteps{"General", [](VisiblePageTest& t) { t.Click(0); }, 0},
                           TreeSteps{"GeneralThenBlankPart",
                               [](VisiblePageTest& t) {
                                   t.Click(0);
                                   t.ClickBlankPart();
                               },
                               0},
                           TreeSteps{"SensorsAfterGeneral",
                               [](VisiblePageTest& t) {
                                   t.Click(0);
                                   // Clicking Sensors after General keeps the general page, which
                                   // is why this row expects input 0.
                                   t.Click(1);
                               },
                               0},
                           TreeSteps{"Input1", [](VisiblePageTest& t) { t.Click(2); }, 1},
                           TreeSteps{"Input2ThenBlankPart",
                               [](VisiblePageTest& t) {
                                   t.Click(3);
                                   t.ClickBlankPart();
                               },
                               2},
                           TreeSteps{"Input3ThenCtrlClick",
                               [](VisiblePageTest& t) {
                                   t.Click(4);
                                   // A second, Control-held click on the selected node; the page
                                   // of input 3 must stay.
                                   t.CtrlClick(4);
                               },
                               3},
                           TreeSteps{"Input4", [](VisiblePageTest& t) { t.Click(5); }, 4},
                           TreeSteps{"SensorsAfterInput2",
                               [](VisiblePageTest& t) {
                                   t.Click(3);
                                   // Sensors after input 2 keeps the page of input 2.
                                   t.Click(1);
                               },
                               2},
                           TreeSteps{"SensorsCollapsedOverInput4",
                               [](VisiblePageTest& t) {
                                   t.Click(5);
                                   // Collapsing Sensors hides the node of input 4, which is still
                                   // selected and whose page must stay.
                                   t.CollapseSensors();
                               },
                               4}),
        ::testing::Values(RecordCommand{"Read", [](VisiblePageTest& t) { t.Read(); }},
            RecordCommand{"Open", [](VisiblePageTest& t) { t.Open(); }},
            RecordCommand{"Defaults", [](VisiblePageTest& t) { t.Defaults(); }})),
    [](const ::testing::TestParamInfo<std::tuple<TreeSteps, RecordCommand>>& info) {
        // Names join the two rows' names, e.g. "Input1_Read".
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace tavrin::test
