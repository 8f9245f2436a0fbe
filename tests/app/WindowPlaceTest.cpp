// The main window on the screen it opens on: at a large scale (QT_SCALE_FACTOR=2 on
// 1280x1024) its design size exceeds the screen, and nothing of it may lie off it.

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "WindowPlace.h"

namespace tavrin::test {
namespace {

struct PlaceCase {
    const char* name;
    QRect frame;
    QRect available;
    QRect placed;
};

void PrintTo(const PlaceCase& place, std::ostream* out) { *out << place.name; }

class PlaceOnScreenTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(PlaceOnScreenTest, KeepsThePlaceThatFitsElseMovesOntoTheScreen)
{
    const PlaceCase& place = GetParam();
    EXPECT_EQ(PlaceOnScreen(place.frame, place.available), place.placed);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlaceOnScreenTest,
    ::testing::Values(PlaceCase{"Fits", {210, 104, 486, 520}, {0, 0, 1280, 994}, {210, 104, 486, 520}},
        PlaceCase{"OffTheRight", {210, 104, 486, 520}, {0, 0, 640, 480}, {154, 0, 486, 480}},
        PlaceCase{"OffTheTopLeft", {-50, -20, 300, 200}, {0, 0, 640, 480}, {0, 0, 300, 200}},
        PlaceCase{"LargerThanTheScreen", {210, 104, 972, 1040}, {0, 0, 960, 510}, {0, 0, 960, 510}},
        PlaceCase{"ASecondScreenOnTheRight", {1500, 104, 486, 520}, {1280, 0, 640, 480}, {1434, 0, 486, 480}},
        PlaceCase{"BelowAPanelAtTheTop", {210, 0, 486, 520}, {0, 28, 1280, 996}, {210, 28, 486, 520}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

using WindowPlaceTest = AppFixture;

// Run at the screen's own scale and again with QT_SCALE_FACTOR=2 (see CMakeLists.txt).
TEST_F(WindowPlaceTest, TheWindowLiesWhollyOnTheScreenItOpensOn)
{
    TForm1& window = StartWindow();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry())) << available.width() << "x" << available.height();
    if (window.frameGeometry().size() == QSize(window.maximumSize())) {
        EXPECT_EQ(window.pos(), QPoint(210, 104));
    }
}

// A screen smaller than the window: the window fills it, can be resized up to its
// design size, and the client area scrolls to "Сравнить" and the status bar.
TEST_F(WindowPlaceTest, OnASmallScreenTheClientAreaScrolls)
{
    TForm1& window = StartWindow();
    const QSize design = window.size();
    const QRect small(0, 0, 400, 300);
    FitOnScreen(small);
    QTest::qWait(20);

    EXPECT_TRUE(small.contains(window.frameGeometry()));
    EXPECT_LT(window.minimumSize().width(), window.maximumSize().width());
    EXPECT_EQ(window.maximumSize(), design);
    EXPECT_TRUE(Find<QStatusBar>("StatusBar1")->isVisible());
    auto* scroll = Find<QScrollArea>("ClientScroll");
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    auto* compare = Find<QPushButton>("BitBtn3");
    scroll->ensureWidgetVisible(compare);
    const QRect shown(compare->mapTo(scroll->viewport(), QPoint(0, 0)), compare->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown));

    window.resize(design);
    EXPECT_EQ(window.size(), design);
}

// Where the window fits, it keeps its place and its fixed design size.
TEST_F(WindowPlaceTest, WhereItFitsTheWindowKeepsItsPlace)
{
    TForm1& window = StartWindow();
    const QSize design = window.size();
    FitOnScreen(QRect(0, 0, 1280, 994));
    EXPECT_EQ(window.pos(), QPoint(210, 104));
    EXPECT_EQ(window.size(), design);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

}  // namespace
}  // namespace tavrin::test
