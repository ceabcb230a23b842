// The three faces the formula sheet is set in, found through fontconfig and opened with FreeType: a
// Mincho face for Japanese, a serif face for Latin, digits and Greek, and its italic for the symbols
// under the root signs. It also decides which face draws a given character.
#pragma once
#include <stdexcept>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace toneria::formula {

// A required face is not installed; the message names the Debian package that provides it.
class MissingFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Slant { Upright, Italic };

// Brackets and punctuation set inside Japanese text look right in the Mincho face's own forms.
enum class FacePreference { ByCharacter, Mincho };

struct FaceChoice {
  FT_Face face = nullptr;
  bool synthesiseOblique = false;  // the italic face is missing, so the upright one gets slanted
};

// Where italic glyphs come from: the italic face, or (when it is missing, and in tests) the upright
// face slanted by FreeType.
enum class ItalicSource { ItalicFace, SlantedUpright };

class FontSet {
 public:
  // Throws MissingFontError, or std::runtime_error when FreeType fails. Without the italic face the
  // upright one is slanted instead, whatever `italics` asks for.
  explicit FontSet(ItalicSource italics = ItalicSource::ItalicFace);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Japanese (kanji, kana, full-width forms, half-width katakana) goes to Mincho, the rest to the
  // serif face unless Mincho is preferred; when the chosen face lacks the glyph the other one is
  // tried. Throws std::runtime_error when neither has it.
  FaceChoice faceFor(char32_t codePoint, Slant slant, FacePreference preference) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face mincho_ = nullptr;
  FT_Face serif_ = nullptr;
  FT_Face serifItalic_ = nullptr;  // null when only the oblique fallback is available
};

}  // namespace toneria::formula
