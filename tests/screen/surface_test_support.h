// Small helpers shared by the screen tests: the program's own glyphs for every text test, and ways to
// look at a surface as data.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "screen/glyph_atlas.h"
#include "screen/surface.h"

namespace toneria::testing {

using PixelSet = std::set<std::pair<int, int>>;

inline const GlyphSource& sharedGlyphs() {
  return GlyphAtlas::embedded();
}

inline std::vector<std::uint32_t> snapshot(const Surface& surface) {
  return {surface.pixels(), surface.pixels() + static_cast<std::size_t>(surface.width()) * surface.height()};
}

// Pixels whose colour differs from rgb (for "what was drawn on white", pass 0xFFFFFF).
inline PixelSet pixelsNot(const Surface& surface, std::uint32_t rgb) {
  PixelSet set;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) != rgb) set.insert({x, y});
    }
  }
  return set;
}

// The part of big whose top-left corner is (left, top), as large as small.
inline std::vector<std::uint32_t> crop(const Surface& big, int left, int top, int width, int height) {
  std::vector<std::uint32_t> out;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) out.push_back(big.pixel(x, y));
  }
  return out;
}

// An 8-bit bottom-up bitmap without file header, as the program stores its pictures; entry i of the
// colour table is grey i, and pixel (x, y) (y from the top) gets the index indexAt(x, y).
template <typename IndexAt>
std::vector<std::uint8_t> makeDib(int width, int height, IndexAt indexAt, bool topDown = false) {
  const int stride = (width + 3) & ~3;
  std::vector<std::uint8_t> dib;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    dib.push_back(static_cast<std::uint8_t>(v));
    dib.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(topDown ? -height : height));
  put16(1);
  put16(8);
  put32(0);
  put32(static_cast<std::uint32_t>(stride * height));
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) dib.push_back(static_cast<std::uint8_t>(i));
    dib.push_back(0);
  }
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < stride; ++x) dib.push_back(x < width ? static_cast<std::uint8_t>(indexAt(x, y)) : 0);
  }
  return dib;
}

inline std::uint32_t grey(int i) {
  return static_cast<std::uint32_t>(i) * 0x010101u;
}

}  // namespace toneria::testing
