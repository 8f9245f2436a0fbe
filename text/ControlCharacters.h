#pragma once
// Text from outside the program (a port's name, another program's name)
// shown in a message: a control character in it would move the cursor, colour
// the terminal or ring its bell, so each is shown as an escape instead.

#include <string>
#include <string_view>

namespace tavrin {

// The text with its control characters escaped ("\n", "\r", "\t", "\x1b",
// "\x7f"), so that it stays on its line and does nothing to the terminal.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace tavrin
