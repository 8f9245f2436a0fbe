#pragma once
// The fonts the windows were laid out with. Where a face is missing, the nearest
// sans-serif stands in, narrowed so that the texts keep about their designed widths.

#include <QFont>

namespace tavrin {

// "MS Sans Serif", 11 pixels: the settings pages and the About window.
QFont DialogFont();

// "Arial" at the given pixel height: the About window's labels.
QFont ArialFont(int pixelSize);

}  // namespace tavrin
