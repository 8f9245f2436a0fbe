/*
 * Builds the general settings page from the page_parts helpers in three group boxes and ties each
 * control to one field of the shared DeviceConfig. Construction lays out every control before
 * connecting any handler. After that, each change handler copies its control's value into config_
 * at once. The Exit handlers of the two spin edits write the stored number back into their edit.
 * Load feeds the record to the controls, whose change signals then pass through those same
 * handlers.
 */
#include "TFrame3.h"

#include "PageParts.h"
#include "TEdit.h"
#include "TUpDown.h"
#include "TextCodec1251.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace tavrin {

using namespace page_parts;

namespace {

// The edit of the spin fields sits at this left inside its group box.
constexpr int kValueLeft = 264;
// With the left of 264, the value column ends at 313.
constexpr int kValueWidth = 49;

// One row of the allowed numbers: row label, "+7", number edit, caption-less check box.
struct NumberRow {
    TEdit* edit;
    QCheckBox* check;
};

// Lays out one row: bold row label at 16, "+7" at 40, a 161-pixel edit at 60 and the check box at
// 236. The label and check box drop 2 pixels and "+7" drops 4 to line up with the edit's text. The
// accessible names carry the row label because the check box has no caption.
NumberRow AddNumberRow(
    QWidget* group, std::string DeviceConfig::*number, const char* editName, const char* checkName, int top)
{
    const QString rowLabel = LabelOf(number);
    QLabel* label = AddLabel(group, rowLabel, 16, top + 2);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(bold.pixelSize() + 1);
    label->setFont(bold);
    // Resized after the font change so the label fits the larger bold text.
    label->adjustSize();
    AddLabel(group, QStringLiteral("+7"), 40, top + 4);
    TEdit* edit = AddEdit(group, editName, 60, top, 161, QString());
    edit->LimitTypedText(TextLimitOf(number));
    edit->setAccessibleName(QString::fromUtf8("Разрешенный номер %1").arg(rowLabel));
    QCheckBox* check = AddCheckBox(group, checkName, QString(), 236, top + 2);
    check->setAccessibleName(QString::fromUtf8("Номер %1 для дозвона и SMS").arg(rowLabel));
    return {edit, check};
}

// A raised 2-pixel line across the group. Placed 27 pixels below a row's top, it falls between
// rows that are 34 pixels apart.
void AddSeparator(QWidget* group, int top)
{
    auto* line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setGeometry(8, top, 321, 2);
}

}  // namespace

TFrame3::TFrame3(DeviceConfig& config, QWidget* parent) : QFrame(parent), config_(config)
{
    setFont(PageFont());
    setFixedSize(338, 304);
    BuildControls();
    // Handlers are connected only after building, so initial texts such as "0" and CheckBox3's
    // default tick do not reach config_.
    ConnectHandlers();
}

void TFrame3::BuildControls()
{
    QGroupBox* startGroup = AddGroup(this, QString(), 8, 41);
    QLabel* startLabel = AddLabel(startGroup, LabelOf(&DeviceConfig::start_delay), 8, 14);
    Edit2 = AddEdit(startGroup, "Edit2", kValueLeft, 10, kValueWidth, QStringLiteral("0"));
    NameAfterLabel(startLabel, Edit2);
    UpDown2 = AddUpDown(Edit2, "UpDown2", SpinOf(&DeviceConfig::start_delay));

    QGroupBox* phoneGroup = AddGroup(this, QStringLiteral("Телефон"), 56, 201);
    CheckBox1 = AddCheckBox(phoneGroup, "CheckBox1", LabelOf(&DeviceConfig::start_init), 8, 18);
    // This caption has no field behind it and is not tied to any control.
    AddLabel(phoneGroup, QStringLiteral("Разрешенные номера (отметить исп. для дозвона и получ. SMS):"), 8, 40);
    // The rows run against the field numbers: row "1" holds number 3.
    const NumberRow row1 = AddNumberRow(phoneGroup, &DeviceConfig::N_3, "nmb3", "CheckBox6", 58);
    AddSeparator(phoneGroup, 85);
    const NumberRow row2 = AddNumberRow(phoneGroup, &DeviceConfig::N_2, "nmb2", "CheckBox5", 92);
    AddSeparator(phoneGroup, 119);
    const NumberRow row3 = AddNumberRow(phoneGroup, &DeviceConfig::N_1, "nmb1", "CheckBox4", 126);
    nmb3 = row1.edit;
    CheckBox6 = row1.check;
    nmb2 = row2.edit;
    CheckBox5 = row2.check;
    nmb1 = row3.edit;
    CheckBox4 = row3.check;
    QLabel* durationLabel = AddLabel(phoneGroup, LabelOf(&DeviceConfig::call_long), 8, 168);
    Edit1 = AddEdit(phoneGroup, "Edit1", kValueLeft, 164, kValueWidth, QStringLiteral("0"));
    NameAfterLabel(durationLabel, Edit1);
    UpDown1 = AddUpDown(Edit1, "UpDown1", SpinOf(&DeviceConfig::call_long));

    QGroupBox* controlGroup = AddGroup(this, QString(), 264, 31);
    CheckBox3 = AddCheckBox(controlGroup, "CheckBox3", LabelOf(&DeviceConfig::allowed_numbers), 8, 8);
    // Checked before ConnectHandlers runs, so this default leaves config_.allowed_numbers
    // untouched until Load or a click.
    CheckBox3->setChecked(true);
}

void TFrame3::ConnectHandlers()
{
    // textChanged fires on every keystroke and on every programmatic text change, so the field
    // tracks the edit continuously.
    connect(Edit2, &QLineEdit::textChanged, this, &TFrame3::Edit2Change);
    connect(Edit2, &TEdit::Exit, this, &TFrame3::Edit2Exit);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrame3::Edit1Change);
    connect(Edit1, &TEdit::Exit, this, &TFrame3::Edit1Exit);
    connect(nmb3, &QLineEdit::textChanged, this, &TFrame3::nmb3Change);
    connect(nmb2, &QLineEdit::textChanged, this, &TFrame3::nmb2Change);
    connect(nmb1, &QLineEdit::textChanged, this, &TFrame3::nmb1Change);
    connect(CheckBox6, &QCheckBox::toggled, this, &TFrame3::CheckBox6Click);
    connect(CheckBox5, &QCheckBox::toggled, this, &TFrame3::CheckBox5Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TFrame3::CheckBox4Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFrame3::CheckBox1Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TFrame3::CheckBox3Click);
}

void TFrame3::Load()
{
    // The record's numbers go through FromCp1251 for display; the change handlers encode the edit
    // text back with ToCp1251.
    nmb1->Place(FromCp1251(config_.N_1));
    nmb2->Place(FromCp1251(config_.N_2));
    nmb3->Place(FromCp1251(config_.N_3));
    CheckBox4->setChecked(config_.use_N1);
    CheckBox5->setChecked(config_.use_N2);
    CheckBox6->setChecked(config_.use_N3);
    // A spin button takes the low 16 bits of the field.
    UpDown1->SetPosition(int16_t(config_.call_long));
    // For example, a field of 70000 is passed as 4464 (70000 − 65536), and 40000 as −25536.
    UpDown2->SetPosition(int16_t(config_.start_delay));
    CheckBox1->setChecked(config_.start_init);
    CheckBox3->setChecked(config_.allowed_numbers);
}

// The stored value comes from the spin button's Position, not from the edit text. When TEdit
// raises Exit, the edit is rewritten with the number actually stored.
void TFrame3::Edit2Change() { config_.start_delay = UpDown2->Position(); }
void TFrame3::Edit2Exit() { Edit2->setText(QString::number(config_.start_delay)); }
void TFrame3::Edit1Change() { config_.call_long = UpDown1->Position(); }
void TFrame3::Edit1Exit() { Edit1->setText(QString::number(config_.call_long)); }
// Each keystroke re-encodes the whole text into the field.
void TFrame3::nmb3Change() { config_.N_3 = ToCp1251(nmb3->text()); }
void TFrame3::nmb2Change() { config_.N_2 = ToCp1251(nmb2->text()); }
void TFrame3::nmb1Change() { config_.N_1 = ToCp1251(nmb1->text()); }
// The check handlers read isChecked instead of the toggled argument; both give the new state.
void TFrame3::CheckBox6Click() { config_.use_N3 = CheckBox6->isChecked(); }
void TFrame3::CheckBox5Click() { config_.use_N2 = CheckBox5->isChecked(); }
void TFrame3::CheckBox4Click() { config_.use_N1 = CheckBox4->isChecked(); }
void TFrame3::CheckBox1Click() { config_.start_init = CheckBox1->isChecked(); }
void TFrame3::CheckBox3Click() { config_.allowed_numbers = CheckBox3->isChecked(); }

}  // namespace tavrin
