/*
 * Converts text between UTF-8 and CP932 one character at a time, throwing std::runtime_error for
 * malformed input or a character without a counterpart. ASCII and the half-width range are
 * computed directly, while other characters are looked up in the embedded glyph atlas, which
 * therefore decides what can be converted. Cp932Texts keeps finished conversions, so that a
 * repeated lookup returns the stored text.
 */
#include "screen/cp932.h"

#include <cstdio>
#include <stdexcept>

#include "screen/glyph_atlas.h"

namespace toneria {

namespace {

constexpr char32_t kHalfWidthFirst = 0xFF61;  // U+FF61..U+FF9F are the bytes 0xA1..0xDF
constexpr char32_t kHalfWidthLast = 0xFF9F;

std::string hex(char32_t codePoint) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
  return buf;
}

[[noreturn]] void malformed(const char* encoding) {
  throw std::runtime_error(std::string("text is not valid ") + encoding);
}

// One code point from the front of utf8, removed; throws for anything but shortest-form UTF-8 of a
// scalar value.
char32_t takeCodePoint(std::string_view& utf8) {
  // utf8 must not be empty here; the loop in utf8ToCp932 tests that before each call.
  const auto lead = static_cast<unsigned char>(utf8[0]);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    length = 1, cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07;
  } else {
    malformed("UTF-8");
  }
  if (utf8.size() < static_cast<std::size_t>(length)) malformed("UTF-8");
  // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) malformed("UTF-8");
    cp = cp << 6 | (next & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // kShortest is indexed by length and refuses padded forms: C0 80 decodes to 0, below the 0x80
  // that two bytes require.
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) malformed("UTF-8");
  utf8.remove_prefix(static_cast<std::size_t>(length));
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string utf8ToCp932(std::string_view utf8) {
  // No character is longer in CP932 than in UTF-8, so the bytes go straight into place: a call that
  // may throw per character would cost the browser build a round trip through JavaScript each.
  std::string out(utf8.size(), '\0');
  std::size_t length = 0;
  const GlyphAtlas* atlas = nullptr;
  while (!utf8.empty()) {
    const char32_t cp = takeCodePoint(utf8);
    if (cp < 0x80) {
      out[length++] = static_cast<char>(cp);
    } else if (cp >= kHalfWidthFirst && cp <= kHalfWidthLast) {
      // U+FF71 lies 0x10 past the first, so it becomes 0xB1.
      out[length++] = static_cast<char>(cp - kHalfWidthFirst + 0xA1);
    } else {
      // Fetched at the first character that needs it, so ASCII text converts without the atlas.
      if (!atlas) atlas = &GlyphAtlas::embedded();
      const std::uint16_t code = atlas->codeOf(cp);
      if (code == 0) {
        throw std::runtime_error("text cannot be converted to CP932: " + hex(cp) +
                                 " is not among the characters stored with the program");
      }
      // Lead byte first. Both bytes fit, since a code point from 0x80 up took at least two bytes
      // in UTF-8.
      out[length++] = static_cast<char>(code >> 8);
      out[length++] = static_cast<char>(code & 0xFF);
    }
  }
  // Cuts the unused tail: U+3042 took three bytes in and two out.
  out.resize(length);
  return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
  std::string out;
  // Fits two-byte codes that become three bytes; half-width characters grow from one byte to
  // three, so the string may still reallocate.
  out.reserve(cp932.size() * 3 / 2);
  for (std::size_t i = 0; i < cp932.size();) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    std::uint16_t code = lead;
    if (isCp932LeadByte(lead)) {
      if (i + 1 == cp932.size()) malformed("CP932");
      code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(cp932[i + 1]));
    }
    const char32_t cp = cp932ToUnicode(code);
    // Zero marks a missing character, except for the byte 0, which stands for itself.
    if (cp == 0 && code != 0) {
      throw std::runtime_error(
          "text cannot be converted from CP932: a code is not among the characters "
          "stored with the program");
    }
    appendUtf8(out, cp);
    // A pair carries its lead byte in the high half, so its code is above 0xFF and both bytes are
    // passed.
    i += code > 0xFF ? 2 : 1;
  }
  return out;
}

char32_t cp932ToUnicode(std::uint16_t code) {
  if (code < 0x80) return code;
  if (code >= 0xA1 && code <= 0xDF) return code - 0xA1 + kHalfWidthFirst;
  // The single bytes left, 0x80 to 0xA0 and 0xE0 to 0xFF, are no characters by themselves.
  if (code <= 0xFF) return 0;
  return GlyphAtlas::embedded().codePointOf(code);
}

// The key is built from the literal's address and length. The returned view refers to text held in
// texts_, so it must not outlive this object. A conversion that throws stores nothing, and the
// next call tries again.
std::string_view Cp932Texts::operator()(std::string_view utf8Literal) {
  const Key key{utf8Literal.data(), utf8Literal.size()};
  if (auto found = texts_.find(key); found != texts_.end()) return found->second;
  return texts_.emplace(key, utf8ToCp932(utf8Literal)).first->second;
}

}  // namespace toneria
