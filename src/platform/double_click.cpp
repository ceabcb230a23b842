/*
 * Counts a press by comparing it with the one stored before it.
 */
#include "platform/double_click.h"

#include <cstdlib>

namespace toneria {

int ClickCounter::press(int x, int y, std::uint32_t timeMs) {
  // Unsigned subtraction survives a clock wrap: 5 - 0xFFFFFFFB is 10.
  const bool paired = previous_ == 1 && timeMs - time_ <= rule_.timeMs &&
                      std::abs(x - x_) <= rule_.distancePx && std::abs(y - y_) <= rule_.distancePx;
  previous_ = paired ? 2 : 1;
  x_ = x;
  y_ = y;
  time_ = timeMs;
  return previous_;
}

}  // namespace toneria
