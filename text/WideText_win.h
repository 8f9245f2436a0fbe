#pragma once
// Windows only. The program keeps texts and paths in UTF-8; the wide-character
// Windows API takes and gives UTF-16. These convert at that boundary.

#include <string>

namespace tavrin {

std::wstring Widen(const std::string& utf8);

std::string Narrow(const std::wstring& wide);

// The system's own text for an error code (GetLastError), in one line.
std::string SystemErrorText(unsigned long error);

}  // namespace tavrin
