// Mincho glyphs straight from the installed font, as the program drew them before its glyphs were
// stored with it: finds the face through fontconfig, rasterises each CP932 character once per scale
// with FreeType in mono mode and keeps it as runs, placed and clipped in its character cell. The
// atlas generator renders with it, and the tests compare the atlas with it.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "screen/glyph_source.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace toneria::atlas {

class FontGlyphs : public GlyphSource {
 public:
  // The Mincho face the system's fontconfig finds; throws std::runtime_error when there is none.
  static std::unique_ptr<FontGlyphs> load();
  // The same search, but through the fontconfig configuration in that file (tests use it to present
  // a machine without Mincho fonts).
  static std::unique_ptr<FontGlyphs> loadWithConfig(const std::string& fontconfigFile);
  // A face straight from a font file; throws std::runtime_error when FreeType cannot open it.
  static std::unique_ptr<FontGlyphs> fromFile(const std::string& path, int faceIndex = 0);

  ~FontGlyphs() override;
  FontGlyphs(const FontGlyphs&) = delete;
  FontGlyphs& operator=(const FontGlyphs&) = delete;

  // Rasterised on first use; later calls with the same arguments neither rasterise nor allocate.
  const Glyph& glyph(std::uint16_t code, int sx, int sy) const override;
  // A fresh rasterisation, bypassing the cache.
  Glyph rasterise(std::uint16_t code, int sx, int sy) const;

  const std::string& fontFile() const { return fontFile_; }
  const std::string& family() const { return family_; }

 private:
  FontGlyphs(FT_LibraryRec_* library, FT_FaceRec_* face, std::string file, std::string family);

  FT_LibraryRec_* library_;
  FT_FaceRec_* face_;
  std::string fontFile_;
  std::string family_;
  mutable std::unordered_map<std::uint32_t, Glyph> cache_;
};

// Whether a fontconfig family name names a Mincho face ("IPAMincho", "ＭＳ 明朝", ...).
bool isMinchoFamily(const std::string& family);

}  // namespace toneria::atlas
