#pragma once
// The "Подробнее" part of the compare answer: what differs between the device and the
// window, in the window's own words.

#include <QString>

#include "ConfigImage.h"
#include "DeviceConfig.h"

namespace tavrin {

// One line per field that differs, page after page and on each page top to bottom: the
// page it is on ("Общие" or "Вход N"), the label the page shows beside it, the device's
// value and the window's value as the page shows it (a number as typed). When no field
// differs although the images do, a line saying that only bits or bytes that hold no
// field differ. Empty when the window's image equals the device's (bytes 0..125).
QString CompareDetails(const ConfigImage& device, const DeviceConfig& window);

}  // namespace tavrin
