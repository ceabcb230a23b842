// Properties over every catalogue entry, Fc 15..35 and L 10..420 (step 10, L > d): the texts are
// well formed, the kN numbers are the texts' numbers, and both strengths grow with L.
// Uses strengthsAt for the L grid (one full sweep per entry and Fc cross-checks it), so it runs fast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/catalogue.h"
#include "calc/strength.h"

namespace toneria {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks, then a whole number of at least one digit without a leading zero ("  0", " 74", "573").
void expectRightAlignedWhole(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  ASSERT_NE(first, std::string_view::npos) << '"' << t << '"';
  for (std::size_t i = first; i < t.size(); ++i) EXPECT_TRUE(isDigit(t[i])) << '"' << t << '"';
  if (first + 1 < t.size()) {
    EXPECT_NE(t[first], '0') << '"' << t << '"';
  }
}

// "wwW.hh": the whole kN right-aligned in 3, a point, two digits.
void expectStrengthShape(std::string_view t) {
  ASSERT_EQ(t.size(), 6u) << '"' << t << '"';
  expectRightAlignedWhole(t.substr(0, 3));
  EXPECT_EQ(t[3], '.') << t;
  EXPECT_TRUE(isDigit(t[4]) && isDigit(t[5])) << t;
}

void expectAllowableShape(std::string_view t) {
  ASSERT_EQ(t.size(), 3u) << '"' << t << '"';
  expectRightAlignedWhole(t);
}

float textNumber(std::string_view t) {
  return static_cast<float>(std::strtod(std::string(t).c_str(), nullptr));
}

TEST(SweepProperties, OverEveryEntryFcAndLength) {
  int checked = 0;
  for (const MaterialEntry& e : kMaterials) {
    for (int fc = 15; fc <= 35; ++fc) {
      SCOPED_TRACE(testing::Message() << e.materialName << " Fc " << fc);
      const StrengthInputs standard{static_cast<float>(fc), e.D, e.d, e.L};
      // The full sweep at the standard length agrees with the direct computation.
      const SweepResults swept = sweepFor(standard);
      const StepStrengths atL = strengthsAt(standard, e.L);
      EXPECT_EQ(swept.bondText.view(), formatStrength(atL.Pa1).text.view());
      EXPECT_EQ(swept.coneText.view(), formatStrength(atL.Pa2).text.view());
      EXPECT_EQ(swept.lastPa1, strengthsAt(standard, 420).Pa1);
      EXPECT_EQ(swept.coneY[kConePoints - 1],
                static_cast<float>(620.0 - static_cast<float>(strengthsAt(standard, 419).Pa2 / 1000.0) / 2));

      float prevBond = -1, prevCone = -1, prevPa1 = -1, prevPa2 = -1;
      for (int L = 10; L <= 420; L += 10) {
        if (static_cast<float>(L) <= e.d) continue;
        StrengthInputs in = standard;
        in.L = static_cast<float>(L);
        const StepStrengths s = strengthsAt(in, in.L);
        const FormattedStrength bond = formatStrength(s.Pa1);
        const FormattedStrength cone = formatStrength(s.Pa2);
        expectStrengthShape(bond.text.view());
        expectStrengthShape(cone.text.view());
        EXPECT_EQ(bond.kN, textNumber(bond.text.view())) << bond.text.view();
        EXPECT_EQ(cone.kN, textNumber(cone.text.view())) << cone.text.view();
        EXPECT_GT(s.Pa1, 0);
        EXPECT_GT(s.Pa2, 0);
        EXPECT_GE(s.Pa1, prevPa1);
        EXPECT_GE(s.Pa2, prevPa2);
        EXPECT_GE(bond.kN, prevBond) << "L " << L;
        EXPECT_GE(cone.kN, prevCone) << "L " << L;
        for (float factor : {kLongTermFactor, kShortTermFactor}) {
          expectAllowableShape(allowableText(bond.kN, factor).view());
          expectAllowableShape(allowableText(cone.kN, factor).view());
        }
        prevBond = bond.kN, prevCone = cone.kN, prevPa1 = s.Pa1, prevPa2 = s.Pa2;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 15000);
}

TEST(SweepProperties, StepsBelowTheAnchorDiameter) {
  // For Lx < d the bond strength is negative and the cone strength 0; at Lx = d both are 0.
  const StrengthInputs in{25, 46, 36, 400};
  for (int Lx = 1; Lx < 36; ++Lx) {
    const StepStrengths s = strengthsAt(in, static_cast<float>(Lx));
    EXPECT_LT(s.Pa1, 0);
    EXPECT_LT(s.Ac, 0);
    EXPECT_EQ(s.Pa2, 0);
  }
  EXPECT_EQ(strengthsAt(in, 36).Pa1, 0);
  EXPECT_EQ(strengthsAt(in, 36).Pa2, 0);
  EXPECT_GT(strengthsAt(in, 37).Pa2, 0);
}

}  // namespace
}  // namespace toneria
