// The heap in use at the program's waits, read through the soak driver: an error anywhere on the way
// into the formula screen must not leave its 2.7 MB picture held, and screens visited again and
// again must give back what they took.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/soak.h"
#include "replay/replay_driver.h"

namespace toneria::fuzz {
namespace {

constexpr std::size_t kSlack = 16 * 1024;  // glyphs rasterised on first use and allocator rounding

long change(const SoakReport& r, std::size_t from, std::size_t to) {
  return static_cast<long>(r.heapAtIdle.at(to)) - static_cast<long>(r.heapAtIdle.at(from));
}

TEST(Heap, AnErrorOpeningTheFormulaScreenHoldsNoPicture) {
  const ReplayResult reference = runReplay("idle\nkey f2\nidle\n");
  ASSERT_EQ(reference.idles.size(), 2u);
  const std::uint64_t opening = reference.idles[1].checkpoints - reference.idles[0].checkpoints;
  for (std::uint64_t k = 1; k <= opening; ++k) {
    // A clean visit first, so that the heap has every glyph of the screen already.
    const std::string text = "idle\nkey f2\nidle\nkey x\nidle\nfail checkpoint " + std::to_string(k) +
                             "\nkey f2\nidle\nkey x\nidle\n";
    const SoakReport r = runScriptMeasured(text);
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.heapAtIdle.size(), 5u);
    EXPECT_LT(change(r, 2, 4), static_cast<long>(kSlack))
        << "still held on the main screen after the error at checkpoint " << k << " of the visit:\n"
        << text;
  }
}

TEST(Heap, ScreensVisitedAgainGiveBackWhatTheyTook) {
  const std::string rounds[] = {
      "key f1\nidle\nkey x\nidle\n",
      "key f1\nidle\nkey ctrl+l\nidle\nkey ctrl+l\nidle\n",
      "key f2\nidle\nclick 500 30\nidle\n",
      "click 730 560\nidle\nkey up\nidle\nkey right\nidle\nclick 300 620\nidle\nclick 880 105\nidle\n",
      "fail image\nkey f2\nidle\n",
      "key up\nidle\nfail checkpoint 300\nkey up\nidle\n",
  };
  for (const std::string& round : rounds) {
    std::string text = "idle\n";
    for (int i = 0; i < 30; ++i) text += round;
    const SoakReport r = runScriptMeasured(text);
    ASSERT_EQ(r.exitCode, 0);
    // After three rounds every glyph and buffer the round needs exists.
    const std::size_t perRound = (r.heapAtIdle.size() - 1) / 30;
    EXPECT_LT(change(r, 3 * perRound, r.heapAtIdle.size() - 1), static_cast<long>(kSlack)) << round;
  }
}

}  // namespace
}  // namespace toneria::fuzz
