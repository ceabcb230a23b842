// Every text the program can draw, told by the tables that draw it: each screen's module lists its
// fixed texts and, for what changes (numbers, material names), every character it can hold, each with
// the scale it is drawn at. The glyph atlas is made from this list and a test proves it covers it.
#pragma once
#include <string_view>

namespace toneria {

class TextInventory {
 public:
  virtual ~TextInventory() = default;
  // utf8 (or, for a changing text, every character it can hold) is drawn at sx x sy.
  virtual void drawn(std::string_view utf8, int sx, int sy) = 0;
  // Converted to CP932 but drawn by the window system, not the surface: the caption.
  virtual void convertedOnly(std::string_view utf8) = 0;
};

}  // namespace toneria
