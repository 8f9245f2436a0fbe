#include "DesignFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tavrin {
namespace {

// The stretch (in percent) that brings the common wide substitutes near the designed face.
QFont DesignedOrNarrowed(const QString& family, int pixelSize, int substituteStretch)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    const QFontInfo resolved(font);
    if (resolved.family() == family && resolved.pixelSize() == pixelSize)
        return font;
    // A bitmap face that the system offers only at another size, or a bitmap
    // face it chose instead, cannot be narrowed: the system's own face stands in.
    if (resolved.family() == family || !QFontDatabase::isSmoothlyScalable(resolved.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStretch(substituteStretch);
    return font;
}

}  // namespace

QFont DialogFont() { return DesignedOrNarrowed(QStringLiteral("MS Sans Serif"), 11, 75); }

QFont ArialFont(int pixelSize) { return DesignedOrNarrowed(QStringLiteral("Arial"), pixelSize, 80); }

}  // namespace tavrin
