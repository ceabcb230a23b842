// The worked cases the designers check by hand, as one table run through the full
// sweep. Every number here was also reproduced outside the program with float32 rounding; the D6
// case's allowable texts other than the short-term bond (554) were not worked by hand and come from
// that reproduction.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "calc/catalogue.h"
#include "calc/strength.h"

namespace toneria {
namespace {

struct WorkedCase {
  std::string_view name;
  float Fc, D, d, L;
  std::string_view bondText, coneText;
  float bondKN, coneKN;
  std::string_view longBond, longCone, shortBond, shortCone;
};

constexpr WorkedCase kWorkedCases[] = {
    {"M16 Fc25 (default)", 25, 19, 16, 130, " 74.24", " 51.97", 74.24f, 51.97f, " 30", " 21", " 45", " 31"},
    {"M16 Fc15", 15, 19, 16, 130, " 57.50", " 40.25", 57.5f, 40.25f, " 23", " 16", " 35", " 24"},
    {"M16 Fc35", 35, 19, 16, 130, " 87.84", " 61.49", 87.84f, 61.49f, " 35", " 25", " 53", " 37"},
    {"M12 Fc25", 25, 14.5f, 12, 100, " 43.73", " 30.91", 43.73f, 30.91f, " 17", " 12", " 26", " 19"},
    {"M8 L10 Fc25", 25, 9, 8, 10, "  0.61", "  0.07", 0.61f, 0.07f, "  0", "  0", "  0", "  0"},
    {"D38 L400 Fc25", 25, 50, 38, 400, "620.40", "511.21", 620.4f, 511.21f, "248", "204", "372", "307"},
    {"D6 D55 L420 Fc35", 35, 55, 6, 420, "923.47", "787.47", 923.47f, 787.47f, "369", "315", "554", "472"},
};

class WorkedCaseTest : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedCaseTest, SweepGivesTheDocumentedTexts) {
  const WorkedCase& c = GetParam();
  const SweepResults r = sweepFor({c.Fc, c.D, c.d, c.L});
  EXPECT_EQ(r.bondText.view(), c.bondText);
  EXPECT_EQ(r.coneText.view(), c.coneText);
  EXPECT_EQ(r.bondKN, c.bondKN);  // exact: the float nearest to the decimal in the text
  EXPECT_EQ(r.coneKN, c.coneKN);
  EXPECT_EQ(r.longBondText.view(), c.longBond);
  EXPECT_EQ(r.longConeText.view(), c.longCone);
  EXPECT_EQ(r.shortBondText.view(), c.shortBond);
  EXPECT_EQ(r.shortConeText.view(), c.shortCone);
  EXPECT_EQ(r.coneCount, kConePoints);
}

INSTANTIATE_TEST_SUITE_P(Part22, WorkedCaseTest, testing::ValuesIn(kWorkedCases),
                         [](const testing::TestParamInfo<WorkedCase>& info) {
                           std::string n;
                           for (char ch : info.param.name)
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// The intermediate values the default case spells out.
TEST(WorkedCaseDetail, DefaultStateIntermediates) {
  const MaterialEntry& m16 = kMaterials[kDefaultMaterial];
  const StrengthInputs in{25, m16.D, m16.d, m16.L};
  const StepStrengths s = strengthsAt(in, 130);
  EXPECT_NEAR(s.tauA, 10.910894, 5e-6);
  EXPECT_EQ(s.Le, 114);
  EXPECT_NEAR(s.Pa1, 74243.06, 0.01);
  EXPECT_NEAR(s.Ac, 47631.42, 0.01);
  EXPECT_NEAR(s.Pa2, 51970.14, 0.01);

  const SweepResults r = sweepFor(in);
  EXPECT_NEAR(r.lastPa1, 263107, 0.5);
  EXPECT_NEAR(r.bondLineEndY, 488.45, 0.005);
  EXPECT_NEAR(strengthsAt(in, 419).Pa2, 582928, 0.5);
  EXPECT_NEAR(r.coneY[418], 328.54, 0.005);  // the last cone point, at x = 519
  for (int Lx = 1; Lx <= 16; ++Lx) EXPECT_EQ(r.coneY[Lx - 1], 620) << "Lx " << Lx;
  EXPECT_LT(r.coneY[16], 620);  // Lx = 17: the first point above the baseline
}

TEST(WorkedCaseDetail, Fc15ShortTermBondIsAHalfRoundedUp) {
  // 57.5 * 0.6f is 34.5000014 in double, 34.5 exactly as float: the half goes away from zero.
  EXPECT_EQ(allowableText(57.5f, kShortTermFactor).view(), " 35");
  EXPECT_NEAR(strengthsAt({15, 19, 16, 130}, 130).tauA, 8.451543, 5e-6);
}

TEST(WorkedCaseDetail, M8AtL10ConeIs7Hundredths) {
  const StepStrengths s = strengthsAt({25, 9, 8, 10}, 10);
  EXPECT_EQ(s.Le, 2);
  EXPECT_NEAR(s.Pa2, 75.41, 0.005);
}

TEST(WorkedCaseDetail, LargestBondLineEndsAboveThePlotFrame) {
  const SweepResults r = sweepFor({35, 55, 6, 420});
  EXPECT_LT(r.bondLineEndY, 220);  // the plot frame's top is Y1 - 400 px (800 kN)
}

}  // namespace
}  // namespace toneria
