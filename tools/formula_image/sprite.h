// Coverage sprites: small 8-bit coverage images positioned relative to an origin, the unit in which the
// formula sheet is composed before anything touches the canvas. Sprites combine by taking the larger
// coverage, so the order in which parts are merged never changes a pixel.
#pragma once
#include <cstdint>
#include <vector>

namespace toneria::formula {

// Inclusive pixel box; empty when right < left.
struct InkBox {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  bool empty() const { return right < left || bottom < top; }
  int width() const { return empty() ? 0 : right - left + 1; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  InkBox shifted(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  InkBox unitedWith(const InkBox& other) const;
  bool intersects(const InkBox& other) const;
};

struct Sprite {
  int left = 0;  // position of the first coverage byte relative to the sprite's origin
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // row-major, width * height, 0 = nothing, 255 = full

  std::uint8_t at(int x, int y) const;  // origin-relative; 0 outside
  InkBox inkBox() const;                // box of all non-zero coverage, origin-relative
};

// Puts src into dst with src's origin at (dx, dy) of dst's coordinates; dst grows as needed.
void mergeInto(Sprite& dst, const Sprite& src, int dx, int dy);

// An anti-aliased straight stroke with round ends, coordinates in pixels relative to the origin, where
// pixel (x, y) covers [x, x + 1) x [y, y + 1).
Sprite strokeSegment(double x0, double y0, double x1, double y1, double width);

// A fully covered rectangle, corners included.
Sprite solidBox(int left, int top, int right, int bottom);

}  // namespace toneria::formula
