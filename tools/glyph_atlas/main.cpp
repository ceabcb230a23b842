// toneria-glyph-atlas OUTPUT_PATH: renders every glyph the program draws with the installed IPAMincho
// and writes the atlas in its stored form. Exit codes: 0 written, 1 usage or other failure, 3 no
// Mincho font is installed (the tests tell that case apart and skip instead of failing).
#include <cstdio>
#include <exception>
#include <vector>

#include "atlas_content.h"
#include "atlas_writer.h"
#include "font_glyphs.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitMissingFont = 3;

}  // namespace

int main(int argc, char** argv) {
  using namespace toneria::atlas;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_PATH\n", argc > 0 ? argv[0] : "toneria-glyph-atlas");
    return kExitFailure;
  }
  std::unique_ptr<FontGlyphs> font;
  try {
    font = FontGlyphs::load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-glyph-atlas: %s\n", e.what());
    return kExitMissingFont;
  }
  try {
    const AtlasContent content = collectProgramContent();
    std::vector<RenderedGlyph> glyphs;
    for (const GlyphKey& key : content.glyphs) {
      glyphs.push_back({key, font->rasterise(key.code, key.sx, key.sy)});
    }
    writeFile(argv[1], encodeAtlas(content.characters, glyphs));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-glyph-atlas: %s\n", e.what());
    return kExitFailure;
  }
  return 0;
}
