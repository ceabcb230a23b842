// Small helpers shared by the screen tests: the one Mincho face for every text test, and ways to
// look at a surface as data.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "screen/glyph_source.h"
#include "screen/surface.h"

namespace toneria::testing {

using PixelSet = std::set<std::pair<int, int>>;

inline GlyphSource& sharedGlyphs() {
  static const std::unique_ptr<GlyphSource> glyphs = GlyphSource::load();
  return *glyphs;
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

}  // namespace toneria::testing
