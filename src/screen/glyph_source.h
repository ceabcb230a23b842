// What the surface's text is drawn from: for a CP932 character code at a text scale, its glyph as
// horizontal runs of set pixels, already placed and clipped in its character cell. Where the cell
// goes and which colour is used is the surface's business; where the runs come from is the source's.
#pragma once
#include <cstdint>
#include <vector>

namespace toneria {

inline constexpr int kCellWidth = 10;   // a half-width cell at scale 1
inline constexpr int kCellHeight = 20;  // every cell at scale 1
inline constexpr int kMaxTextScale = 4;

// One row segment of set pixels, relative to the top-left corner of the character's first cell.
struct GlyphRun {
  std::int16_t dx;
  std::int16_t dy;
  std::int16_t length;
  bool operator==(const GlyphRun&) const = default;
};

struct Glyph {
  std::vector<GlyphRun> runs;
};

// Width in pixels of the cells a code takes: double-byte codes take two half-width cells.
constexpr int glyphCellWidth(std::uint16_t code, int sx) {
  return kCellWidth * sx * (code > 0xFF ? 2 : 1);
}

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // code: a single-byte CP932 code (< 0x100) or lead << 8 | trail. sx, sy in 1..kMaxTextScale.
  // A code that has no character gives an empty glyph. Neither allocates once the source is ready
  // for the glyphs the program draws.
  virtual const Glyph& glyph(std::uint16_t code, int sx, int sy) const = 0;
};

}  // namespace toneria
