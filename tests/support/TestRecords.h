#pragma once
// Configuration records for tests that must tell them from the defaults, made by walking
// the field table, so that a new field takes part without a word here.

#include "DeviceConfig.h"
#include "RecordFields.h"

namespace tavrin::test {

// A value of the field unlike its default, within its range (so that it survives the image,
// a .bin file and settings.ini alike): a number counted down from the top of its range by
// the field's place in the table and a telephone number of ten digits, both held by no
// other field; a text naming the field ("message 2"); a flag turned over.
FieldValue UnlikeDefault(const RecordField& field);

// Every field at UnlikeDefault but the flags of inputs 2 and 4, which keep their defaults
// (SMS off among them): every field away from its default on at least one input, and
// every page showing a change.
DeviceConfig UnlikeDefaults();

}  // namespace tavrin::test
