// Coverage sprites: merging, ink boxes, and the two shapes the sheet draws besides glyphs, strokes
// and solid rules. Strokes take their coverage from the distance of the pixel centre to the segment,
// which keeps the result smooth and reproducible without a full polygon rasteriser.
#include "sprite.h"

#include <algorithm>
#include <cmath>

namespace toneria::formula {

// Builds, measures and combines coverage sprites. Strokes and boxes are created with their own
// offset from the origin, and merging copies two sprites into one rectangle that spans both.
// Merging reads through the bounds-checked lookup, so pixels outside either sprite count as 0. A
// sprite's rectangle may be larger than its ink, which is why the ink box is found by scanning for
// non-zero coverage.
InkBox InkBox::unitedWith(const InkBox& other) const {
  // An empty box adds nothing, so a union can start from a default InkBox without its 0, 0 corner
  // being pulled in.
  if (empty()) return other;
  if (other.empty()) return *this;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

bool InkBox::intersects(const InkBox& other) const {
  if (empty() || other.empty()) return false;
  // Edges are inclusive: a box ending at column 5 meets one starting at 5, but not one starting at
  // 6.
  return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
}

std::uint8_t Sprite::at(int x, int y) const {
  const int cx = x - left;
  const int cy = y - top;
  if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 0;
  return coverage[static_cast<std::size_t>(cy) * width + cx];
}

InkBox Sprite::inkBox() const {
  InkBox box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (coverage[static_cast<std::size_t>(y) * width + x] != 0) {
        box = box.unitedWith(InkBox{left + x, top + y, left + x, top + y});
      }
    }
  }
  return box;
}

void mergeInto(Sprite& dst, const Sprite& src, int dx, int dy) {
  if (src.width == 0 || src.height == 0) return;
  // An empty dst takes over src's bounds; merging normally would stretch the result to dst's
  // unused position.
  if (dst.width == 0 || dst.height == 0) {
    dst = src;
    dst.left += dx;
    dst.top += dy;
    return;
  }
  const int left = std::min(dst.left, src.left + dx);
  const int top = std::min(dst.top, src.top + dy);
  // Right and bottom are exclusive here: dst at 0 with width 4 and src at 3 with width 5, moved by
  // 2, span 0 to 10.
  const int right = std::max(dst.left + dst.width, src.left + dx + src.width);
  const int bottom = std::max(dst.top + dst.height, src.top + dy + src.height);
  Sprite merged{left, top, right - left, bottom - top, {}};
  merged.coverage.assign(static_cast<std::size_t>(merged.width) * merged.height, 0);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      merged.coverage[static_cast<std::size_t>(y - top) * merged.width + (x - left)] =
          std::max(dst.at(x, y), src.at(x - dx, y - dy));
    }
  }
  dst = std::move(merged);
}

Sprite strokeSegment(double x0, double y0, double x1, double y1, double width) {
  // Coverage reaches zero at width / 2 + 0.5 from the segment, so this margin keeps the whole soft
  // edge inside the sprite.
  const double reach = width / 2 + 1;
  const int left = static_cast<int>(std::floor(std::min(x0, x1) - reach));
  const int top = static_cast<int>(std::floor(std::min(y0, y1) - reach));
  const int right = static_cast<int>(std::ceil(std::max(x0, x1) + reach));
  const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + reach));
  Sprite out{left, top, right - left + 1, bottom - top + 1, {}};
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const double px = x + 0.5 - x0;
      const double py = y + 0.5 - y0;
      // Clamping t to the segment measures distance from the nearer end beyond it, which rounds
      // the ends. A zero-length segment becomes a dot instead of dividing by zero.
      const double t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
      const double distance = std::hypot(px - t * dx, py - t * dy);
      // The edge fades over one pixel: with width 2, coverage is full up to distance 0.5, half at
      // 1 and zero from 1.5.
      const double cover = std::clamp(width / 2 + 0.5 - distance, 0.0, 1.0);
      out.coverage[static_cast<std::size_t>(y - top) * out.width + (x - left)] =
          static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  }
  return out;
}

Sprite solidBox(int left, int top, int right, int bottom) {
  // Equal left and right give a one-pixel column; callers must pass corners in order, because the
  // size is computed from their difference.
  Sprite out{left, top, right - left + 1, bottom - top + 1, {}};
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 255);
  return out;
}

}  // namespace toneria::formula
