#include "calc/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace toneria {

NumberText numberText(double x) {
  NumberText out;
  out.append(x < 0 ? '-' : ' ');  // -0 is not negative: it gives " 0"
  const double m = std::fabs(x);
  if (m == 0) return out.append('0');
  if (!std::isfinite(m)) return out.append(std::isnan(m) ? "nan" : "inf");

  // to_chars rather than snprintf: same correct rounding, no allocation, and no dependence on the
  // C locale's decimal point (only the digits and the exponent are taken from it anyway). The C++
  // library of the browser build has no floating-point to_chars; its printf (musl's) rounds exactly
  // as well, and nothing there sets a locale.
  char sci[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto [end, ec] = std::to_chars(sci, sci + sizeof sci, m, std::chars_format::scientific, 5);
  // 32 bytes hold any double at this precision; should that ever fail, a '?' beats a wrong number.
  if (ec != std::errc()) return out.append('?');
#else
  const int written = std::snprintf(sci, sizeof sci, "%.5e", m);
  if (written <= 0 || written >= static_cast<int>(sizeof sci)) return out.append('?');
  const char* end = sci + written;
#endif

  // sci is "d.ddddde+XX": six significant digits and the decimal exponent.
  char digits[6];
  int count = 0;
  const char* p = sci;
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && count < 6) digits[count++] = *p;
  }
  int exponent = 0;
  if (p != end) {
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    std::from_chars(p, end, exponent);
    if (negative) exponent = -exponent;
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  if (exponent < 0) {
    out.append('.');
    for (int i = -1; i > exponent; --i) out.append('0');
    for (int i = 0; i < count; ++i) out.append(digits[i]);
    return out;
  }
  for (int i = 0; i <= exponent; ++i) out.append(i < count ? digits[i] : '0');
  if (count > exponent + 1) {
    out.append('.');
    for (int i = exponent + 1; i < count; ++i) out.append(digits[i]);
  }
  return out;
}

}  // namespace toneria
