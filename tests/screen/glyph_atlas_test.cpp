// The glyph atlas stored with the program: damage of any kind is refused with a message that says so
// (never drawn as garbage), every stored glyph stays inside its cells, and a lookup allocates nothing.
#include "screen/glyph_atlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "support/alloc_counter.h"

namespace toneria {
namespace {

std::vector<std::uint8_t> storedBytes() {
  const std::span<const std::uint8_t> stored = findResource(kGlyphAtlasName);
  return {stored.begin(), stored.end()};
}

// Stores v low byte first over four bytes that must already exist: 0x10000000 becomes 00 00 00 10.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Reads back what put32 stores. The top byte is widened before its shift because a uint8_t
// promotes to int, where 0x80 or more moved up by 24 would run into the sign bit.
std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A change inside the body that the checksum would catch, with the checksum made to match, so that
// the checks behind it are what has to refuse the bytes.
void resign(std::vector<std::uint8_t>& bytes) {
  // The sum at offset 20 covers just the bytes after the header, so storing it does not change its
  // own input. This has to follow the last edit of the body, or the checksum test refuses the
  // bytes first.
  put32(bytes, 20, atlasChecksum(std::span(bytes).subspan(kAtlasHeaderSize)));
}

// Glyph entries start behind the character table, whose record count is at offset 8. The damage
// cases add 2, 4 or 8 to this position to reach single fields of the first entry.
std::size_t firstGlyphEntry(const std::vector<std::uint8_t>& bytes) {
  return kAtlasHeaderSize + get32(bytes, 8) * kAtlasCharacterSize;
}

TEST(GlyphAtlas, DamagedAtlasIsRefusedWithTheReason) {
  struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* reason;
  };
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }, "truncated"},
      {"header cut short", [](auto& b) { b.resize(10); }, "truncated"},
      {"body cut short", [](auto& b) { b.resize(b.size() - 100); }, "truncated"},
      {"one byte missing", [](auto& b) { b.pop_back(); }, "truncated"},
      {"bytes after the body", [](auto& b) { b.push_back(0); }, "trailing"},
      {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
      {"a bitmap for another format", [](auto& b) { b[0] = 'B', b[1] = 'M'; }, "bad magic"},
      {"newer version", [](auto& b) { b[4] = 2; }, "version"},
      {"one bit of a glyph flipped", [](auto& b) { b[b.size() - 7] ^= 0x10; }, "checksum"},
      {"a code point changed", [](auto& b) { b[kAtlasHeaderSize + 4] ^= 1; }, "checksum"},
      {"checksum changed", [](auto& b) { b[20] ^= 0x80; }, "checksum"},
      {"more glyphs than the body holds",
       [](auto& b) {
         put32(b, 12, 0x10000000);
         resign(b);
       },
       "larger than the body"},
      {"ink outside its cells",
       [](auto& b) {
         b[firstGlyphEntry(b) + 4] = 200;  // left edge of the first glyph's ink
         resign(b);
       },
       "outside its cells"},
      {"scale 0",
       [](auto& b) {
         b[firstGlyphEntry(b) + 2] = 0;
         resign(b);
       },
       "scale"},
      {"bits past the end",
       [](auto& b) {
         // This offset is close to the top of the 32-bit range: adding 0x100 in 32 bits gives 0,
         // so a bounds check that let the sum wrap would accept it.
         put32(b, firstGlyphEntry(b) + 8, 0xFFFFFF00);
         resign(b);
       },
       "bits outside"},
      {"characters out of order",
       [](auto& b) {
         // Swaps the first two character records whole, so that their contents stay intact and
         // just the order is wrong.
         std::swap_ranges(b.begin() + kAtlasHeaderSize, b.begin() + kAtlasHeaderSize + kAtlasCharacterSize,
                          b.begin() + kAtlasHeaderSize + kAtlasCharacterSize);
         resign(b);
       },
       "out of order"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<std::uint8_t> bytes = storedBytes();
    d.apply(bytes);
    // EXPECT_THROW would not show the message. Matching the reason makes a case fail when a
    // different check refuses the bytes.
    try {
      GlyphAtlas::parse(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const AtlasError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("glyph atlas"), std::string::npos) << what;
      EXPECT_NE(what.find("damaged"), std::string::npos) << what;
      EXPECT_NE(what.find(d.reason), std::string::npos) << what;
      // What to do is the platform's to say: a rebuild, a new download.
      EXPECT_EQ(what.find("rebuild"), std::string::npos) << what;
    }
  }
  EXPECT_NO_THROW(GlyphAtlas::parse(storedBytes())) << "the undamaged atlas";
}

TEST(GlyphAtlas, StoredGlyphsStayInsideTheirCells) {
  const std::vector<GlyphAtlas::Entry> entries = GlyphAtlas::embedded().entries();
  // An empty list would let the loops below pass without testing anything.
  ASSERT_GT(entries.size(), 100u);
  for (const GlyphAtlas::Entry& e : entries) {
    for (const GlyphRun& run : e.glyph->runs) {
      ASSERT_GE(run.dx, 0) << e.code;
      ASSERT_GT(run.length, 0) << e.code;
      // dx + length is one past the last column, so it may equal the width: in a cell 8 wide, dx 5
      // with length 3 fits and length 4 does not.
      ASSERT_LE(run.dx + run.length, glyphCellWidth(e.code, e.sx)) << e.code;
      ASSERT_GE(run.dy, 0) << e.code;
      ASSERT_LT(run.dy, kCellHeight * e.sy) << e.code;
    }
  }
}

TEST(GlyphAtlas, LooksUpWithoutAllocatingAndGivesEmptyGlyphsForTheRest) {
  const GlyphAtlas& atlas = GlyphAtlas::embedded();
  ASSERT_TRUE(atlas.holds('M', 2, 2));
  EXPECT_FALSE(atlas.glyph('M', 2, 2).runs.empty());
  EXPECT_FALSE(atlas.holds('M', 4, 4)) << "no text is drawn at 4 x 4";
  EXPECT_TRUE(atlas.glyph('M', 4, 4).runs.empty());
  EXPECT_TRUE(atlas.glyph(0x8320, 1, 1).runs.empty()) << "a code without character";
  EXPECT_TRUE(atlas.glyph(0xA0, 1, 1).runs.empty());
  // Counting starts after embedded() has returned, so any set-up done there is not charged to the
  // 1000 lookups.
  const std::uint64_t before = allocationCount();
  std::size_t runs = 0;
  for (int i = 0; i < 1000; ++i) runs += atlas.glyph('0' + i % 10, 3, 3).runs.size();
  EXPECT_EQ(allocationCount() - before, 0u);
  EXPECT_GT(runs, 0u);
}

TEST(GlyphAtlas, ChecksumIsCrc32) {
  // Single characters, because a string literal would add its closing NUL as a tenth byte. The
  // expected sum is the usual CRC-32 check value for these nine digits.
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(atlasChecksum(check), 0xCBF43926u);
  EXPECT_EQ(atlasChecksum({}), 0u);
}

}  // namespace
}  // namespace toneria
