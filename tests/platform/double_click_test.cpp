// The double-click rule every backend shares: only a quick press close to a single press pairs with it.
#include "platform/double_click.h"

#include <gtest/gtest.h>

namespace toneria {
namespace {

struct Press {
  int x, y;
  std::uint32_t timeMs;
  int expected;
};

void expectCounts(ClickCounter& counter, std::initializer_list<Press> presses) {
  int i = 0;
  for (const Press& p : presses) {
    EXPECT_EQ(counter.press(p.x, p.y, p.timeMs), p.expected) << "press " << i << " at " << p.x << "," << p.y;
    ++i;
  }
}

TEST(DoubleClick, PairsOnlyAQuickPressNearTheFirst) {
  ClickCounter c(DoubleClickRule{400, 4});
  expectCounts(c, {
                      {200, 630, 1000, 1},
                      {203, 626, 1300, 2},  // within 4 px and 400 ms
                      {203, 626, 1350, 1},  // a third press starts over
                      {203, 626, 1400, 2},
                      {220, 630, 1500, 1},  // the next scale mark, 20 px on: a click of its own
                      {225, 630, 1600, 1},  // 5 px from the last press
                      {225, 630, 2001, 1},  // 401 ms after it
                      {225, 630, 2401, 2},  // exactly at the limit still pairs
                  });
}

TEST(DoubleClick, WrappingClockAndForgettingKeepPressesSingle) {
  ClickCounter c(DoubleClickRule{500, 4});
  expectCounts(c, {{10, 10, 0xFFFFFF00u, 1}, {10, 10, 0x00000010u, 2}});  // 272 ms across the wrap
  c.press(10, 10, 5000);
  c.forget();
  EXPECT_EQ(c.press(10, 10, 5001), 1);
  // A press earlier than the one before (another clock, a bad timestamp) never pairs.
  EXPECT_EQ(c.press(10, 10, 4000), 1);
}

}  // namespace
}  // namespace toneria
