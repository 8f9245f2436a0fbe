#include "Cp1251.h"

#include <iconv.h>

#include <stdexcept>

namespace tavrin {
namespace {

// One conversion with glibc's iconv; empty on an invalid or unmappable sequence.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& text)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string Cp1251ToUtf8(const std::string& cp1251)
{
    // 0x98 is the one byte without a character; it would stop iconv.
    std::string out;
    std::size_t start = 0;
    while (start <= cp1251.size()) {
        std::size_t end = cp1251.find('\x98', start);
        if (end == std::string::npos)
            end = cp1251.size();
        out += *Convert("UTF-8", "WINDOWS-1251", cp1251.substr(start, end - start));
        if (end < cp1251.size())
            out += "\xEF\xBF\xBD";
        start = end + 1;
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(const std::string& utf8) { return Convert("WINDOWS-1251", "UTF-8", utf8); }

}  // namespace tavrin
