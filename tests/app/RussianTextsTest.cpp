// The texts that Qt supplies are Russian as the window's own: the save dialog, its
// overwrite question with the question's buttons, the file dialogs' columns and the
// edits' context menu; the drop-down menus take the window's font, the dialogs and
// boxes the system's.

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "ConfigFile.h"
#include "FileDialogOptions.h"
#include "TestFiles.h"

namespace tavrin::test {
namespace {

using RussianTextsTest = AppFixture;

// A caption without its accelerator mark and shortcut.
QString Plain(QString text) { return text.remove('&').section('\t', 0, 0); }

TEST_F(RussianTextsTest, SaveDialogAndItsOverwriteQuestion)
{
    StartWindow();
    const std::string path = (dir / "existing.bin").string();
    // An existing file of 128 zero bytes makes the save dialog ask whether to replace it.
    WriteBytes(path, std::string(128, '\0'));
    QStringList dialogTexts;
    QString question;
    QStringList answers;
    bool answered = false;
    watcher.onDialog = [&](QDialog* dialog) {
        // The dialog may be looked at more than once. The flag makes only the first look read its
        // texts and fill in the name.
        if (answered)
            return;
        answered = true;
        // These object names are those of the file dialog Qt draws itself; Plain strips
        // accelerator marks and shortcuts before the texts are compared.
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            dialogTexts << Plain(dialog->findChild<QLabel*>(label)->text());
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            dialogTexts << Plain(button->text());
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        // Accepted once this look is over, so that the watcher can answer the question.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    // The box handler records the question and its button captions, then answers Yes so that the
    // save goes ahead.
    watcher.onBox = [&](QMessageBox* box) {
        question = box->text();
        for (QAbstractButton* button : box->buttons())
            answers << Plain(button->text());
        box->button(QMessageBox::Yes)->click();
    };

    QTest::mouseClick(Find<QToolButton>("ToolButton2"), Qt::LeftButton);

    EXPECT_EQ(dialogTexts, QString::fromUtf8("Перейти к:|Имя файла:|Типы файлов:|Сохранить|Отмена").split('|'));
    EXPECT_EQ(question, QString::fromUtf8("existing.bin уже существует.\nЗаменить его?"));
    // Sorting makes the check independent of the order in which the box lays out its buttons.
    answers.sort();
    EXPECT_EQ(answers, QString::fromUtf8("Да|Нет").split('|'));
    // The replaced file now holds the window's configuration as an image.
    EXPECT_EQ(ReadImageFile(path), MakeArray(Config()));
}

// A configuration file is typed by its name, whatever its bytes look like; every column
// shows its texts whole.
TEST_F(RussianTextsTest, FileDialogColumns)
{
    // The columns can only be inspected in the non-native dialog, so the test is skipped when the
    // program uses the system's dialogs.
    if (!FileDialogOptions().testFlag(QFileDialog::DontUseNativeDialog))
        GTEST_SKIP() << "the program shows the system's own file dialogs here";
    // A 128-byte file of zeros: its row should still say "Файл конфигурации", and its size is
    // shown as "1 КБ".
    WriteBytes((dir / "station.bin").string(), std::string(128, '\0'));
    StartWindow();
    QMap<QString, QStringList> rows;
    QStringList cutColumns;
    QFont dialogFont;
    // Counts the looks at which the folder already shows at least two rows. The texts are read at
    // the fifth such look, giving the columns time to be sized.
    int looksWithRows = 0;
    watcher.onDialog = [&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        const QDir folder(QString::fromStdString(dir.Path().string()));
        // The first look moves the dialog to the test's folder in detail view. Later looks find it
        // already there and leave it alone.
        if (files->directory() != folder) {
            files->setDirectory(folder);
            files->setViewMode(QFileDialog::Detail);
        }
        QAbstractItemView* view = dialog->findChild<QTreeView*>("treeView");
        const QModelIndex shown = view->rootIndex();
        // The folder is read in the background, and the columns sized once it is shown.
        if (view->model()->rowCount(shown) < 2 || ++looksWithRows < 5)
            return;
        for (int row = 0; row < view->model()->rowCount(shown); ++row) {
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << view->model()->index(row, column, shown).data().toString();
            // Rows are keyed by the name column, and the other three columns are kept in order.
            rows[texts.takeFirst()] = texts;
        }
        for (int column = 0; column < 4; ++column)
            if (static_cast<QTreeView*>(view)->header()->sectionSize(column) < view->sizeHintForColumn(column))
                cutColumns << view->model()->headerData(column, Qt::Horizontal).toString();
        QAbstractItemView* places = dialog->findChild<QListView*>("sidebar");
        if (places->viewport()->width() < places->sizeHintForColumn(0))
            cutColumns << "places";
        dialogFont = dialog->font();
        dialog->reject();
    };

    QTest::mouseClick(Find<QToolButton>("ToolButton1"), Qt::LeftButton);

    // QMap returns its keys sorted, so "ports" comes before "station.bin".
    ASSERT_EQ(rows.keys(), QStringList({"ports", "station.bin"}));
    EXPECT_EQ(rows["station.bin"].mid(0, 2), QString::fromUtf8("1 КБ|Файл конфигурации").split('|'));
    EXPECT_EQ(rows["ports"].mid(0, 2), QStringList({"", QString::fromUtf8("Папка")}));
    // A Russian-style date such as 05.03.2024 14:07: day, month, four-digit year, then hours and
    // minutes.
    const QRegularExpression russianDate(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)");
    EXPECT_TRUE(russianDate.match(rows["station.bin"][2]).hasMatch()) << rows["station.bin"][2].toStdString();
    EXPECT_EQ(cutColumns, QStringList());
    EXPECT_EQ(dialogFont, QApplication::font());
}

TEST_F(RussianTextsTest, EditContextMenu)
{
    StartWindow();
    // The caller owns the menu createStandardContextMenu returns, so the unique_ptr deletes it at
    // the end of the test.
    std::unique_ptr<QMenu> menu(Edit(Find("Frame31"), "nmb1")->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items << Plain(action->text());
    EXPECT_EQ(items,
        QString::fromUtf8("Отменить действие|Повторить действие|Вырезать|Копировать|Вставить|Удалить|Выделить всё")
            .split('|'));
}

TEST_F(RussianTextsTest, DropDownMenusTakeTheWindowsFontAndItsBoxesTheSystems)
{
    TForm1& window = StartWindow();
    QStringList checked;
    // findChildren searches recursively, so submenus are checked as well as the bar's own
    // drop-downs.
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        if (menu->objectName().isEmpty())
            continue;  // Qt's own overflow menu of the bar
        EXPECT_EQ(menu->font(), window.font()) << menu->objectName().toStdString();
        checked << menu->objectName();
    }
    checked.sort();
    // Exactly these four named menus must have been checked, so a menu missing from the bar fails
    // the test.
    EXPECT_EQ(checked, QStringList({"N1Menu", "N6Menu", "N7Menu", "N9Menu"}));
    // The window's font must differ from the application's, or the two font checks could not tell
    // the fonts apart.
    EXPECT_NE(window.font(), QApplication::font());

    // With COM1 missing, the read command fails and shows one box, whose font is then checked.
    MissingPort(1);
    QFont boxFont;
    watcher.onBox = [&](QMessageBox* box) { boxFont = box->font(); };
    Action("N12")->trigger();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(boxFont, QApplication::font());
}

}  // namespace
}  // namespace tavrin::test
