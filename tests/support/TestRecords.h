#pragma once
// A configuration record for tests that must tell it from the defaults.

#include "DeviceConfig.h"

namespace tavrin::test {

// Every field away from its default on at least one input, every page showing a
// change, and within what the image carries (numbers of digits only, times in
// steps of 10, values up to 255), so that it survives the image, a .bin file and
// settings.ini alike. Messages are "zone k"; inputs 2 and 4 keep SMS off.
DeviceConfig UnlikeDefaults();

}  // namespace tavrin::test
