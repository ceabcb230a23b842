// Mincho glyphs for the surface's text: finds the face through fontconfig, rasterises each CP932
// character once per scale with FreeType in mono mode and keeps it as horizontal runs of set pixels,
// already placed and clipped in its character cell. Where the cell goes and which colour is used is
// the surface's business.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace toneria {

inline constexpr int kCellWidth = 10;   // a half-width cell at scale 1
inline constexpr int kCellHeight = 20;  // every cell at scale 1
inline constexpr int kMaxTextScale = 4;

// One row segment of set pixels, relative to the top-left corner of the character's first cell.
struct GlyphRun {
  std::int16_t dx;
  std::int16_t dy;
  std::int16_t length;
};

struct Glyph {
  std::vector<GlyphRun> runs;
};

class GlyphSource {
 public:
  // The Mincho face the system's fontconfig finds; throws std::runtime_error when there is none.
  static std::unique_ptr<GlyphSource> load();
  // The same search, but through the fontconfig configuration in that file (tests use it to present
  // a machine without Mincho fonts).
  static std::unique_ptr<GlyphSource> loadWithConfig(const std::string& fontconfigFile);
  // A face straight from a font file; throws std::runtime_error when FreeType cannot open it.
  static std::unique_ptr<GlyphSource> fromFile(const std::string& path, int faceIndex = 0);

  ~GlyphSource();
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  // code: a single-byte CP932 code (< 0x100) or lead << 8 | trail. sx, sy in 1..kMaxTextScale.
  // Rasterised on first use; later calls with the same arguments neither rasterise nor allocate.
  // A code that has no character, or no glyph in the face, gives an empty glyph.
  const Glyph& glyph(std::uint16_t code, int sx, int sy);

  const std::string& fontFile() const { return fontFile_; }
  const std::string& family() const { return family_; }

 private:
  GlyphSource(FT_LibraryRec_* library, FT_FaceRec_* face, std::string file, std::string family);
  Glyph rasterise(std::uint16_t code, int sx, int sy);

  FT_LibraryRec_* library_;
  FT_FaceRec_* face_;
  std::string fontFile_;
  std::string family_;
  std::unordered_map<std::uint32_t, Glyph> cache_;
};

// Whether a fontconfig family name names a Mincho face ("IPAMincho", "ＭＳ 明朝", ...).
bool isMinchoFamily(const std::string& family);

}  // namespace toneria
