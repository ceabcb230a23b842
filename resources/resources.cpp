/*
 * Looks up data built into the binary: the name is compared with the two known constants, and the
 * matching begin and end symbols become a span over the bytes in place, without a copy.
 */
#include "resources.h"

extern "C" const std::uint8_t toneria_formula_dib[];
extern "C" const std::uint8_t toneria_formula_dib_end[];
extern "C" const std::uint8_t toneria_glyphs_atlas[];
extern "C" const std::uint8_t toneria_glyphs_atlas_end[];

namespace toneria {

namespace {

std::span<const std::uint8_t> between(const std::uint8_t* begin, const std::uint8_t* end) {
  // The end symbol marks one past the last byte, so the difference is the size.
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::span<const std::uint8_t> findResource(std::string_view name) {
  if (name == kFormulaImageName) return between(toneria_formula_dib, toneria_formula_dib_end);
  if (name == kGlyphAtlasName) return between(toneria_glyphs_atlas, toneria_glyphs_atlas_end);
  return {};
}

}  // namespace toneria
