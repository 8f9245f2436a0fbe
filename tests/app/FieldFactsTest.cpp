// Each field of the record's table, set alone away from its default, reaches every place
// that keeps or shows the record: the image, settings.ini, the compare details and its
// page, whose control shows it and writes it, at the place that the table gives it.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "CompareDetails.h"
#include "ConfigImage.h"
#include "PageParts.h"
#include "RecordFields.h"
#include "SettingsFile.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

namespace tavrin::test {
namespace {

// The page that shows the field, loaded from the record.
std::unique_ptr<QFrame> LoadedPage(const RecordField& field, DeviceConfig& config)
{
    if (field.Channel() == 0) {
        auto page = std::make_unique<TFrame3>(config);
        page->Load();
        return page;
    }
    auto page = std::make_unique<TFrame4>(config);
    page->Load(field.Channel());
    return page;
}

// What the page's controls show, in their order: each edit's text and each check box's state.
std::vector<std::pair<QWidget*, QString>> Shown(QWidget* page)
{
    std::vector<std::pair<QWidget*, QString>> shown;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        shown.emplace_back(edit, edit->text());
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        shown.emplace_back(box, box->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear"));
    return shown;
}

// Shows the text that Shown gave, as the user would set it.
void Show(QWidget* control, const QString& shown)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(shown);
    else
        qobject_cast<QCheckBox*>(control)->setChecked(shown == QStringLiteral("checked"));
}

struct ControlFound {
    std::pair<int, int> place;  // (top, left) on the page
    FieldValue written;  // what it writes into a record of the defaults
};

// The field's control: the one control of its page that shows something else when the
// field alone is changed, and what it writes when set to show that on a page of the
// defaults. None when no control or several show the change.
std::optional<ControlFound> FindControl(const RecordField& field)
{
    DeviceConfig defaults = DefaultConfig();
    DeviceConfig changed = defaults;
    field.Set(changed, UnlikeDefault(field));
    DeviceConfig edited = defaults;
    const std::unique_ptr<QFrame> before = LoadedPage(field, defaults);
    const std::unique_ptr<QFrame> after = LoadedPage(field, changed);
    const std::unique_ptr<QFrame> editing = LoadedPage(field, edited);
    const auto shownBefore = Shown(before.get());
    const auto shownAfter = Shown(after.get());
    std::optional<std::size_t> control;
    for (std::size_t i = 0; i < shownBefore.size(); ++i) {
        if (shownBefore[i].second == shownAfter[i].second)
            continue;
        if (control)
            return std::nullopt;
        control = i;
    }
    if (!control)
        return std::nullopt;
    const QPoint corner = shownAfter[*control].first->mapTo(after.get(), QPoint(0, 0));
    Show(Shown(editing.get())[*control].first, shownAfter[*control].second);
    return ControlFound{{corner.y(), corner.x()}, field.Get(edited)};
}

QString PageName(const RecordField& field)
{
    return field.Channel() == 0 ? QString::fromUtf8("Общие") : QString::fromUtf8("Вход %1").arg(field.Channel());
}

class FieldFactsTest : public ::testing::TestWithParam<std::size_t> {
protected:
    const RecordField& Field() const { return RecordFields()[GetParam()]; }
};

TEST_P(FieldFactsTest, TheFieldReachesEveryPlaceThatHoldsTheRecord)
{
    const RecordField& field = Field();
    const DeviceConfig defaults = DefaultConfig();
    DeviceConfig changed = defaults;
    field.Set(changed, UnlikeDefault(field));
    const TempDir dir;
    const std::string settings = Utf8(dir / "settings.ini");

    // Both values, since a place that forgot the field would give the cleared record's.
    EXPECT_NE(MakeArray(changed), MakeArray(defaults)) << "the image does not hold it";
    for (const DeviceConfig& record : {defaults, changed}) {
        DeviceConfig decoded;
        ReadArray(MakeArray(record), decoded);
        EXPECT_EQ(field.Get(decoded), field.Get(record)) << "the image does not give it back";
        SaveSettings(settings, "COM1", record);
        DeviceConfig loaded;
        std::string portName;
        LoadSettings(settings, portName, loaded);
        EXPECT_EQ(field.Get(loaded), field.Get(record)) << "settings.ini does not give it back";
    }

    const QStringList details = CompareDetails(MakeArray(defaults), changed).split(u'\n');
    ASSERT_EQ(details.size(), 1) << details.join(u'\n').toStdString();
    EXPECT_TRUE(details[0].startsWith(PageName(field) + QStringLiteral(", "))) << details[0].toStdString();
    EXPECT_TRUE(details[0].contains(page_parts::AccessibleText(QString::fromUtf8(field.Label()))))
        << details[0].toStdString();

    const std::optional<ControlFound> control = FindControl(field);
    ASSERT_TRUE(control) << "no control of its page shows it alone";
    EXPECT_EQ(control->written, UnlikeDefault(field)) << "its control does not write it";
}

INSTANTIATE_TEST_SUITE_P(RecordFields, FieldFactsTest, ::testing::Range<std::size_t>(0, RecordFields().size()),
    [](const ::testing::TestParamInfo<std::size_t>& info) {
        std::string name = RecordFields()[info.param].Key();
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The compare details list a page's fields in the order of their places in the table,
// which must be the order of their controls on the page: top to bottom, left before right.
TEST(FieldPlaces, FollowThePagesTopToBottom)
{
    for (const int channel : {0, 1}) {
        std::vector<const RecordField*> byPlace;
        std::vector<std::pair<std::pair<int, int>, const RecordField*>> byControl;
        for (const RecordField& field : RecordFields()) {
            if (field.Channel() != channel)
                continue;
            const std::optional<ControlFound> control = FindControl(field);
            ASSERT_TRUE(control) << field.Key();
            byPlace.push_back(&field);
            byControl.emplace_back(control->place, &field);
        }
        std::sort(byPlace.begin(), byPlace.end(), [](auto a, auto b) { return a->Place() < b->Place(); });
        std::sort(byControl.begin(), byControl.end());
        std::vector<std::string> inTableOrder;
        std::vector<std::string> inPageOrder;
        for (std::size_t i = 0; i < byPlace.size(); ++i) {
            inTableOrder.push_back(byPlace[i]->Name());
            inPageOrder.push_back(byControl[i].second->Name());
        }
        EXPECT_EQ(inTableOrder, inPageOrder) << "page of input " << channel;
    }
}

}  // namespace
}  // namespace tavrin::test
