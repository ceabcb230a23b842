#include "screen/layout_table.h"

#include "screen/cp932.h"
#include "screen/surface.h"

namespace toneria {

namespace {

void drawText(Surface& surface, const LayoutItem& item, int x, int y, std::string_view cp932) {
  if (item.colour == kForeground) {
    surface.drawText(x, y, item.sx, item.sy, cp932);
  } else {
    surface.drawText(x, y, item.sx, item.sy, item.colour, cp932);
  }
}

void drawOnce(Surface& surface, Cp932Texts& texts, const LayoutItem& item, int dx, int dy,
              std::span<const std::string_view> slots) {
  const int x1 = item.x1 + dx, y1 = item.y1 + dy, x2 = item.x2 + dx, y2 = item.y2 + dy;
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

}  // namespace

void drawItems(Surface& surface, Cp932Texts& texts, std::span<const LayoutItem> items,
               std::span<const std::string_view> slots) {
  for (const LayoutItem& item : items) {
    for (int k = 0; k < item.repeat.count; ++k) {
      drawOnce(surface, texts, item, k * item.repeat.dx, k * item.repeat.dy, slots);
    }
  }
}

}  // namespace toneria
