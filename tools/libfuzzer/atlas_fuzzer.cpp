// The glyph atlas parser on any bytes. The body size and the checksum in the header are set to match
// the body before parsing, as a random change would almost never keep them right and the fuzzer would
// never get past them to the tables. An atlas it accepts must answer every lookup within its glyphs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screen/glyph_atlas.h"

namespace {

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() >= toneria::kAtlasHeaderSize) {
    const std::span<const std::uint8_t> body(bytes.data() + toneria::kAtlasHeaderSize,
                                             bytes.size() - toneria::kAtlasHeaderSize);
    put32(bytes, 16, static_cast<std::uint32_t>(body.size()));
    put32(bytes, 20, toneria::atlasChecksum(body));
  }
  try {
    const toneria::GlyphAtlas atlas = toneria::GlyphAtlas::parse(bytes);
    for (const auto& e : atlas.entries()) {
      const toneria::Glyph& g = atlas.glyph(e.code, e.sx, e.sy);
      if (&g != e.glyph || !atlas.holds(e.code, e.sx, e.sy)) std::abort();
      // The surface draws runs without clipping them again: each must lie in the character's cells.
      for (const toneria::GlyphRun& r : g.runs) {
        if (r.dx < 0 || r.dy < 0 || r.length <= 0 ||
            r.dx + r.length > toneria::glyphCellWidth(e.code, e.sx) || r.dy >= toneria::kCellHeight * e.sy) {
          std::abort();
        }
      }
      const char32_t cp = atlas.codePointOf(e.code);
      if (cp != 0 && atlas.codeOf(cp) != e.code) std::abort();
    }
    (void)atlas.glyph(0xFFFF, 4, 4);
    (void)atlas.glyph(0, 1, 1);
  } catch (const toneria::AtlasError&) {
  }
  return 0;
}
