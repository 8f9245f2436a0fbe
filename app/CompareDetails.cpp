#include "CompareDetails.h"

#include <algorithm>
#include <utility>
#include <variant>

#include <QStringList>

#include "RecordFields.h"
#include "TFrame4.h"
#include "TextCodec1251.h"

namespace tavrin {
namespace {

// Where the field is: the tree's node for its page.
QString Page(const RecordField& field)
{
    return field.Channel() == 0 ? QString::fromUtf8("Общие") : QString::fromUtf8("Вход %1").arg(field.Channel());
}

// The page's label without its closing colon. An allowed number's row is named by its
// number, with its check box as the row's mark.
QString Label(const RecordField& field, const FieldValue& value)
{
    QString label = QString::fromUtf8(field.Label()).trimmed();
    if (label.endsWith(u':'))
        label.chop(1);
    if (field.Control() != FieldControl::AllowedNumberRow)
        return label;
    const QString row = QString::fromUtf8("Разрешенный номер %1").arg(label);
    return std::holds_alternative<bool>(value) ? row + QString::fromUtf8(", отметка") : row;
}

// A value as its control shows it: a text in quotes, a number, a check box's state, or
// the level combo's word.
QString Shown(const RecordField& field, const FieldValue& value)
{
    if (const bool* on = std::get_if<bool>(&value)) {
        if (field.Control() == FieldControl::LevelCombo)
            return TFrame4::LevelText(*on);
        return QString::fromUtf8(*on ? "да" : "нет");
    }
    if (const int32_t* number = std::get_if<int32_t>(&value))
        return QString::number(*number);
    return QString::fromUtf8("«%1»").arg(FromCp1251(std::get<std::string>(value)));
}

}  // namespace

QString CompareDetails(const ConfigImage& device, const DeviceConfig& window)
{
    const ConfigImage windowImage = MakeArray(window);
    if (SameConfiguration(device, windowImage))
        return {};
    // What differs is what the device would store; the window's side is told as its page shows it.
    DeviceConfig onDevice;
    DeviceConfig asStored;
    ReadArray(device, onDevice);
    ReadArray(windowImage, asStored);
    std::vector<FieldDifference> differences = DifferingFields(onDevice, asStored);
    std::stable_sort(differences.begin(), differences.end(), [](const FieldDifference& a, const FieldDifference& b) {
        return std::pair(a.field->Channel(), a.field->Place()) < std::pair(b.field->Channel(), b.field->Place());
    });
    QStringList lines;
    for (const FieldDifference& difference : differences) {
        const RecordField& field = *difference.field;
        lines << QString::fromUtf8("%1, %2: устройство %3, окно %4")
                     .arg(Page(field), Label(field, difference.first), Shown(field, difference.first),
                         Shown(field, field.Get(window)));
    }
    if (lines.isEmpty())
        lines << QString::fromUtf8("Все поля совпадают: различаются только биты и байты, не занятые полями.");
    return lines.join(u'\n');
}

}  // namespace tavrin
