// Input services over a scripted window: the eleventh-checkpoint intake, the double-click rule, the
// function-key hooks (a press while disabled is lost) and the key buffer.
#include "input/input_services.h"

#include <gtest/gtest.h>

#include "platform/headless_window.h"
#include "screen/cp932.h"
#include "screen/surface.h"

namespace toneria {
namespace {

// Checks, without a real window, how queued events turn into key strings, mouse state, hook calls
// and exceptions. A test pushes events into the window, passes enough checkpoints for an intake,
// and then asks the services what arrived. The fixture is built anew for each test, so no queue or
// checkpoint count carries over. The services are constructed from the three members declared
// above them, so these must stay first.
class InputServicesTest : public ::testing::Test {
 protected:
  void intake() {
    for (int i = 0; i < kCheckpointsPerIntake; ++i) in.checkpoint();
  }
  HeadlessWindow window;
  Surface surface;
  Cp932Texts texts;
  InputServices in{window, surface, texts};
};

TEST_F(InputServicesTest, EventsArriveOnlyAtEveryEleventhCheckpoint) {
  window.push({EventType::Key, 0, 0, 1, 28});
  for (int i = 1; i < kCheckpointsPerIntake; ++i) {
    in.checkpoint();
    EXPECT_TRUE(in.pollKey().empty()) << "checkpoint " << i;
  }
  in.checkpoint();
  EXPECT_EQ(in.pollKey(), "\x1c");
  EXPECT_TRUE(in.pollKey().empty());
}

TEST_F(InputServicesTest, SecondPressOfADoubleClickIsNoPress) {
  window.push({EventType::ButtonDown, 10, 20, 1});
  intake();
  EXPECT_TRUE(in.leftButtonDown());
  window.push({EventType::ButtonUp, 10, 20});
  // The release and the second press are pushed for one intake: the release lifts the button, and
  // the press with click count 2 neither sets it again nor adds to the count.
  window.push({EventType::ButtonDown, 10, 20, 2});
  intake();
  EXPECT_FALSE(in.leftButtonDown());
  EXPECT_EQ(in.takeLeftPresses(), 1);
  // Taking the count also resets it, so a press is reported once.
  EXPECT_EQ(in.takeLeftPresses(), 0);
  EXPECT_EQ(in.mouseX(), 10);
  EXPECT_EQ(in.mouseY(), 20);
}

TEST_F(InputServicesTest, APressEndsTheIntakeSoItsReleaseComesNextTime) {
  window.push({EventType::ButtonDown, 1, 2, 1});
  window.push({EventType::ButtonUp, 1, 2});
  // The press stops this intake with the release still queued; if both were taken together, the
  // button would never be seen down.
  intake();
  EXPECT_TRUE(in.leftButtonDown());
  intake();
  EXPECT_FALSE(in.leftButtonDown());
  EXPECT_EQ(in.takeLeftPresses(), 1);
}

TEST_F(InputServicesTest, FunctionKeyHooksRunInsideTheCheckpointAndPressesWhileDisabledAreLost) {
  int runs = 0;
  in.hookFunctionKey(kFunctionKeyF1, [&] { ++runs; });
  window.push({EventType::FunctionKey, 0, 0, 1, 1});
  intake();
  EXPECT_EQ(runs, 0) << "not enabled yet: the press is lost";
  in.enableKeyHook(kFunctionKeyF1);
  intake();
  EXPECT_EQ(runs, 0) << "the lost press must not come back";
  window.push({EventType::FunctionKey, 0, 0, 1, 1});
  intake();
  EXPECT_EQ(runs, 1);
  window.push({EventType::FunctionKey, 0, 0, 1, 2});  // F2 has no handler: nothing happens
  intake();
  EXPECT_EQ(runs, 1);
}

TEST_F(InputServicesTest, AHandlerIsNotStartedAgainWhileItRuns) {
  int runs = 0;
  in.hookFunctionKey(kFunctionKeyF1, [&] {
    ++runs;
    window.push({EventType::FunctionKey, 0, 0, 1, 1});
    // Three intakes pass here, so the press just queued is taken in while the handler is still
    // running.
    for (int i = 0; i < 3 * kCheckpointsPerIntake; ++i) in.checkpoint();
  });
  in.enableKeyHook(kFunctionKeyF1);
  window.push({EventType::FunctionKey, 0, 0, 1, 1});
  intake();
  EXPECT_EQ(runs, 1) << "a press taken while the handler runs must not start it a second time";
  // A single checkpoint is enough, not a whole intake, because the press has already been taken
  // in.
  in.checkpoint();
  EXPECT_EQ(runs, 2) << "the press is served at the first checkpoint after the handler has ended";
}

TEST_F(InputServicesTest, LeavingAHandlerUnwindsAsARestartRequest) {
  in.hookFunctionKey(kFunctionKeyF2, [&] { in.leaveHook(); });
  in.enableKeyHook(kFunctionKeyF2);
  window.push({EventType::FunctionKey, 0, 0, 1, 2});
  EXPECT_THROW(intake(), RestartRequest);
  in.disableKeyHook(kFunctionKeyF2);
  EXPECT_FALSE(in.keyHookEnabled(2));
}

TEST_F(InputServicesTest, CloseEndsTheProgramAtTheNextIntake) {
  window.push({EventType::Close});
  // These ten checkpoints stand outside the try block, so a close that acts too early fails the
  // test.
  for (int i = 1; i < kCheckpointsPerIntake; ++i) in.checkpoint();
  try {
    in.checkpoint();
    FAIL() << "close was not taken in";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
}

TEST_F(InputServicesTest, KeysKeepTheirOrder) {
  for (int c : {int{'a'}, 28, 12, int{'z'}}) window.push({EventType::Key, 0, 0, 1, c});
  // Keys, unlike a button press, do not end the intake, so one intake brings in the four.
  intake();
  EXPECT_EQ(in.pollKey(), "a");
  EXPECT_EQ(in.pollKey(), "\x1c");
  EXPECT_EQ(in.pollKey(), "\x0c");
  EXPECT_EQ(in.pollKey(), "z");
  EXPECT_FALSE(in.keysPending());
}

}  // namespace
}  // namespace toneria
