#include "TextCodec1251.h"

#include "Cp1251.h"

#include <algorithm>

namespace tavrin {

// Every Windows-1251 character lies in the Basic Multilingual Plane, so one UTF-16
// unit is one character here, and a surrogate half has no byte.

QString FromCp1251(const std::string& bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (char byte : bytes)
        text += QChar(Cp1251Char(static_cast<unsigned char>(byte)));
    return text;
}

std::string ToCp1251(const QString& text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (QChar c : text)
        bytes += static_cast<char>(Cp1251Byte(c.unicode()).value_or('?'));
    return bytes;
}

bool IsCp1251(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp1251Byte(c.unicode()).has_value(); });
}

}  // namespace tavrin
