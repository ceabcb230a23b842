/*
 * Packs the characters and glyphs into one block of bytes: a header, the character records, the
 * glyph records, then the pixel bits of all glyphs. The body is built first, because the header
 * carries its size and checksum. Each glyph is cut down to the box around its ink, so blank
 * margins take no space. Records follow the order of the input, which is neither sorted nor
 * checked here.
 */
#include "atlas_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "screen/output_file.h"

namespace toneria::atlas {
namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. Higher bits of v are
// dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// Right and bottom are exclusive: a single run at dx 3, dy 2 with length 5 gives left 3, top 2,
// width 5, height 1. A glyph without ink gets an all-zero box, so it still has a record but no
// bits.
Box inkBox(const Glyph& glyph) {
  if (glyph.runs.empty()) return {};
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  for (const GlyphRun& r : glyph.runs) {
    left = std::min<int>(left, r.dx);
    top = std::min<int>(top, r.dy);
    right = std::max<int>(right, r.dx + r.length);
    bottom = std::max<int>(bottom, r.dy + 1);
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::vector<std::uint8_t> encodeAtlas(const std::vector<CharacterCode>& characters,
                                      const std::vector<RenderedGlyph>& glyphs) {
  std::vector<std::uint8_t> body;
  for (const CharacterCode& c : characters) {
    put16(body, c.code);
    put16(body, 0);
    put32(body, static_cast<std::uint32_t>(c.codePoint));
  }
  std::vector<std::uint8_t> bits;
  for (const RenderedGlyph& g : glyphs) {
    const Box box = inkBox(g.glyph);
    // Checked before the box is narrowed to single bytes below, where a negative offset would turn
    // into a large positive one.
    if (box.left < 0 || box.top < 0 || box.left + box.width > glyphCellWidth(g.key.code, g.key.sx) ||
        box.top + box.height > kCellHeight * g.key.sy) {
      throw std::invalid_argument("glyph ink outside its cells");
    }
    put16(body, g.key.code);
    body.push_back(static_cast<std::uint8_t>(g.key.sx));
    body.push_back(static_cast<std::uint8_t>(g.key.sy));
    body.push_back(static_cast<std::uint8_t>(box.left));
    body.push_back(static_cast<std::uint8_t>(box.top));
    body.push_back(static_cast<std::uint8_t>(box.width));
    body.push_back(static_cast<std::uint8_t>(box.height));
    // Counted from the start of the bits, not of the body, whose record part is still growing at
    // this point.
    put32(body, static_cast<std::uint32_t>(bits.size()));
    // Each row starts on a new byte: a box 9 wide takes 2 bytes a row, and the unused bits stay
    // zero.
    const int stride = (box.width + 7) / 8;
    const std::size_t start = bits.size();
    bits.resize(start + static_cast<std::size_t>(stride) * box.height, 0);
    for (const GlyphRun& r : g.glyph.runs) {
      std::uint8_t* row = bits.data() + start + static_cast<std::size_t>(r.dy - box.top) * stride;
      for (int x = r.dx - box.left; x < r.dx - box.left + r.length; ++x) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
        row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | 0x80 >> (x & 7));
      }
    }
  }
  body.insert(body.end(), bits.begin(), bits.end());

  std::vector<std::uint8_t> out(kAtlasMagic, kAtlasMagic + sizeof kAtlasMagic);
  put16(out, kAtlasVersion);
  put16(out, kAtlasHeaderSize);
  put32(out, static_cast<std::uint32_t>(characters.size()));
  put32(out, static_cast<std::uint32_t>(glyphs.size()));
  put32(out, static_cast<std::uint32_t>(body.size()));
  // Covers the body only; the header fields are not part of the sum.
  put32(out, atlasChecksum(body));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    writeFileWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const OutputFileError& e) {
    // Adds the path and changes the type to the one the header promises to callers.
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace toneria::atlas
