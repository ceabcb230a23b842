// The one rectangle of the program: two corners, both included, as every drawing call takes them. A
// region that is drawn and hit-tested is one Rect: drawBox draws its edges, holds() is true on them,
// holdsStrictly() only inside them, which is how the mouse regions and return boxes test a pointer.
#pragma once

namespace toneria {

struct Rect {
  int x1, y1, x2, y2;  // empty when x1 > x2 or y1 > y2

  constexpr bool holds(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
  constexpr bool holdsStrictly(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
  constexpr bool empty() const { return x1 > x2 || y1 > y2; }
  constexpr int width() const { return x2 - x1 + 1; }
  constexpr int height() const { return y2 - y1 + 1; }
  // The rectangle grown by n pixels on every side (shrunk for a negative n).
  constexpr Rect grown(int n) const { return {x1 - n, y1 - n, x2 + n, y2 + n}; }
  constexpr long area() const { return empty() ? 0 : static_cast<long>(width()) * height(); }
  // The smallest rectangle that holds both; an empty one adds nothing.
  constexpr Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1, x2 > o.x2 ? x2 : o.x2, y2 > o.y2 ? y2 : o.y2};
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace toneria
