// Code page 932 (Shift-JIS as Windows has it) for the UI texts, without any conversion library:
// ASCII and half-width katakana map by rule, and the double-byte characters the texts use come from
// the table stored with the glyph atlas. The texts live in the source as UTF-8; Cp932Texts converts
// each literal once and hands out the stored bytes. Which glyph draws a character is the glyph
// source's business.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace toneria {

// Both throw std::runtime_error on input that is malformed or has no counterpart in the other
// encoding among the characters stored with the program.
std::string utf8ToCp932(std::string_view utf8);
std::string cp932ToUtf8(std::string_view cp932);

// code: a single-byte code (< 0x100) or lead << 8 | trail. 0 when the code has no character.
char32_t cp932ToUnicode(std::uint16_t code);

// Whether a byte opens a two-byte character.
constexpr bool isCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Keyed by where the literal lives, so pass only texts with static storage (string literals).
// The first call for a literal converts it (and may throw); later calls return the same bytes
// without converting or allocating.
class Cp932Texts {
 public:
  std::string_view operator()(std::string_view utf8Literal);
  std::size_t size() const { return texts_.size(); }

 private:
  struct Key {
    const char* data;
    std::size_t size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<const char*>()(key.data) ^ (key.size * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<Key, std::string, KeyHash> texts_;
};

}  // namespace toneria
