// The glyphs stored with the program: every character the screens draw, at every scale they draw it
// at, rendered from the Mincho face when the program was built (tools/glyph_atlas), with the Unicode
// code point of each double-byte CP932 character the texts use. Checked and unpacked once; after
// that a lookup neither allocates nor reads anything outside the program.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/glyph_source.h"

namespace toneria {

// The stored form, all numbers little-endian:
//   header    magic "TNGA", u16 version, u16 header size (24), u32 character count, u32 glyph count,
//             u32 body size, u32 CRC-32 of the body
//   body      characters: {u16 CP932 code, u16 0, u32 code point}, by code
//             glyphs: {u16 code, u8 sx, u8 sy, u8 left, u8 top, u8 width, u8 height, u32 bits offset},
//             by code, then sx, then sy; the box is the ink's, inside the glyph's cells
//             bits: per glyph, height rows of (width + 7) / 8 bytes, leftmost pixel in the high bit
inline constexpr char kAtlasMagic[4] = {'T', 'N', 'G', 'A'};
inline constexpr std::uint16_t kAtlasVersion = 1;
inline constexpr std::size_t kAtlasHeaderSize = 24;
inline constexpr std::size_t kAtlasCharacterSize = 8;
inline constexpr std::size_t kAtlasGlyphSize = 12;

// The reflected CRC-32 of zlib and PNG.
std::uint32_t atlasChecksum(std::span<const std::uint8_t> bytes);

// A stored atlas that cannot be used; the message says what is wrong with it. What to do about it
// depends on how the program came (rebuilt, reinstalled, downloaded again): the platform's report says.
class AtlasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CharacterCode {
  std::uint16_t code;  // lead << 8 | trail
  char32_t codePoint;
};

class GlyphAtlas : public GlyphSource {
 public:
  // Throws AtlasError for bytes that are not a whole, undamaged atlas of this version.
  static GlyphAtlas parse(std::span<const std::uint8_t> bytes);
  // The atlas built into the program, checked on the first call; throws AtlasError when damaged.
  static const GlyphAtlas& embedded();

  // A code or scale the atlas does not hold gives an empty glyph, as a code without character does.
  const Glyph& glyph(std::uint16_t code, int sx, int sy) const override;
  bool holds(std::uint16_t code, int sx, int sy) const;

  struct Entry {
    std::uint16_t code;
    int sx, sy;
    const Glyph* glyph;
  };
  std::vector<Entry> entries() const;

  // The double-byte characters of the texts, by code.
  std::span<const CharacterCode> characters() const { return byCode_; }
  // 0 when the atlas has no such character.
  char32_t codePointOf(std::uint16_t code) const noexcept;
  std::uint16_t codeOf(char32_t codePoint) const noexcept;

 private:
  GlyphAtlas() = default;

  std::vector<CharacterCode> byCode_;
  std::vector<CharacterCode> byCodePoint_;
  std::vector<std::uint32_t> keys_;  // code << 8 | sx << 4 | sy, ascending; parallel to glyphs_
  std::vector<Glyph> glyphs_;
};

}  // namespace toneria
