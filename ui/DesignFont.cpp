#include "DesignFont.h"

#include <QFontInfo>

namespace tavrin {
namespace {

// The stretch (in percent) that brings the common wide substitutes near the designed face.
QFont DesignedOrNarrowed(const QString& family, int pixelSize, int substituteStretch)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    if (QFontInfo(font).family() != family)
        font.setStretch(substituteStretch);
    return font;
}

}  // namespace

QFont DialogFont() { return DesignedOrNarrowed(QStringLiteral("MS Sans Serif"), 11, 75); }

QFont ArialFont(int pixelSize) { return DesignedOrNarrowed(QStringLiteral("Arial"), pixelSize, 80); }

}  // namespace tavrin
