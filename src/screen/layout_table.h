// The vocabulary in which every screen's fixed drawings are written down (the main screen, the help
// overlay, the about screen, the Ctrl+C notice): one constexpr row per drawing call, in drawing
// order, and a loop that draws the rows. A text at a position is a Text row; texts are UTF-8 literals
// that the loop converts through Cp932Texts; the few texts that change are handed in as CP932 slots.
// What a screen looks like is up to the tables of each screen, not this file.
#pragma once
#include <span>
#include <string_view>

#include "screen/rect.h"
#include "screen/text_inventory.h"

namespace toneria {

class Surface;
class Cp932Texts;

inline constexpr int kForeground = -1;  // draw with the surface's foreground colour

enum class ItemOp { Text, Slot, Line, Box, Fill };

// A row drawn `count` times, shifted by (dx, dy) each time: ticks and ruled lines.
struct Repeat {
  int count = 1;
  int dx = 0;
  int dy = 0;
};

struct LayoutItem {
  ItemOp op;
  int x1, y1, x2, y2;  // the text position is (x1, y1)
  int colour;
  std::string_view utf8{};
  int slot = 0;
  int sx = 1, sy = 1;
  Repeat repeat{};
};

constexpr LayoutItem text(std::string_view utf8, int x, int y, int colour = kForeground, int sx = 1,
                          int sy = 1) {
  return {ItemOp::Text, x, y, x, y, colour, utf8, 0, sx, sy};
}
// A text known only when drawing; slot indexes the CP932 texts passed to drawItems.
constexpr LayoutItem slot(int index, int x, int y, int sx = 1, int sy = 1, int colour = kForeground) {
  return {ItemOp::Slot, x, y, x, y, colour, {}, index, sx, sy};
}
constexpr LayoutItem line(int x1, int y1, int x2, int y2, int colour = kForeground, Repeat repeat = {}) {
  return {ItemOp::Line, x1, y1, x2, y2, colour, {}, 0, 1, 1, repeat};
}
constexpr LayoutItem box(int x1, int y1, int x2, int y2, int colour) {
  return {ItemOp::Box, x1, y1, x2, y2, colour};
}
constexpr LayoutItem fill(int x1, int y1, int x2, int y2, int colour) {
  return {ItemOp::Fill, x1, y1, x2, y2, colour};
}
constexpr LayoutItem box(const Rect& r, int colour) {
  return box(r.x1, r.y1, r.x2, r.y2, colour);
}
constexpr LayoutItem fill(const Rect& r, int colour) {
  return fill(r.x1, r.y1, r.x2, r.y2, colour);
}

// Draws the rows in order. Allocates only the first time a literal is converted.
void drawItems(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items,
               std::span<const std::string_view> slots = {});
// The same for rows whose y counts from top (a screen laid out against the graph's corner).
void drawItemsBelow(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items, float top);

// The rows' fixed texts at their scales; for each slot row, slotTexts(slot, sx, sy) lists what that
// slot can hold.
template <typename SlotTexts>
void listTexts(std::span<const LayoutItem> items, TextInventory& inventory, SlotTexts slotTexts) {
  for (const LayoutItem& item : items) {
    if (item.op == ItemOp::Text) inventory.drawn(item.utf8, item.sx, item.sy);
    if (item.op == ItemOp::Slot) slotTexts(item.slot, item.sx, item.sy);
  }
}

}  // namespace toneria
