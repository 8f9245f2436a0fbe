/*
 * Shrinks a window's frame to fit the screen's free area, then keeps its position, or pulls it
 * just inside the area.
 */
#include "WindowPlace.h"

#include <algorithm>

namespace tavrin {

QRect PlaceOnScreen(const QRect& frame, const QRect& available)
{
    const QSize size = frame.size().boundedTo(available.size());
    // QRect::right() is left+width-1, so the bound is the last left that keeps the window inside:
    // for an area of 0..1919 and width 800, left runs 0..1120.
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

}  // namespace tavrin
