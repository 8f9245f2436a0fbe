// The compare answer against the simulated device: the box as it always was, with a
// "Подробнее" part that lists what differs in the window's words.

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>

#include "AppWithDevicesFixture.h"
#include "Crc16.h"
#include "TextCodec1251.h"

namespace tavrin::test {
namespace {

// Runs a compare against a simulated device holding a prepared image and checks the one box it
// gives: title, no icon, answer, details text and buttons. Each CompareCase pairs a builder of the
// device's image with optional settings.ini text for the window's record and the expected answer
// and details, and the window's record must come out unchanged. A second test fills the details
// with twelve differences and checks that the expanded part shows each whole, without scroll bars.
struct CompareCase {
    const char* name;
    ConfigImage (*onDevice)();
    const char* windowSettings;  // settings.ini, UTF-8; "" holds the defaults
    const char* answer;
    // Expected details, one line per difference; empty means the box offers no details button.
    const char* details;
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name; }

ConfigImage ThreeFieldsOnTwoPages()
{
    DeviceConfig config = DefaultConfig();
    // Differs from the window's default of 60, as the first expected details line shows.
    config.call_long = 30;
    config.channel(2).level = true;
    config.channel(2).message = ToCp1251(QString::fromUtf8("Тревога"));
    return MakeArray(config);
}

ConfigImage AnAllowedNumberAndItsMark()
{
    DeviceConfig config = DefaultConfig();
    // The device keeps this number in N_3, yet the details name it allowed number 1, against the
    // window's 800.
    config.N_3 = "9035550101";
    config.use_N3 = false;
    return MakeArray(config);
}

// A bit of input 1's flags byte that holds no field.
ConfigImage OnlyABitOfNoField()
{
    ConfigImage image = MakeArray(DefaultConfig());
    image[21] |= 0x80;
    // Recomputes the checksum so the image stays valid and differs from the defaults only in that
    // bit, which the details report as all fields matching.
    PutCrc(ImageCrc(image), image.data() + kImageCrcOffset);
    return image;
}

ConfigImage TheSame() { return MakeArray(DefaultConfig()); }

class CompareDetailsTest : public AppWithDevicesFixture, public ::testing::WithParamInterface<CompareCase> { };

TEST_P(CompareDetailsTest, TheAnswerTellsWhatDiffers)
{
    const CompareCase& c = GetParam();
    // An empty string leaves settings.ini unwritten, so the window starts from its defaults.
    if (*c.windowSettings)
        WriteSettings(c.windowSettings);
    AddDevice(1, c.onDevice());
    StartWindow();
    // Copied to prove at the end that comparing leaves the window's record untouched.
    const DeviceConfig before = Config();
    QMessageBox::StandardButtons standardButtons;
    QStringList otherButtons;
    // Runs while the box is open; buttons without a standard role are the box's extra ones, here
    // only the details button.
    watcher.onBox = [&](QMessageBox* box) {
        standardButtons = box->standardButtons();
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (box->standardButton(button) == QMessageBox::NoButton)
                otherButtons << button->text();
    };

    QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, QString::fromUtf8("Информация"));
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(watcher.boxes[0].text, QString::fromUtf8(c.answer));
    EXPECT_EQ(watcher.boxes[0].details, QString::fromUtf8(c.details));
    EXPECT_EQ(standardButtons, QMessageBox::Ok);
    // The details button exists only when there is details text.
    EXPECT_EQ(otherButtons, *c.details ? QStringList{QString::fromUtf8("Подробнее")} : QStringList{});
    EXPECT_EQ(Config(), before);
}

// In TypedNumbersInPageOrder the typed N_3 shows as number 1 and is listed before N_1, which shows
// as number 3, so the details follow the page rather than the field names; in
// TypedAsTheDeviceStoresIt the typed 8-0-0 matches the device's 800.
INSTANTIATE_TEST_SUITE_P(Device, CompareDetailsTest,
    ::testing::Values(CompareCase{"ThreeFieldsOnTwoPages", ThreeFieldsOnTwoPages, "", "Данные не совпадают!",
                          "Общие, Длительность вызова(с): устройство 30, окно 60\n"
                          "Вход 2, Уровень на входе (норма): устройство Высокий, окно Низкий\n"
                          "Вход 2, Текст сообщения (не более 15 символов): устройство «Тревога», окно «input: 2»"},
        CompareCase{"AnAllowedNumberAndItsMark", AnAllowedNumberAndItsMark, "", "Данные не совпадают!",
            "Общие, Разрешенный номер 1: устройство «9035550101», окно «800»\n"
            "Общие, Разрешенный номер 1, отметка: устройство нет, окно да"},
        CompareCase{"OnlyABitOfNoField", OnlyABitOfNoField, "", "Данные не совпадают!",
            "Все поля совпадают: различаются только биты и байты, не занятые полями."},
        CompareCase{"TypedNumbersInPageOrder", TheSame,
            "[Fields]\nN_1=(912) 345-67-89 д\nN_3=(903) 555-01-01\ncall_long=30\n", "Данные не совпадают!",
            "Общие, Разрешенный номер 1: устройство «800», окно «(903) 555-01-01»\n"
            "Общие, Разрешенный номер 3: устройство «800», окно «(912) 345-67-89 д»\n"
            "Общие, Длительность вызова(с): устройство 60, окно 30"},
        CompareCase{"TypedAsTheDeviceStoresIt", TheSame, "[Fields]\nN_2=8-0-0\n", "Данные совпадают", ""},
        CompareCase{"TheSame", TheSame, "", "Данные совпадают", ""}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

using CompareDetailsBoxTest = AppWithDevicesFixture;

// The "Подробнее" part grows to show every differing field, none cut or wrapped.
TEST_F(CompareDetailsBoxTest, ShowsEveryDifferingFieldWhole)
{
    // Three fields changed on each of four inputs give 12 differences, one details line each.
    DeviceConfig onDevice = DefaultConfig();
    for (int input = 1; input <= 4; ++input) {
        onDevice.channel(input).send_delay = 7;
        onDevice.channel(input).message = "back door " + std::to_string(input);
        onDevice.channel(input).use_call = false;
    }
    AddDevice(1, MakeArray(onDevice));
    StartWindow();
    int lines = 0;
    bool scrolls = true;
    watcher.onBox = [&](QMessageBox* box) {
        // Clicking the extra button expands the details, and processEvents lets the text edit lay
        // out before its lines and scroll bars are read.
        for (QAbstractButton* button : box->buttons())
            if (box->standardButton(button) == QMessageBox::NoButton)
                button->click();
        QApplication::processEvents();
        auto* details = box->findChild<QTextEdit*>();
        // Lines as drawn, wrapped ones counting for each of their parts.
        for (QTextBlock line = details->document()->begin(); line.isValid(); line = line.next())
            lines += line.layout()->lineCount();
        scrolls = details->verticalScrollBar()->maximum() > 0 || details->horizontalScrollBar()->maximum() > 0;
    };

    QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].details.count(u'\n') + 1, 12);
    // Matches the 12 newline-separated lines only if none wrapped.
    EXPECT_EQ(lines, 12);
    EXPECT_FALSE(scrolls);
}

}  // namespace
}  // namespace tavrin::test
