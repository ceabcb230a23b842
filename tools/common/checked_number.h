// Whole numbers from outside text (command lines, scripts), read strictly: all of the text, decimal,
// within a range the caller names. Nothing is wrapped or cut into range: a count that a cast would
// turn negative, or a value past the type, is refused like a word that is no number at all.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace toneria {

enum class NumberStatus { Ok, NotANumber, OutOfRange };

template <typename T>
NumberStatus parseNumber(std::string_view text, T low, T high, T& out) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return NumberStatus::NotANumber;
  }
  // An unsigned read takes "-1" for no number; it is a number, only below the range.
  if constexpr (std::is_unsigned_v<T>) {
    if (digits.size() != text.size()) return NumberStatus::OutOfRange;
  }
  T v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range || v < low || v > high) return NumberStatus::OutOfRange;
  if (ec != std::errc() || end != text.data() + text.size()) return NumberStatus::NotANumber;
  out = v;
  return NumberStatus::Ok;
}

// The value of a command-line option: a number in [low, high], or one line naming the option and its
// range on stderr and exit code 2. The text itself is not echoed, so nothing typed reaches the
// terminal unescaped.
template <typename T>
T numberOption(const char* program, const char* option, const char* text, T low, T high) {
  T v = 0;
  if (text && parseNumber<T>(text, low, high, v) == NumberStatus::Ok) return v;
  if constexpr (std::is_signed_v<T>) {
    std::fprintf(stderr, "%s: %s takes a whole number from %lld to %lld\n", program, option,
                 static_cast<long long>(low), static_cast<long long>(high));
  } else {
    std::fprintf(stderr, "%s: %s takes a whole number from %llu to %llu\n", program, option,
                 static_cast<unsigned long long>(low), static_cast<unsigned long long>(high));
  }
  std::exit(2);
}

}  // namespace toneria
