// The program's resources with the glyph atlas cut short by one byte, linked in place of the real
// lookup into a test build of the desktop binary: its start-up must refuse the atlas, not draw with it.
#include <cstdint>
#include <span>
#include <string_view>

#include "resources/resources.h"

extern "C" const std::uint8_t toneria_formula_dib[];
extern "C" const std::uint8_t toneria_formula_dib_end[];
extern "C" const std::uint8_t toneria_glyphs_atlas[];
extern "C" const std::uint8_t toneria_glyphs_atlas_end[];

namespace toneria {

std::span<const std::uint8_t> findResource(std::string_view name) {
  if (name == kFormulaImageName) {
    return {toneria_formula_dib, static_cast<std::size_t>(toneria_formula_dib_end - toneria_formula_dib)};
  }
  if (name == kGlyphAtlasName) {
    return {toneria_glyphs_atlas,
            static_cast<std::size_t>(toneria_glyphs_atlas_end - toneria_glyphs_atlas - 1)};
  }
  return {};
}

}  // namespace toneria
