#pragma once
// The program keeps texts and paths in UTF-8; the wide-character Windows API
// takes UTF-16. These convert at that boundary.

#include <string>

namespace tavrin {

std::wstring Widen(const std::string& utf8);

std::string Narrow(const std::wstring& wide);

}  // namespace tavrin
