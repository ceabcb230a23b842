// The four screens against their golden images in tests/golden. A mismatch writes the actual image and
// a diff next to the build, and says how to record new goldens after a deliberate change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/replay_driver.h"
#include "screen/png_writer.h"
#include "support/png_reader.h"

namespace toneria {
namespace {

// Replays each case's key script through the headless program and compares the pixels of the last
// idle snapshot one by one, with no tolerance, with a PNG kept in the source tree. When
// TONERIA_RECORD_GOLDEN is set, the same run overwrites that PNG instead of comparing.
const std::string kGoldenDir = std::string(TONERIA_SOURCE_DIR) + "/tests/golden/";

struct GoldenCase {
  const char* name;
  // Must be empty or end in a newline, because the test appends "idle\n" directly to it.
  const char* script;  // ends at the screen to compare
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ScreenMatchesItsGoldenImage) {
  const GoldenCase& c = GetParam();
  ReplayResult r = runReplay(std::string(c.script) + "idle\n");
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_FALSE(r.idles.empty());
  const std::vector<std::uint32_t>& actual = r.idles.back().pixels;
  const std::string golden = kGoldenDir + c.name + ".png";
  // Only the variable's presence counts, so even a value of 0 records.
  if (std::getenv("TONERIA_RECORD_GOLDEN")) {
    writePng(golden, actual.data(), kSurfaceWidth, kSurfaceHeight);
    GTEST_SKIP() << "recorded " << golden;
  }
  int w = 0, h = 0;
  const std::vector<std::uint32_t> expected = readPng(golden, w, h);
  ASSERT_FALSE(expected.empty()) << "cannot read " << golden;
  // A wrong size must end the test here: the loop below indexes the golden by the actual image's
  // length.
  ASSERT_EQ(w, kSurfaceWidth);
  ASSERT_EQ(h, kSurfaceHeight);
  std::vector<std::uint32_t> diff(actual.size(), 0xFFFFFF);
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    // The post-increment is zero only at the first mismatch, so later ones leave first alone.
    if (differing++ == 0) first = i;
    diff[i] = 0xFF0000;
  }
  if (differing == 0) return;
  const std::string base = ::testing::TempDir() + "toneria-golden-" + c.name;
  writePng(base + ".actual.png", actual.data(), kSurfaceWidth, kSurfaceHeight);
  writePng(base + ".diff.png", diff.data(), kSurfaceWidth, kSurfaceHeight);
  // Pixels are stored row by row: at a width of 1000, index 2005 is reported as (5, 2).
  ADD_FAILURE() << differing << " pixels differ from " << golden << ", the first at ("
                << first % kSurfaceWidth << ", " << first / kSurfaceWidth << ").\n  actual: " << base
                << ".actual.png\n  diff:   " << base
                << ".diff.png\nAfter a deliberate change, record new goldens with\n"
                << "  TONERIA_RECORD_GOLDEN=1 build/toneria-app-tests --gtest_filter='Screens/Golden*'";
}

// The case name is also the test name's suffix, so it must be unique and hold only letters, digits
// or underscores. The about screen is reached through help, hence its two keys.
INSTANTIATE_TEST_SUITE_P(Screens, Golden,
                         ::testing::Values(GoldenCase{"main", ""}, GoldenCase{"help", "key f1\n"},
                                           GoldenCase{"about", "key f1\nkey clear\n"},
                                           GoldenCase{"formula", "key f2\n"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace toneria
