/*
 * Draws a screen's table of layout rows on a Surface, in table order. Both public functions go
 * through drawRows(), which works out the repeat shift and the top offset, and drawOnce(), which
 * adds them to the coordinates and picks the surface call for the row's operation.
 */
#include "screen/layout_table.h"

#include "screen/cp932.h"
#include "screen/surface.h"

namespace toneria {

namespace {

void drawText(Surface& surface, const LayoutItem& item, float x, float y, std::string_view cp932) {
  // kForeground is a marker and no colour, so it selects the overload without a colour argument.
  if (item.colour == kForeground) {
    surface.drawText(x, y, item.sx, item.sy, cp932);
  } else {
    surface.drawText(x, y, item.sx, item.sy, item.colour, cp932);
  }
}

void drawOnce(Surface& surface, Cp932Texts& texts, const LayoutItem& item, float dx, float dy,
              std::span<const std::string_view> slots) {
  const float x1 = item.x1 + dx, y1 = item.y1 + dy, x2 = item.x2 + dx, y2 = item.y2 + dy;
  switch (item.op) {
    case ItemOp::Text:
      drawText(surface, item, x1, y1, texts(item.utf8));
      break;
    case ItemOp::Slot:
      drawText(surface, item, x1, y1, slots[item.slot]);
      break;
    case ItemOp::Line:
      if (item.colour == kForeground) {
        surface.drawLine(x1, y1, x2, y2);
      } else {
        surface.drawLine(x1, y1, x2, y2, item.colour);
      }
      break;
    case ItemOp::Box:
      if (item.colour == kForeground) {
        surface.drawBox(x1, y1, x2, y2);
      } else {
        surface.drawBox(x1, y1, x2, y2, item.colour);
      }
      break;
    case ItemOp::Fill:
      surface.fillBox(x1, y1, x2, y2, item.colour);
      break;
  }
}

void drawRows(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items,
              std::span<const std::string_view> slots, float top) {
  for (const LayoutItem& item : items) {
    // Copy k is shifted by k times the step: count 3 with dx 10 draws at 0, 10 and 20 before the
    // next row starts; count 0 draws nothing.
    for (int k = 0; k < item.repeat.count; ++k) {
      drawOnce(surface, texts, item, static_cast<float>(k * item.repeat.dx),
               static_cast<float>(k * item.repeat.dy) + top, slots);
    }
  }
}

}  // namespace

void drawItems(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items,
               std::span<const std::string_view> slots) {
  drawRows(surface, texts, items, slots, 0);
}

void drawItemsBelow(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items, float top) {
  // Passes no slot texts, and drawOnce() indexes them unchecked, so these rows must not include a
  // Slot item.
  drawRows(surface, texts, items, {}, top);
}

}  // namespace toneria
