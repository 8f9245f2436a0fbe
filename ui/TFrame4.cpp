/*
 * Builds the input settings page and binds its controls to one ChannelConfig of the shared
 * DeviceConfig, picked anew through Selected() from channel_. Load sets channel_ and then feeds
 * that record to the controls. The resulting change signals run the same handlers as user edits.
 * On the way back, the averaging and re-arm times are rounded down to tens, and any level text
 * other than the exact high word becomes low. Two enable chains grey out an output's delay and
 * duration while its check box is clear, and the message edit follows the SMS check box.
 */
#include "TFrame4.h"

#include "PageParts.h"
#include "TComboBox.h"
#include "TEdit.h"
#include "TUpDown.h"
#include "TextCodec1251.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace tavrin {

using namespace page_parts;

namespace {

// These two words are both the combo's items and the text that ComboBox1Change compares with, so
// they decide what counts as high.
const QString kHigh = QStringLiteral("Высокий");
const QString kLow = QStringLiteral("Низкий");

constexpr int kValueLeft = 256;
// The level combo is 16 pixels wider than this to leave room for its arrow.
constexpr int kValueWidth = 57;

// The averaging and re-arm times are kept as multiples of 10.
int32_t RoundedDown(int16_t position) { return position / 10 * 10; }

// One "label: edit + spin button" line of a group box for a number field. As in the page's form,
// the averaging time's alone neither steps by the arrow keys nor groups the thousands.
TUpDown* AddSpinRow(QWidget* group, int32_t ChannelConfig::*field, const char* editName, const char* upDownName,
    int top, const QString& text, TEdit*& edit)
{
    // False only for the averaging time; the flag is passed to SpinOf for both the arrow keys and
    // the thousands grouping.
    const bool keysAndThousands = field != &ChannelConfig::ch_time;
    // The label sits 4 pixels below the edit's top to line up with its text.
    QLabel* beside = AddLabel(group, LabelOf(field), 8, top + 4);
    // edit is an out-parameter: the caller's member is set here, before the spin button is
    // attached to it.
    edit = AddEdit(group, editName, kValueLeft, top, kValueWidth, text);
    NameAfterLabel(beside, edit);
    return AddUpDown(edit, upDownName, SpinOf(field, keysAndThousands, keysAndThousands));
}

}  // namespace

TFrame4::TFrame4(DeviceConfig& config, QWidget* parent) : QFrame(parent), config_(config)
{
    setFont(PageFont());
    setFixedSize(341, 415);
    BuildControls();
    // Connected only after building, so the initial texts, the level index 0 and the enable chains
    // do not write into any channel.
    ConnectHandlers();
}

void TFrame4::BuildControls()
{
    QGroupBox* sensorGroup = AddGroup(this, QString(), 0, 121);
    QLabel* levelLabel = AddLabel(sensorGroup, LabelOf(&ChannelConfig::level), 8, 16);
    ComboBox1 = new TComboBox(sensorGroup);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Only the exact word counts as high: no completion may turn typing into it.
    ComboBox1->setCompleter(nullptr);
    // Typed text is never added as an item, so the list keeps only the two words.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({kHigh, kLow});
    ComboBox1->setGeometry(kValueLeft, 12, kValueWidth + 16, kEditHeight);
    // Shows the high word until the first Load.
    ComboBox1->setCurrentIndex(0);
    // Named by its label, not by the level it shows; its edit is the same control.
    NameAfterLabel(levelLabel, ComboBox1);
    ComboBox1->lineEdit()->setAccessibleName(ComboBox1->accessibleName());
    UpDown1 = AddSpinRow(sensorGroup, &ChannelConfig::ch_time, "Edit2", "UpDown1", 38, QStringLiteral("10"), Edit2);
    UpDown2 = AddSpinRow(sensorGroup, &ChannelConfig::send_delay, "Edit3", "UpDown2", 64, QStringLiteral("0"), Edit3);
    UpDown7 = AddSpinRow(sensorGroup, &ChannelConfig::rest_time, "Edit8", "UpDown7", 90, QStringLiteral("0"), Edit8);

    QGroupBox* alarmGroup = AddGroup(this, QString(), 128, 33);
    CheckBox3 = AddCheckBox(alarmGroup, "CheckBox3", LabelOf(&ChannelConfig::use_call), 8, 9);
    CheckBox4 = AddCheckBox(alarmGroup, "CheckBox4", LabelOf(&ChannelConfig::use_sms), 184, 9);

    QGroupBox* messageGroup = AddGroup(this, QString(), 168, 46);
    QLabel* messageLabel = AddLabel(messageGroup, LabelOf(&ChannelConfig::message), 8, 18);
    Edit1 = AddEdit(messageGroup, "Edit1", 224, 14, 105, QString());
    NameAfterLabel(messageLabel, Edit1);
    Edit1->LimitTypedText(TextLimitOf(&ChannelConfig::message));

    QGroupBox* out1Group = AddGroup(this, QStringLiteral("OUT 1"), 224, 89);
    CheckBox1 = AddCheckBox(out1Group, "CheckBox1", LabelOf(&ChannelConfig::use_n1), 8, 16);
    UpDown3 = AddSpinRow(out1Group, &ChannelConfig::del_n1, "Edit4", "UpDown3", 36, QStringLiteral("0"), Edit4);
    UpDown4 = AddSpinRow(out1Group, &ChannelConfig::long_n1, "Edit5", "UpDown4", 60, QStringLiteral("0"), Edit5);

    QGroupBox* out2Group = AddGroup(this, QStringLiteral("OUT 2"), 320, 89);
    CheckBox2 = AddCheckBox(out2Group, "CheckBox2", LabelOf(&ChannelConfig::use_n2), 8, 16);
    UpDown5 = AddSpinRow(out2Group, &ChannelConfig::del_n2, "Edit6", "UpDown5", 36, QStringLiteral("0"), Edit6);
    UpDown6 = AddSpinRow(out2Group, &ChannelConfig::long_n2, "Edit7", "UpDown6", 60, QStringLiteral("0"), Edit7);

    // As in the page's form: the outputs' values start disabled, the message edit enabled.
    Out1EnableChain();
    Out2EnableChain();
}

void TFrame4::ConnectHandlers()
{
    // editTextChanged fires for each typed character and for every setCurrentIndex that changes
    // the shown text.
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TFrame4::ComboBox1Change);
    const std::pair<TEdit*, void (TFrame4::*)()> changes[] = {
        {Edit2, &TFrame4::Edit2Change},
        {Edit3, &TFrame4::Edit3Change},
        {Edit8, &TFrame4::Edit8Change},
        {Edit1, &TFrame4::Edit1Change},
        {Edit4, &TFrame4::Edit4Change},
        {Edit5, &TFrame4::Edit5Change},
        {Edit6, &TFrame4::Edit6Change},
        {Edit7, &TFrame4::Edit7Change},
    };
    for (const auto& [edit, handler] : changes)
        connect(edit, &QLineEdit::textChanged, this, handler);
    // Edit1 has no Exit entry: it holds text, not a number to rewrite.
    const std::pair<TEdit*, void (TFrame4::*)()> exits[] = {
        {Edit2, &TFrame4::Edit2Exit},
        {Edit3, &TFrame4::Edit3Exit},
        {Edit8, &TFrame4::Edit8Exit},
        {Edit4, &TFrame4::Edit4Exit},
        {Edit5, &TFrame4::Edit5Exit},
        {Edit6, &TFrame4::Edit6Exit},
        {Edit7, &TFrame4::Edit7Exit},
    };
    for (const auto& [edit, handler] : exits)
        connect(edit, &TEdit::Exit, this, handler);
    const std::pair<QCheckBox*, void (TFrame4::*)()> clicks[] = {
        {CheckBox3, &TFrame4::CheckBox3Click},
        {CheckBox4, &TFrame4::CheckBox4Click},
        {CheckBox1, &TFrame4::CheckBox1Click},
        {CheckBox2, &TFrame4::CheckBox2Click},
    };
    for (const auto& [box, handler] : clicks)
        connect(box, &QCheckBox::toggled, this, handler);
}

// Looked up on every call, so a Load of another input redirects all handlers at once.
ChannelConfig& TFrame4::Selected() { return config_.channel(channel_); }

QString TFrame4::LevelText(bool high) { return high ? kHigh : kLow; }

// Called only with the two item words in this file, so findText finds index 0 or 1.
void TFrame4::SetLevelText(const QString& text) { ComboBox1->setCurrentIndex(ComboBox1->findText(text)); }

void TFrame4::Load(int input)
{
    // Set before any control, so that the events raised below store into this input.
    channel_ = input;
    const ChannelConfig& channel = Selected();
    SetLevelText(LevelText(channel.level));
    // A spin button takes the low 16 bits of the field.
    UpDown1->SetPosition(int16_t(channel.ch_time));
    UpDown2->SetPosition(int16_t(channel.send_delay));
    UpDown7->SetPosition(int16_t(channel.rest_time));
    CheckBox3->setChecked(channel.use_call);
    CheckBox4->setChecked(channel.use_sms);
    Edit1->Place(FromCp1251(channel.message));
    // toggled fires only when the check state actually changes, so the enable state is set here
    // directly for a record whose SMS flag equals the box's current state.
    Edit1->setEnabled(channel.use_sms);
    CheckBox1->setChecked(channel.use_n1);
    UpDown3->SetPosition(int16_t(channel.del_n1));
    UpDown4->SetPosition(int16_t(channel.long_n1));
    CheckBox2->setChecked(channel.use_n2);
    UpDown5->SetPosition(int16_t(channel.del_n2));
    UpDown6->SetPosition(int16_t(channel.long_n2));
    // Rerun for the same reason as Edit1: CheckBox1 and CheckBox2 raise no toggle when their state
    // is already right.
    Out1EnableChain();
    Out2EnableChain();
}

void TFrame4::Out1EnableChain()
{
    // Edit4 follows the check box, and the other three copy Edit4's state, so the whole group is
    // on only while the box is ticked.
    Edit4->setEnabled(CheckBox1->isChecked());
    for (QWidget* value :
        {static_cast<QWidget*>(Edit5), static_cast<QWidget*>(UpDown3), static_cast<QWidget*>(UpDown4)})
        value->setEnabled(Edit4->isEnabled());
}

void TFrame4::Out2EnableChain()
{
    Edit6->setEnabled(CheckBox2->isChecked());
    for (QWidget* value :
        {static_cast<QWidget*>(Edit7), static_cast<QWidget*>(UpDown5), static_cast<QWidget*>(UpDown6)})
        value->setEnabled(Edit6->isEnabled());
}

void TFrame4::ComboBox1Change()
{
    // Only an exact match counts. Any other text, including a partly typed word, sets the level
    // low and puts the low word back in the combo.
    if (ComboBox1->currentText() == kHigh) {
        Selected().level = true;
        return;
    }
    Selected().level = false;
    SetLevelText(kLow);
}

// Integer division truncates toward zero: 37 is stored as 30, and −15 as −10.
void TFrame4::Edit2Change() { Selected().ch_time = RoundedDown(UpDown1->Position()); }
void TFrame4::Edit2Exit() { Edit2->setText(QString::number(Selected().ch_time)); }
void TFrame4::Edit3Change() { Selected().send_delay = UpDown2->Position(); }
void TFrame4::Edit3Exit() { Edit3->setText(QString::number(Selected().send_delay)); }
void TFrame4::Edit8Change() { Selected().rest_time = RoundedDown(UpDown7->Position()); }
void TFrame4::Edit8Exit() { Edit8->setText(QString::number(Selected().rest_time)); }
void TFrame4::CheckBox3Click() { Selected().use_call = CheckBox3->isChecked(); }

void TFrame4::CheckBox4Click()
{
    Selected().use_sms = CheckBox4->isChecked();
    // The message edit is enabled only while SMS is used; its text stays in the record either way.
    Edit1->setEnabled(CheckBox4->isChecked());
}

void TFrame4::Edit1Change() { Selected().message = ToCp1251(Edit1->text()); }

void TFrame4::CheckBox1Click()
{
    Out1EnableChain();
    // The chain is set before the flag is stored; neither step reads the other.
    Selected().use_n1 = CheckBox1->isChecked();
}

// These handlers also run while the controls are disabled, for example when Load sets the
// positions.
void TFrame4::Edit4Change() { Selected().del_n1 = UpDown3->Position(); }
void TFrame4::Edit4Exit() { Edit4->setText(QString::number(Selected().del_n1)); }
void TFrame4::Edit5Change() { Selected().long_n1 = UpDown4->Position(); }
void TFrame4::Edit5Exit() { Edit5->setText(QString::number(Selected().long_n1)); }

void TFrame4::CheckBox2Click()
{
    Out2EnableChain();
    Selected().use_n2 = CheckBox2->isChecked();
}

void TFrame4::Edit6Change() { Selected().del_n2 = UpDown5->Position(); }
void TFrame4::Edit6Exit() { Edit6->setText(QString::number(Selected().del_n2)); }
void TFrame4::Edit7Change() { Selected().long_n2 = UpDown6->Position(); }
void TFrame4::Edit7Exit() { Edit7->setText(QString::number(Selected().long_n2)); }

}  // namespace tavrin
