/*
 * Builds a quoted copy of a text byte by byte, escaping what is not plain ASCII.
 */
#include "platform/excerpt.h"

#include <cstdio>

namespace toneria {

std::string excerpt(std::string_view text, std::size_t max, char quote) {
  const bool cut = text.size() > max;
  std::string out(1, quote);
  // Unsigned, so that 0xE9 prints as \xe9 and is not sign-extended.
  for (unsigned char c : text.substr(0, max)) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != static_cast<unsigned char>(quote)) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  out += quote;
  if (cut) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace toneria
