/*
 * Walks the program's texts once and gathers two things from them: the glyphs to store at each
 * scale, and the code point of each double-byte character. listProgramTexts calls back into the
 * collector for each text, and both callbacks go through codesOf, which records the characters as
 * it decodes. The result is moved out at the end, so take comes last and once.
 */
#include "atlas_content.h"

#include <map>
#include <stdexcept>
#include <string>

#include "app/program_texts.h"
#include "iconv_cp932.h"
#include "screen/cp932.h"
#include "screen/text_inventory.h"

namespace toneria::atlas {
namespace {

class Collector : public TextInventory {
 public:
  void drawn(std::string_view utf8, int sx, int sy) override {
    for (const std::uint16_t code : codesOf(utf8)) content_.glyphs.insert({code, sx, sy});
  }
  // The returned codes are dropped on purpose: the call is made for what codesOf adds to
  // characters_, and for its exceptions.
  void convertedOnly(std::string_view utf8) override { codesOf(utf8); }

  AtlasContent take() {
    // The map holds each code once and in rising order, which gives the order AtlasContent
    // promises.
    for (const auto& [code, codePoint] : characters_) content_.characters.push_back({code, codePoint});
    return std::move(content_);
  }

 private:
  // Bytes 41 88 9F give the codes 0x41 and 0x889F. Single bytes go into the result but not into
  // characters_.
  std::vector<std::uint16_t> codesOf(std::string_view utf8) {
    const std::string cp932 = iconvUtf8ToCp932(utf8);
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < cp932.size();) {
      const auto lead = static_cast<unsigned char>(cp932[i]);
      if (!isCp932LeadByte(lead)) {
        codes.push_back(lead);
        ++i;
        continue;
      }
      if (i + 1 == cp932.size()) throw std::runtime_error("iconv gave a cut-off double-byte character");
      const auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(cp932[i + 1]));
      const char32_t codePoint = iconvCp932ToUnicode(code);
      if (codePoint == 0) throw std::runtime_error("iconv cannot decode a code it made");
      characters_[code] = codePoint;
      codes.push_back(code);
      i += 2;
    }
    return codes;
  }

  std::map<std::uint16_t, char32_t> characters_;
  AtlasContent content_;
};

}  // namespace

AtlasContent collectProgramContent() {
  Collector collector;
  listProgramTexts(collector);
  return collector.take();
}

}  // namespace toneria::atlas
