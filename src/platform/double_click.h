// When a left-button press is the second press of a double-click: it follows a single press within
// the desktop's double-click time and within a few pixels of it, as on the desktops this calculator
// was made for. Every backend counts presses through this rule, so a quick click on a nearby target
// (the next mark of the length scale) is a click of its own wherever the program runs.
#pragma once
#include <cstdint>

namespace toneria {

struct DoubleClickRule {
  std::uint32_t timeMs = 400;  // GTK's and the freedesktop settings' default
  int distancePx = 4;          // in x and in y, screen pixels; Windows' default box is 4 x 4
};

class ClickCounter {
 public:
  explicit ClickCounter(DoubleClickRule rule = {}) : rule_(rule) {}
  // The press count of a press at (x, y) in screen pixels at timeMs (any clock that counts
  // milliseconds upwards, wrapping allowed): 2 for the second press of a double-click, else 1. A
  // third quick press starts over, so it counts as a press again.
  int press(int x, int y, std::uint32_t timeMs);
  // A press of another button, a pointer that left the window, or a lost focus: the next press is a
  // single one whatever its time.
  void forget() { previous_ = 0; }
  const DoubleClickRule& rule() const { return rule_; }

 private:
  DoubleClickRule rule_;
  int previous_ = 0;  // the count of the previous press, 0 when there is none to pair with
  int x_ = 0;
  int y_ = 0;
  std::uint32_t time_ = 0;
};

}  // namespace toneria
