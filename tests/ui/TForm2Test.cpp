// The About window: its painted background, the link label and the close button.
#include "TForm2.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Receives what the window hands to the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in order, so that a test can count and compare them.
    QList<QUrl> urls;
public slots:
    // setUrlHandler calls this slot by the name "open", so the name must not change.
    void open(const QUrl& url) { urls.append(url); }
};

// The background colour of row r for an outer height h, rounded half to even by hand.
QRgb ExpectedRow(int r, int h)
{
    // For example, with h 256 and r 32, exact is 12.5 and v stays even at 12, giving red 112; with
    // r 96, exact is 37.5 and odd 37 rounds to 38, giving red 138.
    const double exact = double(r) / h * 100;
    const double below = std::floor(exact);
    int v = int(below);
    if (exact - below > 0.5 || (exact - below == 0.5 && v % 2 == 1))
        ++v;
    const int c = (v + 100) % 256;
    return qRgb(c, c, 255);
}

struct AboutWindow : testing::Test {
    TForm2 window;

    // The background is read from the pixmap of the Image1 label.
    QImage Picture() { return window.findChild<QLabel*>("Image1")->pixmap().toImage(); }
    QLabel* Link() { return window.findChild<QLabel*>("Label4"); }
};

TEST_F(AboutWindow, IsCreatedHiddenWithItsFixedGeometry)
{
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.objectName(), "Form2");
    EXPECT_EQ(window.windowTitle(), "О программе");
    EXPECT_EQ(window.size(), QSize(358, 185));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.pos(), QPoint(384, 258));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList focusable;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            focusable << child->objectName();
    EXPECT_EQ(focusable, QStringList{"Button1"});
}

TEST_F(AboutWindow, BackgroundIsTheGradientOfTheOuterHeight)
{
    const QImage picture = Picture();
    ASSERT_EQ(picture.size(), QSize(358, 185));
    const QSize outer = window.PaintedOuterSize();
    // The gradient is spread over the outer height, which must exceed the picture's 185 rows.
    ASSERT_GT(outer.height(), 185);
    ASSERT_GE(outer.width(), 358);

    for (int x : {0, 179, 357})
        EXPECT_EQ(picture.pixel(x, 0), qRgb(255, 255, 255)) << x;
    const int c1 = qRed(picture.pixel(0, 1));
    // Row 1 rounds to v 0 or 1 depending on the outer height, so its red is 100 or 101.
    EXPECT_TRUE(c1 == 100 || c1 == 101) << c1;
    for (int r = 1; r < 185; ++r)
        for (int x : {0, 200, 357})
            ASSERT_EQ(picture.pixel(x, r), ExpectedRow(r, outer.height())) << "row " << r << " x " << x;
}

TEST_F(AboutWindow, ShowsTheSameBackgroundEachTime)
{
    window.show();
    const QImage first = window.grab().toImage();
    window.hide();
    window.show();
    const QImage second = window.grab().toImage();
    window.hide();
    // Hiding the window and showing it again must not paint a different background.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.pixel(5, 0), qRgb(255, 255, 255));
}

TEST_F(AboutWindow, LinkIsUnderlinedOnlyWhileTheMouseIsOverIt)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(Link()->font().underline());
    QTest::mouseMove(Link(), Link()->rect().center());
    EXPECT_TRUE(Link()->font().underline());
    QTest::mouseMove(window.findChild<QPushButton*>("Button1"));
    EXPECT_FALSE(Link()->font().underline());
}

TEST_F(AboutWindow, ClickOpensOnlyWebAddressesAndLeavesTheWindowOpen)
{
    OpenedUrls opened;
    // Handlers for these schemes catch every opening, so nothing reaches the desktop and every
    // scheme opened is counted.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    window.show();

    QTest::mouseClick(Link(), Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl(Link()->text()));
    EXPECT_TRUE(window.isVisible());

    // Non-web addresses are set as the link text and clicked; none of them may reach a handler, so
    // the count stays at one.
    for (const char* other : {"file:///etc/passwd", "ftp://vorsa.example/", "/bin/sh"}) {
        Link()->setText(other);
        QTest::mouseClick(Link(), Qt::LeftButton);
    }
    EXPECT_EQ(opened.urls.size(), 1);
    // The handlers are removed so that they do not outlive opened, which is destroyed when the
    // test ends.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(AboutWindow, CloseButtonHidesTheWindow)
{
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The texts sit on the fixed light-blue picture: a dark palette's light text colour
// would make them unreadable there.
TEST(AboutWindowColours, TextsStayDarkWithADarkPalette)
{
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    {
        // The window is created after the dark palette is set, so it starts with that palette.
        TForm2 window;
        const QImage picture = window.findChild<QLabel*>("Image1")->pixmap().toImage();
        for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
            auto* label = window.findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr) << name;
            const QColor text = label->palette().color(QPalette::WindowText);
            const QColor under = picture.pixelColor(label->geometry().center());
            // The text must be more than 128 lightness levels darker than the picture under the
            // label's centre.
            EXPECT_GT(under.lightness() - text.lightness(), 128) << name;
        }
    }
    // Restoring the saved palette keeps the application-wide dark palette out of later tests.
    QApplication::setPalette(before);
}

}  // namespace
}  // namespace tavrin

#include "TForm2Test.moc"
