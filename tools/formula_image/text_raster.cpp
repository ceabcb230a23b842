// Glyph rendering for the formula sheet. Pen positions are kept in 26.6 fixed point from unhinted
// advances and each outline is shifted by its fractional pen offset before rendering, so spacing stays
// true to the font while every run still starts on a whole pixel.
#include "text_raster.h"

#include <stdexcept>
#include <vector>

#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

namespace toneria::formula {
namespace {

// Unhinted outlines scale smoothly with the pixel size, so a row's ink height can be matched to the
// pixel, and the result does not hang on the version of FreeType's hinting engines.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07, extra = 3;
    } else {
      throw std::runtime_error("invalid UTF-8 in formula text");
    }
    if (i + extra >= text.size() && extra > 0) {
      throw std::runtime_error("truncated UTF-8 in formula text");
    }
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) throw std::runtime_error("invalid UTF-8 in formula text");
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

void check(FT_Error error, const char* what) {
  if (error != 0) throw std::runtime_error(std::string("FreeType failed to ") + what);
}

Sprite fromBitmap(const FT_Bitmap& bitmap, int left, int top) {
  Sprite out{left, top, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < out.width; ++x) out.coverage[static_cast<std::size_t>(y) * out.width + x] = row[x];
  }
  return out;
}

}  // namespace

Sprite renderText(const FontSet& fonts, std::string_view utf8, double pixelSize, Slant slant,
                  FacePreference faces) {
  Sprite out;
  const auto charSize = static_cast<FT_F26Dot6>(pixelSize * 64 + 0.5);
  FT_Pos pen = 0;
  FT_Face previousFace = nullptr;
  FT_UInt previousGlyph = 0;
  for (char32_t c : decodeUtf8(utf8)) {
    const FaceChoice choice = fonts.faceFor(c, slant, faces);
    FT_Face face = choice.face;
    check(FT_Set_Char_Size(face, 0, charSize, 72, 72), "set the character size");
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (face == previousFace && FT_HAS_KERNING(face) && previousGlyph != 0) {
      FT_Vector kerning{};
      check(FT_Get_Kerning(face, previousGlyph, glyph, FT_KERNING_UNFITTED, &kerning), "read kerning");
      pen += kerning.x;
    }
    check(FT_Load_Glyph(face, glyph, kLoadFlags), "load a glyph");
    FT_GlyphSlot slot = face->glyph;
    if (choice.synthesiseOblique) FT_GlyphSlot_Oblique(slot);
    FT_Outline_Translate(&slot->outline, pen & 63, 0);
    check(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL), "render a glyph");
    mergeInto(out,
              fromBitmap(slot->bitmap, static_cast<int>(pen >> 6) + slot->bitmap_left, -slot->bitmap_top), 0,
              0);
    pen += slot->linearHoriAdvance >> 10;  // 16.16 to 26.6
    previousFace = face;
    previousGlyph = glyph;
  }
  return out;
}

}  // namespace toneria::formula
