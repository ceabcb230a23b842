/*
 * Finds a Mincho face through fontconfig and turns its characters into horizontal runs of ink with
 * FreeType. Both ways of loading differ only in the configuration they search; they meet in
 * loadFrom, which picks a file and hands it to fromFile. After that fontconfig is no longer
 * needed, and glyph answers from its cache or calls rasterise. Though const, glyph changes both
 * the cache and the size set on the shared face, so calls on one object must not overlap.
 */
#include "font_glyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "iconv_cp932.h"

namespace toneria::atlas {

namespace {

constexpr const char* kPreferredFamily = "IPAMincho";
constexpr const char* kNoMinchoMessage =
    "no Mincho font found; install the Debian package fonts-ipafont-mincho";

struct FontChoice {
  std::string file;
  int index = 0;
  std::string family;
  bool monospace = false;
};

// A pattern can carry several family names (IPAMincho also calls itself "IPA明朝"); the first Mincho
// one is the face's name for us.
std::optional<std::string> minchoFamilyOf(FcPattern* pattern) {
  // Points into the pattern, which keeps ownership; the name is copied out before it is returned.
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    std::string name(reinterpret_cast<const char*>(family));
    if (isMinchoFamily(name)) return name;
  }
  return std::nullopt;
}

// Gives nothing unless the pattern has a Mincho family, a file and an outline face. The choice
// holds copies of the strings, so callers may destroy the pattern straight afterwards.
std::optional<FontChoice> choiceFrom(FcPattern* pattern) {
  auto family = minchoFamilyOf(pattern);
  FcChar8* file = nullptr;
  if (!family || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  // Stays true when the pattern does not say, so only a face that declares itself a bitmap is
  // turned away.
  FcBool outline = FcTrue;
  FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline);
  if (!outline) return std::nullopt;  // bitmap-only faces cannot be scaled to every cell size
  FontChoice choice;
  choice.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(pattern, FC_INDEX, 0, &choice.index);
  // fontconfig's spacing values rise from proportional through dual to mono and charcell, so the
  // >= also takes dual-width faces, whose glyphs are either half or full width. A pattern without
  // a spacing counts as proportional.
  int spacing = FC_PROPORTIONAL;
  choice.monospace =
      FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
  choice.family = *family;
  return choice;
}

// fontconfig never reports a missing family: it substitutes whatever it has, so the family of the
// match has to be checked before it is believed.
std::optional<FontChoice> matchPreferred(FcConfig* config) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredFamily));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  // Any Mincho family passes here, not just the preferred one; when fontconfig substitutes another
  // Mincho face, it is taken and the full listing is not run.
  auto choice = choiceFrom(match);
  FcPatternDestroy(match);
  return choice;
}

// Any other Mincho face; fixed-pitch ones first, then by name so the pick does not depend on the
// order of fontconfig's cache.
std::optional<FontChoice> listAnyMincho(FcConfig* config) {
  // An empty pattern matches every font. The listed patterns carry only the properties named in
  // the object set, so whatever choiceFrom reads has to be named there too.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SPACING, FC_OUTLINE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<FontChoice> choices;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    if (auto choice = choiceFrom(fonts->fonts[i])) choices.push_back(*choice);
  }
  if (fonts) FcFontSetDestroy(fonts);
  if (choices.empty()) return std::nullopt;
  // The file path settles ties between faces of the same family and pitch. The list is not empty
  // here, so the iterator can be dereferenced.
  return *std::min_element(choices.begin(), choices.end(), [](const FontChoice& a, const FontChoice& b) {
    if (a.monospace != b.monospace) return a.monospace;
    if (a.family != b.family) return a.family < b.family;
    return a.file < b.file;
  });
}

FontChoice findMincho(FcConfig* config) {
  if (auto choice = matchPreferred(config)) return *choice;
  if (auto choice = listAnyMincho(config)) return *choice;
  throw std::runtime_error(kNoMinchoMessage);
}

struct ConfigDestroyer {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDestroyer>;

// Takes over the configuration and frees it before the font is opened; the choice has its own
// strings and does not depend on it.
std::unique_ptr<FontGlyphs> loadFrom(ConfigPtr config) {
  const FontChoice choice = findMincho(config.get());
  config.reset();
  return FontGlyphs::fromFile(choice.file, choice.index);
}

}  // namespace

// Only ASCII letters are lowered, whatever the locale, so "IPAMincho" and "MINCHO" both match. The
// Japanese name has no case and is looked for in the untouched string.
bool isMinchoFamily(const std::string& family) {
  std::string lower(family);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower.find("mincho") != std::string::npos || family.find("明朝") != std::string::npos;
}

// A configuration of our own, destroyed after the search, rather than fontconfig's process-wide one
// (FcInit), which stays allocated until exit.
std::unique_ptr<FontGlyphs> FontGlyphs::load() {
  ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config)
    throw std::runtime_error("fontconfig could not be initialised; " + std::string(kNoMinchoMessage));
  return loadFrom(std::move(config));
}

std::unique_ptr<FontGlyphs> FontGlyphs::loadWithConfig(const std::string& fontconfigFile) {
  ConfigPtr config(FcConfigCreate());
  if (!config) throw std::runtime_error("fontconfig: out of memory");
  // FcTrue makes an unreadable file an error. The fonts are built second because the directories
  // to scan come from the parsed file.
  if (!FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(fontconfigFile.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config.get())) {
    throw std::runtime_error("fontconfig: cannot load configuration " + fontconfigFile);
  }
  return loadFrom(std::move(config));
}

// faceIndex selects a face inside a collection file. Once the object is made it owns both the
// library and the face; until then a failure has to release the library here.
std::unique_ptr<FontGlyphs> FontGlyphs::fromFile(const std::string& path, int faceIndex) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType could not be initialised");
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) {
    FT_Done_FreeType(library);
    throw std::runtime_error("cannot open font file " + path);
  }
  std::string family = face->family_name ? face->family_name : "";
  return std::unique_ptr<FontGlyphs>(new FontGlyphs(library, face, path, family));
}

FontGlyphs::FontGlyphs(FT_LibraryRec_* library, FT_FaceRec_* face, std::string file, std::string family)
    : library_(library), face_(face), fontFile_(std::move(file)), family_(std::move(family)) {}

// The face goes first: closing the library also destroys the faces still open in it, and the face
// would then be freed twice.
FontGlyphs::~FontGlyphs() {
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

const Glyph& FontGlyphs::glyph(std::uint16_t code, int sx, int sy) const {
  if (sx < 1 || sx > kMaxTextScale || sy < 1 || sy > kMaxTextScale) {
    throw std::out_of_range("text scale outside 1..4");
  }
  // The range check above keeps each scale within four bits, so keys cannot collide: code 0x889F
  // at scale 2 by 1 gives 0x889F21.
  const std::uint32_t key = static_cast<std::uint32_t>(code) << 8 | static_cast<std::uint32_t>(sx << 4 | sy);
  if (auto found = cache_.find(key); found != cache_.end()) return found->second;
  // Empty glyphs are cached as well, so a character the face lacks is looked up only once per
  // scale.
  return cache_.emplace(key, rasterise(code, sx, sy)).first->second;
}

// Returns a glyph without runs when the code has no character, the face lacks it, or FreeType
// cannot render it; the caller gets no other sign of which it was.
Glyph FontGlyphs::rasterise(std::uint16_t code, int sx, int sy) const {
  Glyph glyph;
  const char32_t codePoint = iconvCp932ToUnicode(code);
  if (codePoint == 0) return glyph;
  const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
  // Index 0 is the face's "missing glyph", often drawn as a box; leaving here keeps that shape out
  // of the result.
  if (index == 0) return glyph;
  // The em is the full-width cell, so half-width glyphs of a fixed-pitch face fill exactly one cell.
  if (FT_Set_Pixel_Sizes(face_, kCellHeight * sx, kCellHeight * sy) != 0 ||
      FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    return glyph;
  }
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  // A negative pitch means the rows are stored bottom up, while the loop below reads them top
  // down.
  if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.pitch < 0) return glyph;

  const int cellWidth = glyphCellWidth(code, sx);
  const int cellHeight = kCellHeight * sy;
  // The scaled ascender is in 64ths of a pixel, and adding 32 before the shift rounds it to the
  // nearest pixel: 880 (13.75 pixels) gives 14. bitmap_top counts upwards from the baseline, so a
  // glyph with bitmap_top 12 then starts at row 2 of the cell.
  const int baseline = static_cast<int>((FT_MulFix(face_->ascender, face_->size->metrics.y_scale) + 32) >> 6);
  const int left = slot->bitmap_left;
  const int top = baseline - slot->bitmap_top;
  // Ink the face puts outside the cell is cut off, so neighbouring cells never touch each other.
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    const int dy = top + row;
    if (dy < 0 || dy >= cellHeight) continue;
    const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    // One bit a pixel, highest bit leftmost, or one byte a pixel, where half coverage and above
    // counts as ink.
    auto isSet = [&](int col) {
      return mono ? (bits[col >> 3] & (0x80 >> (col & 7))) != 0 : bits[col] >= 128;
    };
    const int width = static_cast<int>(bitmap.width);
    for (int col = 0; col < width;) {
      if (!isSet(col)) {
        ++col;
        continue;
      }
      int end = col;
      while (end < width && isSet(end)) ++end;
      // With left at -1, ink in columns 0 to 3 becomes a run at 0 of length 3. A stretch wholly
      // outside the cell ends with from >= to and is dropped.
      const int from = std::max(left + col, 0);
      const int to = std::min(left + end, cellWidth);
      if (from < to) {
        glyph.runs.push_back({static_cast<std::int16_t>(from), static_cast<std::int16_t>(dy),
                              static_cast<std::int16_t>(to - from)});
      }
      col = end;
    }
  }
  // The glyph stays in the cache from here on, so spare capacity is given back.
  glyph.runs.shrink_to_fit();
  return glyph;
}

}  // namespace toneria::atlas
