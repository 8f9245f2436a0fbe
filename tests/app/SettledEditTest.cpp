// A command started from the menu or a tool button, which take no focus, while an
// edit still holds what the user typed: the command first settles the edit as
// leaving it would, so that the page shows what the command uses.

#include <functional>

#include <QLocale>
#include <QTest>

#include "AppFixture.h"

namespace tavrin::test {
namespace {

struct TypedEdit {
    const char* name;
    int node;  // the page: 0 general, 2 input 1
    const char* edit;
    std::function<QString()> typed;
    const char* settled;  // what leaving the edit shows, and the record holds
    std::function<int32_t(const DeviceConfig&)> held;
};

struct CommandItem {
    const char* name;
    const char* action;
};

void PrintTo(const TypedEdit& edit, std::ostream* out) { *out << edit.name; }
void PrintTo(const CommandItem& command, std::ostream* out) { *out << command.name; }

const TypedEdit kEdits[] = {
    // The last number that fitted stays: 300 exceeds the call duration's 255.
    {"BeyondTheLimit", 0, "Edit1", [] { return QStringLiteral("300"); }, "30",
        [](const DeviceConfig& c) { return c.call_long; }},
    {"NoNumber", 0, "Edit2", [] { return QStringLiteral("12x"); }, "12",
        [](const DeviceConfig& c) { return c.start_delay; }},
    {"GroupSeparator", 2, "Edit8", [] { return QStringLiteral("1") + QLocale().groupSeparator() + "230"; }, "1230",
        [](const DeviceConfig& c) { return c.channel(1).rest_time; }},
    {"RoundedDown", 2, "Edit2", [] { return QStringLiteral("75"); }, "70",
        [](const DeviceConfig& c) { return c.channel(1).ch_time; }},
};

const CommandItem kCommands[] = {
    {"Read", "N12"},
    {"Program", "N13"},
    {"Compare", "N8"},
    {"Open", "N2"},
    {"Save", "N3"},
    {"Journal", "N16"},
    {"Search", "N14"},
    {"Exit", "N5"},
};

class SettledEditTest : public AppFixture, public ::testing::WithParamInterface<std::tuple<TypedEdit, CommandItem>> { };

TEST_P(SettledEditTest, TheCommandUsesWhatThePageShows)
{
    const auto& [typed, command] = GetParam();
    MissingPort(1);
    StartWindow();
    ClickNode(typed.node);
    QLineEdit* edit = Edit(Find(typed.node == 0 ? "Frame31" : "Frame41"), typed.edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed.typed());
    ASSERT_EQ(edit->text(), typed.typed());
    ASSERT_NE(QString::number(typed.held(Config())), edit->text());

    // What the edit shows and the record holds while the command's first window is up.
    std::vector<std::pair<QString, int32_t>> during;
    auto look = [&] { during.emplace_back(edit->text(), typed.held(Config())); };
    watcher.onBox = [&](QMessageBox*) { look(); };
    watcher.onDialog = [&](QDialog* dialog) {
        look();
        dialog->reject();
    };
    Action(command.action)->trigger();

    const QString settled = QString::fromUtf8(typed.settled);
    for (const auto& [shown, held] : during) {
        EXPECT_EQ(shown, settled);
        EXPECT_EQ(held, settled.toInt());
    }
    EXPECT_EQ(edit->text(), settled);
    EXPECT_EQ(typed.held(Config()), settled.toInt());
    EXPECT_EQ(form->focusWidget(), edit);
}

INSTANTIATE_TEST_SUITE_P(EditsAndCommands, SettledEditTest,
    ::testing::Combine(::testing::ValuesIn(kEdits), ::testing::ValuesIn(kCommands)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace tavrin::test
