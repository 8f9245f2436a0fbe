/*
 * Drives the main window the way a user would. The constructor makes the ports folder that the
 * window is pointed at, and StartWindow builds, shows and activates the window. The other helpers
 * find widgets and actions by object name, click tree nodes, type into edits, read the device menu
 * and answer file dialogs through the watcher. All of them go through form, so StartWindow must
 * run before any of them.
 */
#include "AppFixture.h"

#include "TestFiles.h"

#include <filesystem>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace tavrin::test {

// ports/ must exist before the window starts, because the COMn links of simulated devices are made
// inside it.
AppFixture::AppFixture() { std::filesystem::create_directory(dir / "ports"); }

void AppFixture::WriteSettings(const std::string& text) const { WriteBytes(SettingsFile(), text); }

TForm1& AppFixture::StartWindow()
{
    // The end of program is replaced by a callback that only appends the exit code to exitCodes,
    // so the test process keeps running.
    form = std::make_unique<TForm1>(TForm1Environment{
        SettingsPath(), (dir / "ports").string(), [this](int code) { exitCodes.push_back(code); }, deviceRoots});
    form->Start();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Waits up to 2000 ms for the tree to select a node, so that each test begins with a page
    // shown.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Find<QTreeWidget>("TreeView1")->selectedItems().isEmpty(); }, 2000));
    return *form;
}

QTreeWidgetItem* AppFixture::Node(int absoluteIndex) const
{
    auto* tree = Find<QTreeWidget>("TreeView1");
    // Positions 0 and 1 are the two top-level nodes; from 2 on they count the children of the
    // second top node, so 3 is its child at index 1.
    return absoluteIndex < 2 ? tree->topLevelItem(absoluteIndex) : tree->topLevelItem(1)->child(absoluteIndex - 2);
}

void AppFixture::ClickNode(int absoluteIndex)
{
    QTreeWidgetItem* node = Node(absoluteIndex);
    // A child of a collapsed node has an empty visual rectangle, so the click would land nowhere.
    if (node->parent())
        node->parent()->setExpanded(true);
    auto* tree = Find<QTreeWidget>("TreeView1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

void AppFixture::AnswerFileDialog(const QString& path)
{
    // Replaces any earlier handler. fileNameEdit is the name edit of Qt's own dialog, which the
    // tests use in place of the native one.
    watcher.onDialog = [path](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(path);
        dialog->accept();
    };
}

QAction* AppFixture::Action(const char* name) const
{
    auto* action = form->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// A port item's object name is "COM", the number, then "1": port 3 gives "COM31".
QAction* AppFixture::PortItem(int number) const { return Action(("COM" + std::to_string(number) + "1").c_str()); }

QStringList AppFixture::OpenChoiceMenu() const
{
    auto* menu = Find<QMenu>("N7Menu");
    // The menu is popped up so its items are as they show when opened, then hidden again before
    // returning.
    menu->popup(QPoint(0, 0));
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? "-" : action->text());
    menu->hide();
    return captions;
}

QAction* AppFixture::DeviceItem(const QString& caption) const
{
    for (QAction* action : Find<QMenu>("N7Menu")->actions())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

QLineEdit* AppFixture::Edit(QWidget* page, const char* name) const
{
    auto* edit = page->findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

void AppFixture::Type(QLineEdit* edit, const QString& text) const
{
    edit->setFocus();
    edit->selectAll();
    // The old text goes by a Delete key and the new text arrives as key clicks, so the edit sees
    // typing; moving the focus to the tree ends the editing.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Find<QTreeWidget>("TreeView1")->setFocus();
}

}  // namespace tavrin::test
