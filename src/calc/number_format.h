// The system's one rule for turning a number into text, and the
// right alignment that every displayed number goes through. Neither allocates: the results are
// inline ShortTexts, so the screen cycle can call them freely.
#pragma once
#include <cstddef>
#include <string_view>

#include "calc/short_text.h"

namespace toneria {

using NumberText = ShortText<16>;

// "-" or a blank, then the magnitude in plain decimal with at most 6 significant digits
// (rounded), no trailing zeros, no point when nothing follows it and no zero before the point:
// 0.5 -> " .5", 0 -> " 0", 14.5 -> " 14.5", -3 -> "-3". Never uses an exponent form; a
// magnitude too long for 15 characters (none that the system shows) is cut off at the end.
NumberText numberText(double x);

// Every character numberText can give ("nan", "inf" and "?" only for what no screen shows): the glyph
// atlas holds these at each scale a number is drawn at.
inline constexpr std::string_view kNumberCharacters = " -.0123456789naif?";

// Blanks in front of s, then the last W characters.
template <std::size_t W>
ShortText<W> rightAligned(std::string_view s) {
  ShortText<W> out;
  for (std::size_t i = s.size(); i < W; ++i) out.append(' ');
  out.append(s.size() > W ? s.substr(s.size() - W) : s);
  return out;
}

}  // namespace toneria
