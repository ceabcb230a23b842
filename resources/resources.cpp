#include "resources.h"

#ifndef TONERIA_FORMULA_KEPT_APART
extern "C" const std::uint8_t toneria_formula_dib[];
extern "C" const std::uint8_t toneria_formula_dib_end[];
#endif
extern "C" const std::uint8_t toneria_glyphs_atlas[];
extern "C" const std::uint8_t toneria_glyphs_atlas_end[];

namespace toneria {

#ifdef TONERIA_FORMULA_KEPT_APART
extern ResourceFetcher keptApartFetcher;  // fetcher.cpp
#endif

namespace {

std::span<const std::uint8_t> between(const std::uint8_t* begin, const std::uint8_t* end) {
  // The end symbol marks one past the last byte, so the difference is the size.
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::span<const std::uint8_t> findResource(std::string_view name) {
  if (name == kGlyphAtlasName) return between(toneria_glyphs_atlas, toneria_glyphs_atlas_end);
#ifdef TONERIA_FORMULA_KEPT_APART
  if (name == kFormulaImageName && keptApartFetcher) return keptApartFetcher(name);
#else
  if (name == kFormulaImageName) return between(toneria_formula_dib, toneria_formula_dib_end);
#endif
  return {};
}

}  // namespace toneria
