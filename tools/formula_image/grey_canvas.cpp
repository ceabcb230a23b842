// Drawing onto the grey picture: sprites darken by their coverage, frames are hard black lines.
#include "grey_canvas.h"

#include <algorithm>

namespace toneria::formula {

// Every mark reaches the one row-major pixel buffer through the same clipped stamping, frames
// included, since each frame is first turned into four solid sprites.
GreyCanvas::GreyCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 255) {}

void GreyCanvas::stamp(const Sprite& sprite, int originX, int originY) {
  for (int sy = 0; sy < sprite.height; ++sy) {
    const int y = originY + sprite.top + sy;
    if (y < 0 || y >= height_) continue;
    for (int sx = 0; sx < sprite.width; ++sx) {
      const int x = originX + sprite.left + sx;
      if (x < 0 || x >= width_) continue;
      const std::uint8_t cover = sprite.coverage[static_cast<std::size_t>(sy) * sprite.width + sx];
      std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
      // Keeping the darker value makes stamping order irrelevant: coverage 200 leaves grey 55, and
      // a later coverage of 100, which would be 155, does not change it.
      pixel = std::min<std::uint8_t>(pixel, static_cast<std::uint8_t>(255 - cover));
    }
  }
}

void GreyCanvas::drawFrame(const Frame& frame) {
  // Frame edges are inclusive, so neighbouring sides share their corner pixel; stamping it twice
  // still gives 0.
  stamp(solidBox(frame.left, frame.top, frame.right, frame.top), 0, 0);
  stamp(solidBox(frame.left, frame.bottom, frame.right, frame.bottom), 0, 0);
  stamp(solidBox(frame.left, frame.top, frame.left, frame.bottom), 0, 0);
  stamp(solidBox(frame.right, frame.top, frame.right, frame.bottom), 0, 0);
}

}  // namespace toneria::formula
