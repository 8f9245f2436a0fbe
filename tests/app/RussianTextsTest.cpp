// The texts that Qt supplies are Russian as the window's own: the save dialog, its
// overwrite question with the question's buttons, and the edits' context menu; and
// the drop-down menus take the window's font.

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "ConfigFile.h"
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
    WriteBytes(path, std::string(128, '\0'));
    QStringList dialogTexts;
    QString question;
    QStringList answers;
    bool answered = false;
    watcher.onDialog = [&](QDialog* dialog) {
        if (answered)
            return;
        answered = true;
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            dialogTexts << Plain(dialog->findChild<QLabel*>(label)->text());
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            dialogTexts << Plain(button->text());
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        // Accepted once this look is over, so that the watcher can answer the question.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    watcher.onBox = [&](QMessageBox* box) {
        question = box->text();
        for (QAbstractButton* button : box->buttons())
            answers << Plain(button->text());
        box->button(QMessageBox::Yes)->click();
    };

    QTest::mouseClick(Find<QToolButton>("ToolButton2"), Qt::LeftButton);

    EXPECT_EQ(dialogTexts, QString::fromUtf8("Перейти к:|Имя файла:|Типы файлов:|Сохранить|Отмена").split('|'));
    EXPECT_EQ(question, QString::fromUtf8("existing.bin уже существует.\nЗаменить его?"));
    answers.sort();
    EXPECT_EQ(answers, QString::fromUtf8("Да|Нет").split('|'));
    EXPECT_EQ(ReadImageFile(path), MakeArray(Config()));
}

TEST_F(RussianTextsTest, EditContextMenu)
{
    StartWindow();
    std::unique_ptr<QMenu> menu(Edit(Find("Frame31"), "nmb1")->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items << Plain(action->text());
    EXPECT_EQ(items,
        QString::fromUtf8("Отменить действие|Повторить действие|Вырезать|Копировать|Вставить|Удалить|Выделить всё")
            .split('|'));
}

TEST_F(RussianTextsTest, DropDownMenusTakeTheWindowsFont)
{
    TForm1& window = StartWindow();
    QStringList checked;
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        if (menu->objectName().isEmpty())
            continue;  // Qt's own overflow menu of the bar
        EXPECT_EQ(menu->font(), window.font()) << menu->objectName().toStdString();
        checked << menu->objectName();
    }
    checked.sort();
    EXPECT_EQ(checked, QStringList({"N1Menu", "N6Menu", "N7Menu", "N9Menu"}));
}

}  // namespace
}  // namespace tavrin::test
