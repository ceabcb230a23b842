// Outside text (a script, an environment variable, what another X client or the X server said) made
// fit for a one-line message on a terminal: nothing in it can start a new line, move the cursor or
// change the terminal's colours.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace toneria {

// Printable ASCII as it is, any other byte (and the backslash and the quote) as \xNN, between two
// quotes, cut to at most max bytes of input with "..." and the full length.
std::string excerpt(std::string_view text, std::size_t max = 40, char quote = '\'');

}  // namespace toneria
