// The 8-bit grey picture the formula sheet is drawn on: 0 black, 255 white, top row first. Ink only
// ever darkens a pixel, so overlapping glyph edges and lines never lighten each other.
#pragma once
#include <cstdint>
#include <vector>

#include "formula_content.h"
#include "sprite.h"

namespace toneria::formula {

class GreyCanvas {
 public:
  GreyCanvas(int width, int height);  // all white

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Coverage c becomes grey 255 - c where that is darker than what is there; clipped to the canvas.
  void stamp(const Sprite& sprite, int originX, int originY);
  void drawFrame(const Frame& frame);  // solid black, 1 pixel wide

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace toneria::formula
