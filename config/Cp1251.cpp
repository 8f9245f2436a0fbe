#include "Cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace tavrin {
namespace {

// One conversion with glibc's iconv; empty on an invalid or unmappable sequence.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string Cp1251ToUtf8(const std::string& cp1251) {
    std::string out;
    for (char c : cp1251) {
        if (static_cast<unsigned char>(c) == 0x98) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        out += *Convert("UTF-8", "WINDOWS-1251", std::string(1, c));
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(const std::string& utf8) { return Convert("WINDOWS-1251", "UTF-8", utf8); }

}  // namespace tavrin
