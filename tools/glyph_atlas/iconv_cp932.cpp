/*
 * Converts whole texts and single codes between CP932 and Unicode through iconv. The three public
 * functions each build a Converter, which owns one iconv descriptor for the length of the call, so
 * no conversion state carries over to the next. Text that cannot be converted throws, while a
 * single code that cannot be converted yields 0.
 */
#include "iconv_cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace toneria::atlas {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // False when the input holds a sequence that is invalid, incomplete or has no counterpart.
  bool convert(std::string_view in, std::string& out) {
    // Three bytes of output for each input byte cover a half-width katakana, which grows from one
    // CP932 byte to three in UTF-8.
    out.assign(in.size() * 3 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    while (true) {
      char* outPtr = out.data() + done;
      std::size_t outLeft = out.size() - done;
      const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      done = out.size() - outLeft;
      // Without //TRANSLIT or //IGNORE glibc stops with EILSEQ at a character it cannot map.
      if (result != static_cast<std::size_t>(-1)) break;
      // On E2BIG iconv has already advanced inPtr and inLeft past what it converted, so after
      // doubling the buffer the loop resumes there and appends at done.
      if (errno != E2BIG) return false;
      out.resize(out.size() * 2);
    }
    out.resize(done);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string convertOrThrow(std::string_view in, const char* to, const char* from) {
  Converter converter(to, from);
  std::string out;
  if (!converter.convert(in, out)) {
    throw std::runtime_error(std::string("text cannot be converted from ") + from + " to " + to);
  }
  return out;
}

}  // namespace

std::string iconvUtf8ToCp932(std::string_view utf8) {
  return convertOrThrow(utf8, "CP932", "UTF-8");
}

std::string iconvCp932ToUtf8(std::string_view cp932) {
  return convertOrThrow(cp932, "UTF-8", "CP932");
}

char32_t iconvCp932ToUnicode(std::uint16_t code) {
  char bytes[2];
  std::string_view in;
  if (code < 0x100) {
    bytes[0] = static_cast<char>(code);
    in = std::string_view(bytes, 1);
  } else {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    in = std::string_view(bytes, 2);
  }
  Converter converter("UTF-32LE", "CP932");
  std::string out;
  // A code such as 0x4142 reads as two characters and gives 8 bytes, so it has no single code
  // point; 0x82A0 gives 42 30 00 00, which is U+3042.
  if (!converter.convert(in, out) || out.size() != 4) return 0;
  const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

}  // namespace toneria::atlas
