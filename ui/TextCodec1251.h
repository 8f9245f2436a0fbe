#pragma once
// The record keeps its texts as Windows-1251 bytes; the widgets show QString.
// Conversion happens here, at the widget boundary, through the core's one table.

#include <QString>
#include <string>

namespace tavrin {

// The text that the Windows-1251 bytes stand for; every byte has a character.
QString FromCp1251(const std::string& bytes);

// The Windows-1251 bytes of a text; callers pass only texts that IsCp1251 accepts
// (a character without a byte would become '?').
std::string ToCp1251(const QString& text);

// True when every character of the text has a Windows-1251 byte.
bool IsCp1251(const QString& text);

}  // namespace tavrin
