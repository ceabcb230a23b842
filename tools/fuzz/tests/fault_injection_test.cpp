// Runtime errors and interrupts injected where the program is most exposed: the formula picture that
// fails to load, an error at every checkpoint of a whole cycle and of every full-window screen, F1
// and F2 at every checkpoint of a cycle. Each must end in a clean main screen with Fc kept and both
// function keys working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "input/input_services.h"
#include "replay/replay_driver.h"
#include "replay/script.h"

namespace toneria::fuzz {
namespace {

ReplayResult replay(const std::string& text, bool pixels = false) {
  ReplayOptions options;
  options.keepPixels = pixels;
  return runReplay(parseScript(text), options);
}

// The invariants of every wait, which include the hooks matching the screen.
void expectClean(const std::string& text, const ReplayResult& r) {
  auto f = checkReplay(parseScript(text), r);
  EXPECT_FALSE(f) << text
                  << (f ? "\n" + f->violation.rule + " at idle " + std::to_string(f->idleIndex) + ": " +
                              f->violation.detail
                        : "");
}

void expectFreshMain(const IdleSnapshot& s, float fc) {
  EXPECT_EQ(s.screen, "main");
  EXPECT_EQ(s.state.Fc, fc);
  EXPECT_EQ(s.state.materialName, "M16");
  EXPECT_EQ(s.state.D, 19);
  EXPECT_EQ(s.state.L, 130);
  EXPECT_TRUE(s.hookF1 && s.hookF2);
}

TEST(ImageFailure, GivesAFreshMainScreenWithFcAndWorkingKeys) {
  const std::string text =
      "click 880 105\nclick 580 480\nidle\n"
      "fail image\nkey f2\nidle\n"
      "key f1\nidle\nkey x\nidle\n"
      "key f2\nidle\nkey x\nidle\n";
  const ReplayResult r = replay(text, true);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 6u);
  expectClean(text, r);
  expectFreshMain(r.idles[1], 26);
  EXPECT_EQ(r.idles[2].screen, "help");
  expectFreshMain(r.idles[3], 26);
  EXPECT_EQ(r.idles[4].screen, "formula");
  // Nothing of the failed visit shows: the screen is that of a restart, and the next visit shows the
  // whole picture.
  EXPECT_TRUE(r.idles[1].pixels == r.idles[3].pixels);
  const ReplayResult clean = replay("key f2\nidle\n", true);
  ASSERT_EQ(clean.idles.size(), 1u);
  EXPECT_TRUE(r.idles[4].pixels == clean.idles[0].pixels);
}

TEST(ImageFailure, RepeatedFailuresEachRestart) {
  const std::string text = "fail image\nfail image\nkey f2\nidle\nkey f2\nidle\nkey f2\nidle\nkey x\nidle\n";
  const ReplayResult r = replay(text);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 4u);
  expectClean(text, r);
  expectFreshMain(r.idles[0], 25);
  expectFreshMain(r.idles[1], 25);
  EXPECT_EQ(r.idles[2].screen, "formula");
}

// Checkpoints from delivering an input to the wait after it, measured on the unfaulted script.
std::uint64_t checkpointsOfInput(const std::string& before, const std::string& input) {
  const ReplayResult r = replay(before + "idle\n" + input + "idle\n");
  EXPECT_EQ(r.idles.size(), 2u);
  if (r.idles.size() != 2) return 0;
  return r.idles[1].checkpoints - r.idles[0].checkpoints;
}

constexpr int kChunks = 8;

// Splits the checkpoints 1..n over the test instances so that ctest runs them side by side.
class EveryCheckpoint : public testing::TestWithParam<int> {
 protected:
  std::vector<std::uint64_t> mine(std::uint64_t n) const {
    std::vector<std::uint64_t> out;
    for (std::uint64_t k = 1 + static_cast<std::uint64_t>(GetParam()); k <= n; k += kChunks) out.push_back(k);
    return out;
  }
};

// Fc 26 and M20 with D raised, so that a restart shows in every field it resets.
const std::string kRaised = "click 880 105\nclick 580 480\nkey up\n";

TEST_P(EveryCheckpoint, OfACycleRestartsCleanly) {
  const std::uint64_t n = checkpointsOfInput(kRaised, "key up\n");
  ASSERT_GT(n, 400u);  // a whole cycle with its sweep
  const ReplayResult reference = replay(kRaised + "idle\nkey up\nidle\n");
  ASSERT_EQ(reference.idles.size(), 2u);
  for (std::uint64_t k : mine(n)) {
    SCOPED_TRACE("fail checkpoint " + std::to_string(k));
    const std::string text = kRaised + "idle\nfail checkpoint " + std::to_string(k) +
                             "\nkey up\nidle\nkey f1\nidle\nkey x\nidle\nkey f2\nidle\nkey x\nidle\n";
    const ReplayResult r = replay(text);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.idles.size(), 6u);
    expectClean(text, r);
    const IdleSnapshot& after = r.idles[1];
    EXPECT_GT(after.checkpoints, reference.idles[1].checkpoints) << "the error did not land";
    EXPECT_EQ(after.screen, "main");
    EXPECT_EQ(after.state.Fc, 26);
    EXPECT_EQ(after.state.materialName, "M16");
    EXPECT_EQ(after.state.L, 130);
    // 20 when the error came before the key was taken in, so that the key acted after the restart.
    EXPECT_TRUE(after.state.D == 19 || after.state.D == 20) << after.state.D;
    EXPECT_EQ(r.idles[2].screen, "help");
    expectFreshMain(r.idles[3], 26);
    EXPECT_EQ(r.idles[4].screen, "formula");
    expectFreshMain(r.idles[5], 26);
    if (HasFailure()) break;  // one failing count tells it; the rest would only repeat it
  }
}

TEST_P(EveryCheckpoint, OfACycleTakesF1AndF2) {
  const std::uint64_t n = checkpointsOfInput(kRaised, "key up\n");
  ASSERT_GT(n, 400u);
  for (std::uint64_t k : mine(n)) {
    for (const char* key : {"f1", "f2"}) {
      SCOPED_TRACE(std::string(key) + " after " + std::to_string(k));
      const std::string opened = key == std::string("f1") ? "help" : "formula";
      const std::string text = kRaised + "idle\nkey up\nafter " + std::to_string(k) + "\nkey " + key +
                               "\nidle\nkey x\nidle\nkey " + key + "\nidle\n";
      const ReplayResult r = replay(text);
      ASSERT_EQ(r.exitCode, 0) << r.error;
      ASSERT_EQ(r.idles.size(), 4u);
      expectClean(text, r);
      if (r.idles[1].screen == "main") {
        // Taken in together with the arrow key, before the wait loop read it: the screen's wait
        // reads the arrow key first and leaves at once.
        EXPECT_LE(k, static_cast<std::uint64_t>(kCheckpointsPerIntake));
        expectFreshMain(r.idles[1], 26);
      } else {
        EXPECT_EQ(r.idles[1].screen, opened);
        expectFreshMain(r.idles[2], 26);
      }
      EXPECT_EQ(r.idles[3].screen, opened);
    }
    if (HasFailure()) break;  // one failing count tells it; the rest would only repeat it
  }
}

// An error while a full-window screen is being drawn: the screen is gone, and the keys that open
// the screens must work on the main screen that follows.
TEST_P(EveryCheckpoint, OfOpeningAScreenLeavesTheFunctionKeysWorking) {
  for (const char* key : {"f1", "f2"}) {
    const std::string opened = key == std::string("f1") ? "help" : "formula";
    const std::uint64_t n = checkpointsOfInput("click 880 105\n", std::string("key ") + key + "\n");
    ASSERT_GT(n, 10u);
    for (std::uint64_t k : mine(n)) {
      SCOPED_TRACE(std::string(key) + " with fail checkpoint " + std::to_string(k));
      const std::string text = "click 880 105\nidle\nfail checkpoint " + std::to_string(k) + "\nkey " + key +
                               "\nidle\nkey x\nidle\nkey " + key + "\nidle\nkey x\nidle\n";
      const ReplayResult r = replay(text);
      ASSERT_EQ(r.exitCode, 0) << r.error;
      ASSERT_EQ(r.idles.size(), 5u);
      expectClean(text, r);
      EXPECT_EQ(r.idles[3].screen, opened) << "the function key is dead after the error";
      expectFreshMain(r.idles[4], 26);
      if (HasFailure()) break;  // one failing count tells it; the rest would only repeat it
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, EveryCheckpoint, testing::Range(0, kChunks));

// An error while a full-window screen waits for its key.
TEST(ErrorOnAWaitingScreen, LeavesAMainScreenWithWorkingFunctionKeys) {
  const char* const openings[] = {"key f1\n", "key f1\nidle\nkey ctrl+l\n", "key f2\n"};
  for (const char* opening : openings) {
    const std::string text = std::string("click 880 105\n") + opening +
                             "idle\nfail checkpoint 1\nmove 10 10\nidle\nkey f1\nidle\nkey x\nidle\n";
    SCOPED_TRACE(text);
    const ReplayResult r = replay(text);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_GE(r.idles.size(), 3u);
    expectClean(text, r);
    expectFreshMain(r.idles[r.idles.size() - 3], 26);
    EXPECT_EQ(r.idles[r.idles.size() - 2].screen, "help");
  }
}

// The error trap clears the window first, and that drawing call is a checkpoint: an F1 taken in
// there opens the help overlay while the trap is still handling the first error. A second error on
// that overlay is an error like any other, not one inside the trap, and must not end the program.
// Over two intakes' worth of counts, one F1 lands on the trap's checkpoint whatever the alignment.
// (Whether the keys work afterwards is ErrorOnAWaitingScreen's question.)
TEST(ErrorWhileRecovering, AHelpOverlayOpenedInTheTrapFailsLikeAnyOther) {
  int ended = 0;
  for (int k = 1; k <= 2 * kCheckpointsPerIntake; ++k) {
    const std::string text = "idle\nfail checkpoint " + std::to_string(k) + "\nmove 5 5\nafter " +
                             std::to_string(k + 1) + "\nkey f1\nidle\nfail checkpoint 1\nmove 10 10\nidle\n";
    const ReplayResult r = replay(text);
    if (r.exitCode != 0) {
      ++ended;
      ADD_FAILURE() << "exit code " << r.exitCode << " (" << r.error << ") from\n" << text;
      continue;
    }
    auto f = checkReplay(parseScript(text), r, RuleSet{"hooks"});
    EXPECT_FALSE(f) << text << (f ? f->violation.rule + ": " + f->violation.detail : "");
  }
  EXPECT_EQ(ended, 0) << "of " << 2 * kCheckpointsPerIntake << " runs ended the program";
}

}  // namespace
}  // namespace toneria::fuzz
