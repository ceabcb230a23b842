// The headless window: queued events come out in order, the wait hook runs only when nothing is
// queued, and a hook that queues nothing closes the window so a finished script ends the program.
#include "platform/headless_window.h"

#include <gtest/gtest.h>

namespace toneria {
namespace {

TEST(HeadlessWindow, WaitRunsTheHookOnlyWhenEmptyAndClosesWhenTheHookHasNothing) {
  HeadlessWindow w;
  int hookRuns = 0;
  w.setWaitHook([&] {
    if (++hookRuns == 1) w.push({EventType::Key, 0, 0, 1, 28});
  });
  w.push({EventType::MouseMove, 5, 6});
  w.waitForEvent();
  EXPECT_EQ(hookRuns, 0);
  Event out[4];
  ASSERT_EQ(w.takeEvents(out, 4), 1u);
  EXPECT_EQ(out[0].x, 5);
  w.waitForEvent();
  ASSERT_EQ(w.takeEvents(out, 4), 1u);
  EXPECT_EQ(out[0].code, 28);
  w.waitForEvent();
  ASSERT_EQ(w.takeEvents(out, 4), 1u);
  EXPECT_EQ(out[0].type, EventType::Close);
}

TEST(HeadlessWindow, ImageFailuresAreCountedDown) {
  HeadlessWindow w;
  w.failNextImageLoads(2);
  EXPECT_TRUE(w.takeImageFailure());
  EXPECT_TRUE(w.takeImageFailure());
  EXPECT_FALSE(w.takeImageFailure());
}

}  // namespace
}  // namespace toneria
