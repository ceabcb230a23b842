// Font lookup for the formula sheet. Fontconfig always answers with some font, so a match only counts
// when it really is the requested family; anything else is reported as a missing package rather than
// silently drawing the sheet in whatever face the machine happens to prefer.
#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <cstdio>
#include <optional>

namespace toneria::formula {
namespace {

struct FontFile {
  std::string path;
  int index = 0;
  bool italic = false;
};

// Gives nothing when the pattern cannot be parsed, the answer belongs to another family, or it
// names no file. The caller decides whether that is an error.
std::optional<FontFile> matchFont(const char* pattern, const char* family) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (query == nullptr) return std::nullopt;
  // Both substitutions have to run before FcFontMatch, which expects a completed query.
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  if (match == nullptr) return std::nullopt;

  std::optional<FontFile> found;
  bool familyMatches = false;
  FcChar8* name = nullptr;
  // A font can carry several family names, so each is compared, ignoring case.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) familyMatches = true;
  }
  FcChar8* file = nullptr;
  if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The path is copied into a std::string because file points into match, which is destroyed
    // below.
    FontFile font{reinterpret_cast<const char*>(file), 0, false};
    FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Oblique counts as italic here: only a roman slant is excluded.
    font.italic = slant != FC_SLANT_ROMAN;
    found = font;
  }
  FcPatternDestroy(match);
  return found;
}

// The face belongs to library and is released together with it.
FT_Face openFace(FT_Library library, const FontFile& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, font.path.c_str(), font.index, &face) != 0) {
    throw std::runtime_error("FreeType cannot open " + font.path);
  }
  return face;
}

FontFile requireFont(const char* pattern, const char* family, const char* package) {
  std::optional<FontFile> font = matchFont(pattern, family);
  if (!font) {
    throw MissingFontError(std::string("font \"") + family + "\" not found; install the Debian package " +
                           package);
  }
  return *font;
}

// Decides by code point alone: ｺ (U+FF7A) is Japanese, while φ (U+03C6) and ² (U+00B2) are not.
bool isJapanese(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xFF01 && c <= 0xFF9F);    // full-width forms and half-width katakana
}

}  // namespace

// The font lookups come before FreeType is initialised, so a MissingFontError leaves no library to
// release.
FontSet::FontSet(ItalicSource italics) {
  if (!FcInit()) throw std::runtime_error("fontconfig cannot be initialised");
  const FontFile mincho = requireFont("IPAMincho", "IPAMincho", "fonts-ipafont-mincho");
  const FontFile serif = requireFont("DejaVu Serif", "DejaVu Serif", "fonts-dejavu-core");
  // Optional, unlike the two above. Fontconfig may answer with the upright face of the same
  // family, hence the check of italic->italic before it is opened.
  const std::optional<FontFile> italic = matchFont("DejaVu Serif:style=Italic", "DejaVu Serif");

  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot be initialised");
  try {
    mincho_ = openFace(library_, mincho);
    serif_ = openFace(library_, serif);
    if (italics == ItalicSource::ItalicFace && italic && italic->italic) {
      serifItalic_ = openFace(library_, *italic);
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the library, with the faces
    // already opened from it, is released here.
    FT_Done_FreeType(library_);
    throw;
  }
}

FontSet::~FontSet() {
  // This also closes the faces, so a FaceChoice must not be used after its FontSet is gone.
  FT_Done_FreeType(library_);
}

// Slant affects only the serif choice; Mincho glyphs stay upright. The preference merely sets
// which face is asked first, so a Mincho request can still end in the serif face.
FaceChoice FontSet::faceFor(char32_t codePoint, Slant slant, FacePreference preference) const {
  FaceChoice latin{serif_, false};
  if (slant == Slant::Italic) {
    latin = serifItalic_ != nullptr ? FaceChoice{serifItalic_, false} : FaceChoice{serif_, true};
  }
  const FaceChoice japanese{mincho_, false};
  const bool mincho = preference == FacePreference::Mincho || isJapanese(codePoint);
  const FaceChoice preferred = mincho ? japanese : latin;
  const FaceChoice other = mincho ? latin : japanese;
  // Glyph index 0 is FreeType's sign that the face has no glyph for the character.
  if (FT_Get_Char_Index(preferred.face, codePoint) != 0) return preferred;
  if (FT_Get_Char_Index(other.face, codePoint) != 0) return other;
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
  throw std::runtime_error(std::string("no installed face has a glyph for ") + hex);
}

}  // namespace toneria::formula
