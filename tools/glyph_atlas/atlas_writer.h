// The stored form of the glyph atlas (its layout is described in screen/glyph_atlas.h), made from the
// glyphs as runs. The same content always gives the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "atlas_content.h"
#include "screen/glyph_source.h"

namespace toneria::atlas {

struct RenderedGlyph {
  GlyphKey key;
  Glyph glyph;
};

// glyphs in key order; throws std::invalid_argument for ink outside a glyph's cells.
std::vector<std::uint8_t> encodeAtlas(const std::vector<CharacterCode>& characters,
                                      const std::vector<RenderedGlyph>& glyphs);

// Throws std::runtime_error when the file cannot be written completely.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace toneria::atlas
