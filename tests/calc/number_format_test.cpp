// The number format rule, right alignment, and formatStrength/allowableText
// on single values.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/number_format.h"
#include "calc/strength.h"

namespace toneria {
namespace {

struct NumberCase {
  double x;
  std::string_view text;
};

TEST(NumberText, FollowsTheRule) {
  constexpr NumberCase kCases[] = {
      // whole numbers
      {25, " 25"},
      {130, " 130"},
      {13, " 13"},
      {7424, " 7424"},
      {420, " 420"},
      {1, " 1"},
      {999999, " 999999"},
      // fractions, no zero before the point, no trailing zeros
      {14.5, " 14.5"},
      {14.5f, " 14.5"},
      {0.5, " .5"},
      {0.25, " .25"},
      {0.07f, " .07"},
      {55.5, " 55.5"},
      {620.40, " 620.4"},
      {0.1f, " .1"},
      {2.50, " 2.5"},
      {100.0, " 100"},
      {0.001, " .001"},
      // zero, negatives
      {0, " 0"},
      {-0.0, " 0"},
      {-3, "-3"},
      {-14.5, "-14.5"},
      {-0.5, "-.5"},
      {-114, "-114"},
      // rounded to 6 significant digits, then trailing zeros dropped
      {3.14159265, " 3.14159"},
      {10.910894393920898, " 10.9109"},
      {74.23999786376953, " 74.24"},
      {0.1234567, " .123457"},
      {123456.7, " 123457"},
      {99999.96, " 100000"},
      {9.9999996, " 10"},
      {1234567, " 1234570"},
      {0.000012345678, " .0000123457"},
  };
  for (const NumberCase& c : kCases) EXPECT_EQ(numberText(c.x).view(), c.text) << "x = " << c.x;
}

TEST(NumberText, MatchesPrintfSixDigitsForEveryWholeHundredthsCount) {
  // Whole numbers are what formatStrength and the screens mostly show: for them the rule is %g.
  char buf[32];
  for (int n = 0; n < 100000; n += 7) {
    std::snprintf(buf, sizeof buf, " %.6g", static_cast<double>(n));
    ASSERT_EQ(numberText(static_cast<float>(n)).view(), std::string_view(buf)) << n;
  }
}

TEST(RightAligned, PutsBlanksInFrontAndKeepsTheLastCharacters) {
  EXPECT_EQ(rightAligned<3>(" 0").view(), "  0");
  EXPECT_EQ(rightAligned<3>(" 74").view(), " 74");
  EXPECT_EQ(rightAligned<3>(" 573").view(), "573");  // the cut only removes the leading blank
  EXPECT_EQ(rightAligned<4>(" 19").view(), "  19");
  EXPECT_EQ(rightAligned<4>(" 14.5").view(), "14.5");
  EXPECT_EQ(rightAligned<3>("").view(), "   ");
  EXPECT_EQ(rightAligned<2>("abcdef").view(), "ef");
}

struct StrengthCase {
  float P;
  std::string_view text;
  float kN;
};

TEST(FormatStrength, CutsOffToHundredthsOfAkN) {
  constexpr StrengthCase kCases[] = {
      {74243.06f, " 74.24", 74.24f},   {75.41f, "  0.07", 0.07f},  // n = 7 below 10: "07", not " 7"
      {616.98f, "  0.61", 0.61f},      {5.0f, "  0.00", 0.0f},     // n = 0
      {99.99f, "  0.09", 0.09f},                                   // n = 9, the last one with a leading zero
      {100.0f, "  0.10", 0.10f},                                   // n = 10
      {620406.0f, "620.40", 620.4f},                               // a trailing zero is shown
      {57508.43f, " 57.50", 57.5f},    {10000.0f, " 10.00", 10.0f},    {100000.0f, "100.00", 100.0f},
      {923473.56f, "923.47", 923.47f}, {999999.9f, "999.99", 999.99f}, {1009.99f, "  1.00", 1.0f},
      {74249.99f, " 74.24", 74.24f},  // cut off, not rounded
  };
  for (const StrengthCase& c : kCases) {
    const FormattedStrength f = formatStrength(c.P);
    EXPECT_EQ(f.text.view(), c.text) << "P = " << c.P;
    EXPECT_EQ(f.kN, c.kN) << "P = " << c.P;
  }
}

// The float nearest to a decimal text. from_chars<float> rounds once, straight to float; the browser
// build's C++ library lacks it, and there strtod and a cast stand in, which round twice but, as the
// desktop build shows, agree with it over every text the sweep can make.
float nearestFloat(std::string_view t) {
  float nearest = -1;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  std::from_chars(t.data(), t.data() + t.size(), nearest);
  EXPECT_EQ(nearest, static_cast<float>(std::strtod(std::string(t).c_str(), nullptr))) << t;
#else
  nearest = static_cast<float>(std::strtod(std::string(t).c_str(), nullptr));
#endif
  return nearest;
}

TEST(FormatStrength, ReadBackIsTheFloatNearestToTheText) {
  for (int n = 0; n < 100000; ++n) {
    const FormattedStrength f = formatStrength(static_cast<float>(n) * 10 + 5);
    std::string_view t = f.text.view();
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    ASSERT_EQ(f.kN, nearestFloat(t)) << f.text.view();
    ASSERT_EQ(f.text.size(), 6u);
  }
}

TEST(AllowableText, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(allowableText(74.24f, kLongTermFactor).view(), " 30");   // 29.696
  EXPECT_EQ(allowableText(51.97f, kLongTermFactor).view(), " 21");   // 20.788
  EXPECT_EQ(allowableText(74.24f, kShortTermFactor).view(), " 45");  // 44.544
  EXPECT_EQ(allowableText(51.97f, kShortTermFactor).view(), " 31");  // 31.182
  EXPECT_EQ(allowableText(57.5f, kShortTermFactor).view(), " 35");   // 34.5
  EXPECT_EQ(allowableText(1.25f, kLongTermFactor).view(), "  1");    // .5 (0.4f is a bit above .4)
  EXPECT_EQ(allowableText(0.61f, kShortTermFactor).view(), "  0");
  EXPECT_EQ(allowableText(0, kShortTermFactor).view(), "  0");
  EXPECT_EQ(allowableText(923.47f, kShortTermFactor).view(), "554");
  EXPECT_EQ(allowableText(620.4f, kLongTermFactor).view(), "248");
}

}  // namespace
}  // namespace toneria
