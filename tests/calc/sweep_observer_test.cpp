// The order in which the sweep tells its observer what happened, and what an interrupt leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/strength.h"

namespace toneria {
namespace {

// Checks runStrengthSweep through the calls it makes on its observer. Recorder logs them:
// beforeStep keeps the pass number, which the two text callbacks write into their events, and
// conePoint collects the plotted points. The tests compare this log with the results left in out,
// stop a sweep by throwing from beforeStep, and sweep again into results that are already filled.
class Recorder : public SweepObserver {
 public:
  std::vector<std::string> events;
  std::vector<float> xs, ys;
  // Passes start at Lx 1, so 0 never matches and the sweep runs to its end.
  int throwAtStep = 0;

  void beforeStep(int Lx) override {
    if (Lx == throwAtStep) throw Interrupt{};
    lastStep = Lx;
    ++steps;
  }
  void bondFormed(const SweepResults& r) override {
    events.push_back("bond " + std::to_string(lastStep) + " " + std::string(r.bondText.view()) + " cone[" +
                     std::string(r.coneText.view()) + "]");
  }
  void coneFormed(const SweepResults& r) override {
    events.push_back("cone " + std::to_string(lastStep) + " " + std::string(r.coneText.view()));
    pointsBeforeCone = static_cast<int>(xs.size());
  }
  void conePoint(float x, float y) override {
    xs.push_back(x);
    ys.push_back(y);
  }

  struct Interrupt {};
  int steps = 0;
  int lastStep = 0;
  int pointsBeforeCone = -1;
};

TEST(SweepObserver, CallsComeInProgramOrder) {
  Recorder rec;
  SweepResults out;
  runStrengthSweep({25, 19, 16, 130}, out, rec);
  EXPECT_EQ(rec.steps, 420);  // a checkpoint for every pass, the last one included
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0], "bond 130  74.24 cone[]");  // the cone text is not made yet
  EXPECT_EQ(rec.events[1], "cone 130  51.97");
  EXPECT_EQ(rec.pointsBeforeCone, 129);  // points of Lx 1..129 came before, 130's comes after
  ASSERT_EQ(rec.xs.size(), 419u);
  for (int i = 0; i < 419; ++i) {
    // Index i holds the point of Lx = i + 1, drawn at x = 100 + Lx, so x runs from 101 to 519.
    EXPECT_EQ(rec.xs[i], 101 + i);
    EXPECT_EQ(rec.ys[i], out.coneY[i]);
  }
}

TEST(SweepObserver, AtL420TheTextsAreMadeInTheLastPassWhichPlotsNothing) {
  Recorder rec;
  SweepResults out;
  runStrengthSweep({35, 55, 6, 420}, out, rec);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0], "bond 420 923.47 cone[]");
  EXPECT_EQ(rec.events[1], "cone 420 787.47");
  EXPECT_EQ(rec.pointsBeforeCone, 419);
  EXPECT_EQ(rec.xs.size(), 419u);
  EXPECT_EQ(out.shortBondText.view(), "554");
}

TEST(SweepObserver, AnInterruptLeavesTheOldResults) {
  SweepResults out = sweepFor({25, 19, 16, 130});
  const SweepResults before = out;
  // This sweep has L 400, so the stops at 1, 130 and 131 come before its texts exist. At 420 both
  // texts and all 419 points have been made, and out must still hold the old results.
  for (int at : {1, 130, 131, 420}) {
    Recorder rec;
    rec.throwAtStep = at;
    EXPECT_THROW(runStrengthSweep({35, 50, 38, 400}, out, rec), Recorder::Interrupt);
    EXPECT_EQ(out.bondText.view(), before.bondText.view());
    EXPECT_EQ(out.coneText.view(), before.coneText.view());
    EXPECT_EQ(out.shortConeText.view(), before.shortConeText.view());
    EXPECT_EQ(out.coneY, before.coneY);
    EXPECT_EQ(out.bondLineEndY, before.bondLineEndY);
  }
  // And the same observer type runs a later sweep normally.
  Recorder rec;
  runStrengthSweep({35, 50, 38, 400}, out, rec);
  EXPECT_EQ(rec.steps, 420);
  // A finished sweep does replace out, so the equal texts in the loop were not just two inputs
  // with the same result.
  EXPECT_NE(out.bondText.view(), before.bondText.view());
}

TEST(SweepObserver, ResultsDoNotDependOnWhatCameBefore) {
  // Start from a case with much larger strengths, so that a value carried over from it would
  // differ from the fresh sweep below.
  SweepResults out = sweepFor({35, 55, 6, 420});
  Recorder rec;
  runStrengthSweep({25, 19, 16, 130}, out, rec);
  const SweepResults fresh = sweepFor({25, 19, 16, 130});
  EXPECT_EQ(out.bondText.view(), fresh.bondText.view());
  EXPECT_EQ(out.coneY, fresh.coneY);
  EXPECT_EQ(out.lastPa1, fresh.lastPa1);
  EXPECT_EQ(out.longConeText.view(), fresh.longConeText.view());
}

}  // namespace
}  // namespace toneria
