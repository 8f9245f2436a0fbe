// "Справка" and F1 open the guide that travels inside the program: its
// sections, and every picture it shows loads from the program itself.

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "AppFixture.h"
#include "HelpWindow.h"

namespace tavrin::test {
namespace {

// Shared fixture for the guide tests; it only adds a lookup of the guide window.
class HelpWindowTest : public AppFixture {
protected:
    // Finds the guide among the form's children by object name; it yields nullptr until the guide
    // has been asked for, which the opening test relies on.
    HelpWindow* Help() const { return form->findChild<HelpWindow*>("HelpWindow"); }
};

// Runs the opening test twice: a true parameter asks with F1, false with the menu item.
class HelpOpenTest : public HelpWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // F1 where the focus is, or the menu item "Помощь" -> "Справка".
    void AskForHelp()
    {
        if (GetParam())
            QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_F1);
        else
            Action("N10")->trigger();
    }
};

TEST_P(HelpOpenTest, OpensTheGuideBesideTheWindow)
{
    StartWindow();
    // Checking that no guide exists yet makes the later non-null check prove that asking creates
    // it.
    ASSERT_EQ(Help(), nullptr);

    AskForHelp();

    HelpWindow* help = Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Справка"));
    EXPECT_FALSE(help->isModal()) << "the window stays usable beside the guide";
    // No message box was recorded, so opening the guide raised no error.
    EXPECT_TRUE(watcher.boxes.empty());

    // Hiding and asking again must show the same window again; the count of one proves that a
    // second request reuses the guide instead of making another.
    help->hide();
    Action("N10")->trigger();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(form->findChildren<HelpWindow*>().size(), 1) << "asked again, the same guide comes forward";
}

// Names the two instances "F1" and "TheMenuItem" after the parameter.
INSTANTIATE_TEST_SUITE_P(Ways, HelpOpenTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "F1" : "TheMenuItem"); });

TEST_F(HelpWindowTest, TheGuideHasItsSectionsInRussian)
{
    StartWindow();
    Action("N10")->trigger();
    ASSERT_NE(Help(), nullptr);

    const QStringList expected{
        QString::fromUtf8("Подключение устройства и выбор порта"),
        QString::fromUtf8("Считывание"),
        QString::fromUtf8("Изменение"),
        QString::fromUtf8("Запись (программирование)"),
        QString::fromUtf8("Сравнение"),
        QString::fromUtf8("Файлы"),
        QString::fromUtf8("Журнал и отмена ошибочной записи"),
        QString::fromUtf8("Станция программирования"),
        QString::fromUtf8("Сообщения об ошибках и что делать"),
    };
    // The section titles are compared in order, so a reordered guide fails too.
    EXPECT_EQ(Help()->Sections(), expected);
    const QString text = Help()->findChild<QTextBrowser*>("HelpBrowser")->toPlainText();
    for (const char* said : {"Порт занят другой программой", "Нет доступа к порту", "dialout",
             "tavrin-cli program ФАЙЛ.bin --repeat", "Устройство не отвечает", "Данные успешно записаны!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
}

TEST_F(HelpWindowTest, EveryPictureOfTheGuideLoadsFromTheProgram)
{
    StartWindow();
    Action("N10")->trigger();
    ASSERT_NE(Help(), nullptr);
    auto* browser = Help()->findChild<QTextBrowser*>("HelpBrowser");
    QStringList pictures;
    // Walks every block and every fragment of the shown document and collects the name of each
    // image it refers to.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFormat format = it.fragment().charFormat(); format.isImageFormat())
                pictures << format.toImageFormat().name();

    EXPECT_GE(pictures.size(), 8);
    for (const QString& picture : pictures) {
        // The browser may hand back either a QImage or raw bytes, so both forms are decoded; a
        // null image means that picture could not be loaded from the program.
        const QVariant loaded = browser->loadResource(QTextDocument::ImageResource, QUrl(picture));
        const QImage image = loaded.typeId() == QMetaType::QImage ? loaded.value<QImage>()
                                                                  : QImage::fromData(loaded.toByteArray());
        EXPECT_FALSE(image.isNull()) << picture.toStdString();
    }
}

}  // namespace
}  // namespace tavrin::test
