#include "screen/glyph_atlas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "resources/resources.h"
#include "screen/cp932.h"
#include "screen/crc32.h"

namespace toneria {

namespace {

// Packs a glyph's identity so that numeric order is order by code, then sx, then sy: code 0x82A0
// at scales 2 and 1 gives 0x82A021. Each scale must fit in four bits, which holds for
// 1..kMaxTextScale.
constexpr std::uint32_t keyOf(std::uint16_t code, int sx, int sy) {
  return static_cast<std::uint32_t>(code) << 8 | static_cast<std::uint32_t>(sx << 4 | sy);
}

[[noreturn]] void damaged(const std::string& what) {
  throw AtlasError("the glyph atlas stored with the program is damaged (" + what + ")");
}

// Little-endian reads at byte offsets, with no bounds checks: parse() compares sizes before it
// reads.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t u8(std::size_t at) const { return bytes_[at]; }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t u32(std::size_t at) const {
    return bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The same runs the rasteriser made: row by row from the top, each row's set pixels left to right.
// Counted first and then stored, so that each glyph takes one allocation of exactly its size.
Glyph unpack(std::span<const std::uint8_t> bits, int left, int top, int width, int height) {
  const int stride = (width + 7) / 8;
  const auto eachRun = [&](auto&& use) {
    for (int row = 0; row < height; ++row) {
      const std::uint8_t* rowBits = bits.data() + static_cast<std::size_t>(row) * stride;
      const auto isSet = [&](int col) { return (rowBits[col >> 3] & (0x80 >> (col & 7))) != 0; };
      for (int col = 0; col < width;) {
        if (!isSet(col)) {
          ++col;
          continue;
        }
        int end = col;
        while (end < width && isSet(end)) ++end;
        use(row, col, end);
        col = end;
      }
    }
  };
  std::size_t count = 0;
  eachRun([&](int, int, int) { ++count; });
  // Made at its size in one step, so that no object waits to be cleaned up while it is allocated.
  std::vector<GlyphRun> runs(count);
  std::size_t next = 0;
  eachRun([&](int row, int col, int end) {
    runs[next++] = {static_cast<std::int16_t>(left + col), static_cast<std::int16_t>(top + row),
                    static_cast<std::int16_t>(end - col)};
  });
  return Glyph{std::move(runs)};
}

// The glyph table into keys and glyphs. Out of line on purpose: in parse the half-made atlas would be
// alive at every allocation here, and the browser build takes every call that may throw past
// something to clean up through a JavaScript wrapper, a thousand glyphs a thousand round trips.
[[gnu::noinline]] void unpackGlyphs(const Reader& in, std::size_t glyphTable, std::uint32_t glyphCount,
                                    std::span<const std::uint8_t> bits, std::vector<std::uint32_t>& keys,
                                    std::vector<Glyph>& glyphs) {
  keys.reserve(glyphCount);
  glyphs.reserve(glyphCount);
  for (std::uint32_t i = 0; i < glyphCount; ++i) {
    const std::size_t at = glyphTable + i * kAtlasGlyphSize;
    const std::uint16_t code = in.u16(at);
    const int sx = in.u8(at + 2), sy = in.u8(at + 3);
    const int left = in.u8(at + 4), top = in.u8(at + 5), width = in.u8(at + 6), height = in.u8(at + 7);
    const std::uint32_t offset = in.u32(at + 8);
    const auto refuse = [i](const char* what) { damaged("glyph entry " + std::to_string(i) + ": " + what); };
    if (sx < 1 || sx > kMaxTextScale || sy < 1 || sy > kMaxTextScale) refuse("scale out of range");
    if (left + width > glyphCellWidth(code, sx) || top + height > kCellHeight * sy)
      refuse("ink outside its cells");
    const std::uint32_t key = keyOf(code, sx, sy);
    if (!keys.empty() && keys.back() >= key) refuse("out of order");
    const std::size_t size = static_cast<std::size_t>((width + 7) / 8) * height;
    if (offset > bits.size() || bits.size() - offset < size) refuse("bits outside the body");
    keys.push_back(key);
    glyphs.push_back(unpack(bits.subspan(offset, size), left, top, width, height));
  }
}

}  // namespace

std::uint32_t atlasChecksum(std::span<const std::uint8_t> bytes) {
  return crc32(bytes.data(), bytes.size());
}

GlyphAtlas GlyphAtlas::parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kAtlasHeaderSize) {
    damaged("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than its header");
  }
  if (std::memcmp(bytes.data(), kAtlasMagic, sizeof kAtlasMagic) != 0)
    damaged("not a glyph atlas: bad magic");
  const Reader header(bytes);
  if (header.u16(4) != kAtlasVersion) damaged("version " + std::to_string(header.u16(4)) + ", expected 1");
  if (header.u16(6) != kAtlasHeaderSize) damaged("unexpected header size");
  const std::uint32_t characterCount = header.u32(8);
  const std::uint32_t glyphCount = header.u32(12);
  const std::uint32_t bodySize = header.u32(16);
  if (bytes.size() - kAtlasHeaderSize < bodySize) {
    damaged("truncated: " + std::to_string(bytes.size()) + " bytes of " +
            std::to_string(kAtlasHeaderSize + bodySize));
  }
  if (bytes.size() - kAtlasHeaderSize > bodySize) damaged("trailing bytes after the body");
  const std::span<const std::uint8_t> body = bytes.subspan(kAtlasHeaderSize);
  if (atlasChecksum(body) != header.u32(20)) damaged("checksum mismatch");

  const std::uint64_t tables =
      std::uint64_t{characterCount} * kAtlasCharacterSize + std::uint64_t{glyphCount} * kAtlasGlyphSize;
  if (tables > body.size()) damaged("tables larger than the body");
  const Reader in(body);
  const std::span<const std::uint8_t> bits = body.subspan(static_cast<std::size_t>(tables));

  GlyphAtlas atlas;
  atlas.byCode_.reserve(characterCount);
  for (std::uint32_t i = 0; i < characterCount; ++i) {
    const std::size_t at = i * kAtlasCharacterSize;
    const CharacterCode c{in.u16(at), static_cast<char32_t>(in.u32(at + 4))};
    if (!isCp932LeadByte(static_cast<unsigned char>(c.code >> 8)) || c.codePoint == 0 ||
        c.codePoint > 0x10FFFF || (!atlas.byCode_.empty() && atlas.byCode_.back().code >= c.code)) {
      damaged("character entry " + std::to_string(i) + " out of order or out of range");
    }
    atlas.byCode_.push_back(c);
  }
  atlas.byCodePoint_ = atlas.byCode_;
  std::sort(atlas.byCodePoint_.begin(), atlas.byCodePoint_.end(),
            [](const CharacterCode& a, const CharacterCode& b) { return a.codePoint < b.codePoint; });
  for (std::size_t i = 1; i < atlas.byCodePoint_.size(); ++i) {
    if (atlas.byCodePoint_[i - 1].codePoint == atlas.byCodePoint_[i].codePoint) {
      damaged("two codes for one character");
    }
  }

  unpackGlyphs(in, std::size_t{characterCount} * kAtlasCharacterSize, glyphCount, bits, atlas.keys_,
               atlas.glyphs_);
  return atlas;
}

const GlyphAtlas& GlyphAtlas::embedded() {
  // Built once, on the first call; if parse() throws, the static stays uninitialised and the next
  // call tries again.
  static const GlyphAtlas atlas = parse(findResource(kGlyphAtlasName));
  return atlas;
}

const Glyph& GlyphAtlas::glyph(std::uint16_t code, int sx, int sy) const {
  // Static, so that the returned reference outlives the call.
  static const Glyph kEmpty;
  const std::uint32_t key = keyOf(code, sx, sy);
  const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (found == keys_.end() || *found != key) return kEmpty;
  return glyphs_[static_cast<std::size_t>(found - keys_.begin())];
}

bool GlyphAtlas::holds(std::uint16_t code, int sx, int sy) const {
  return std::binary_search(keys_.begin(), keys_.end(), keyOf(code, sx, sy));
}

// Splits each key back into its parts, in key order. The glyph pointers refer into this atlas, so
// they must not be used after it is destroyed.
std::vector<GlyphAtlas::Entry> GlyphAtlas::entries() const {
  std::vector<Entry> out;
  out.reserve(keys_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const std::uint32_t key = keys_[i];
    out.push_back({static_cast<std::uint16_t>(key >> 8), static_cast<int>(key >> 4 & 0xF),
                   static_cast<int>(key & 0xF), &glyphs_[i]});
  }
  return out;
}

char32_t GlyphAtlas::codePointOf(std::uint16_t code) const noexcept {
  const auto found = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                                      [](const CharacterCode& c, std::uint16_t v) { return c.code < v; });
  // parse() refuses code point 0, so 0 can stand for a missing character.
  return found != byCode_.end() && found->code == code ? found->codePoint : 0;
}

std::uint16_t GlyphAtlas::codeOf(char32_t codePoint) const noexcept {
  const auto found = std::lower_bound(byCodePoint_.begin(), byCodePoint_.end(), codePoint,
                                      [](const CharacterCode& c, char32_t v) { return c.codePoint < v; });
  // 0 is free to mean none, since parse() accepts only codes whose high byte is a lead byte.
  return found != byCodePoint_.end() && found->codePoint == codePoint ? found->code : 0;
}

}  // namespace toneria
