#include "calc/strength.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "calc/number_format.h"

namespace toneria {

namespace {

// Steps 1 to 3 and 5 to 6 are kept apart so that the sweep can form the bond text between them,
// in the order of the algorithm, while strengthsAt shares exactly the same arithmetic.
struct BondStep {
  float Le, tauA, Pa1;
};

double rootFc21(const StrengthInputs& in) {
  return std::sqrt(static_cast<double>(in.Fc) / 21);
}

BondStep bondStep(const StrengthInputs& in, float Lx) {
  BondStep s;
  s.Le = static_cast<float>(static_cast<double>(Lx) - in.d);
  s.tauA = static_cast<float>(10 * rootFc21(in));
  s.Pa1 = static_cast<float>(static_cast<double>(s.tauA) * in.pi * in.D * s.Le);
  return s;
}

struct ConeStep {
  float Ac, Pa2;
};

ConeStep coneStep(const StrengthInputs& in, float Le) {
  ConeStep s;
  s.Ac = static_cast<float>(static_cast<double>(in.pi) * Le * (static_cast<double>(Le) + in.D));
  s.Pa2 = static_cast<float>(static_cast<double>(s.Ac) * rootFc21(in));
  if (s.Pa2 < 0) s.Pa2 = 0;
  return s;
}

class NoObserver final : public SweepObserver {
 public:
  void beforeStep(int) override {}
  void bondFormed(const SweepResults&) override {}
  void coneFormed(const SweepResults&) override {}
  void conePoint(float, float) override {}
};

}  // namespace

StepStrengths strengthsAt(const StrengthInputs& in, float Lx) {
  const BondStep b = bondStep(in, Lx);
  const ConeStep c = coneStep(in, b.Le);
  return {b.Le, b.tauA, b.Pa1, c.Ac, c.Pa2};
}

namespace {

// The shown decimal read back as a float, independent of the C locale. Its few digits are an exact
// integer, and one division by a power of ten rounds once, to double; for every "ddd.dd" the step
// on to float gives the float nearest to the decimal itself (see the tests). Written out because
// the browser build's C++ library has no floating-point from_chars.
float readDecimal(std::string_view t) {
  constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  std::int64_t digits = 0;
  int decimals = 0;
  bool point = false;
  bool any = false;
  for (char c : t) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || decimals == 6) break;
    digits = digits * 10 + (c - '0');
    any = true;
    if (point) ++decimals;
  }
  if (!any) return 0;
  const double v = static_cast<double>(digits) / kPowersOfTen[decimals];
  return static_cast<float>(negative ? -v : v);
}

}  // namespace

FormattedStrength formatStrength(float P) {
  const float n = static_cast<float>(std::floor(static_cast<double>(P) / 10));
  const NumberText nText = numberText(n);
  const std::string_view nv = nText.view();  // at least 2 characters: a sign or blank, a digit
  char hundredths[2] = {nv[nv.size() - 2], nv[nv.size() - 1]};
  if (hundredths[0] == ' ') hundredths[0] = '0';  // n below 10: " 7" gives "07"

  const float whole = static_cast<float>(std::floor(static_cast<double>(n) / 100));
  FormattedStrength f;
  f.text = rightAligned<3>(numberText(whole).view()).view();
  f.text.append('.').append(std::string_view(hundredths, 2));

  std::string_view t = f.text.view();
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  f.kN = readDecimal(t);
  return f;
}

ShortText<3> allowableText(float kN, float factor) {
  const float a = static_cast<float>(static_cast<double>(kN) * factor);
  const float whole = static_cast<float>(std::round(static_cast<double>(a)));  // halves away from 0
  return rightAligned<3>(numberText(whole).view());
}

void runStrengthSweep(const StrengthInputs& in, SweepResults& out, SweepObserver& obs) {
  // Built aside and assigned at the end: an observer that throws leaves `out` as it was.
  SweepResults r;
  float Pa1 = 0;
  for (int step = 1; step <= 420; ++step) {
    obs.beforeStep(step);
    const float Lx = static_cast<float>(step);
    const BondStep b = bondStep(in, Lx);
    Pa1 = b.Pa1;
    if (Lx == in.L) {
      const FormattedStrength f = formatStrength(b.Pa1);
      r.bondText = f.text;
      r.bondKN = f.kN;
      obs.bondFormed(r);
    }
    const ConeStep c = coneStep(in, b.Le);
    if (Lx == in.L) {
      const FormattedStrength f = formatStrength(c.Pa2);
      r.coneText = f.text;
      r.coneKN = f.kN;
      obs.coneFormed(r);
    }
    if (in.X1 <= static_cast<double>(in.X0) + Lx) break;
    const float x = static_cast<float>(static_cast<double>(in.X0) + Lx);
    const float q = static_cast<float>(static_cast<double>(c.Pa2) / 1000);
    const float y = static_cast<float>(static_cast<double>(in.Y1) - static_cast<double>(q) / 2);
    if (step <= kConePoints) r.coneY[step - 1] = y;
    ++r.coneCount;
    obs.conePoint(x, y);
  }
  r.lastPa1 = Pa1;
  r.bondLineEndY = static_cast<float>(static_cast<double>(in.Y1) - static_cast<double>(Pa1) / 2000);
  r.longBondText = allowableText(r.bondKN, kLongTermFactor);
  r.longConeText = allowableText(r.coneKN, kLongTermFactor);
  r.shortBondText = allowableText(r.bondKN, kShortTermFactor);
  r.shortConeText = allowableText(r.coneKN, kShortTermFactor);
  out = r;
}

SweepResults sweepFor(const StrengthInputs& in) {
  NoObserver none;
  SweepResults r;
  runStrengthSweep(in, r, none);
  return r;
}

}  // namespace toneria
