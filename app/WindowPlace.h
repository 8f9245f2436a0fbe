#pragma once
// Where the main window goes on the screen it opens on: at a large scale its design
// size may exceed the screen, and a window partly off the screen hides its buttons.

#include <QRect>

namespace tavrin {

// The frame rectangle of a window within a screen's free area: where it is when it fits,
// else moved onto the area, and no larger than the area.
QRect PlaceOnScreen(const QRect& frame, const QRect& available);

}  // namespace tavrin
