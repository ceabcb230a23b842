// What the glyph atlas holds: every (character, scale) the program's text tables say it draws, and
// the code point of each double-byte character its texts use, found by walking those tables.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "screen/glyph_atlas.h"

namespace toneria::atlas {

struct GlyphKey {
  std::uint16_t code;
  int sx, sy;
  auto operator<=>(const GlyphKey&) const = default;
};

struct AtlasContent {
  std::vector<CharacterCode> characters;  // by code
  std::set<GlyphKey> glyphs;
};

// Converts with the system's iconv; throws std::runtime_error for a text that has no CP932 form.
AtlasContent collectProgramContent();

}  // namespace toneria::atlas
