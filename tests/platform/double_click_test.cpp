// The double-click rule of the backends that count clicks themselves: within the time and the radius
// of the previous press, the count goes on; otherwise a press starts again at 1.
#include "platform/double_click.h"

#include <gtest/gtest.h>

namespace toneria {
namespace {

struct Press {
  int x;
  int y;
  std::uint32_t timeMs;
  int clicks;
};

void play(std::initializer_list<Press> presses, const char* what) {
  ClickCounter counter;
  int i = 0;
  for (const Press& p : presses) {
    EXPECT_EQ(counter.press(p.x, p.y, p.timeMs), p.clicks) << what << ", press " << i;
    ++i;
  }
}

TEST(DoubleClick, CountsPressesCloseInTimeAndPlace) {
  play({{100, 100, 1000, 1}, {100, 100, 1200, 2}, {100, 100, 1400, 3}}, "three quick presses");
  play({{100, 100, 1000, 1}, {100, 100, 1000 + kDoubleClickMs, 2}}, "at the time limit");
  play({{100, 100, 1000, 1}, {100, 100, 1001 + kDoubleClickMs, 1}}, "just past the time limit");
  play({{100, 100, 1000, 1}, {100 + kDoubleClickRadius, 100 - kDoubleClickRadius, 1100, 2}}, "at the radius");
  play({{100, 100, 1000, 1}, {101 + kDoubleClickRadius, 100, 1100, 1}}, "just past the radius across");
  play({{100, 100, 1000, 1}, {100, 99 - kDoubleClickRadius, 1100, 1}}, "just past the radius down");
  // The time between presses counts, not the time since the first.
  play({{0, 0, 0, 1}, {0, 0, 400, 2}, {0, 0, 800, 3}, {0, 0, 1400, 1}}, "a chain, then a pause");
  play({{5, 5, 0xFFFFFF00u, 1}, {5, 5, 0x00000050u, 2}}, "across the clock's wrap");
}

}  // namespace
}  // namespace toneria
