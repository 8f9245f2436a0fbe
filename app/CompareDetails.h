#pragma once
// The "Подробнее" part of the compare answer: what differs between the device and the
// window, in the window's own words.

#include <QString>

#include "ConfigImage.h"

namespace tavrin {

// One line per field that differs, in the record's order: the page it is on ("Общие" or
// "Вход N"), the label the page shows beside it, the device's value and the window's
// value. When no field differs although the images do, a line saying that only bits or
// bytes that hold no field differ. Empty when the images are equal (bytes 0..125).
QString CompareDetails(const ConfigImage& device, const ConfigImage& window);

}  // namespace tavrin
