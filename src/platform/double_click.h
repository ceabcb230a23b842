// When a press is the second of a double-click, where the platform has no double-click setting of
// the user's to follow (Windows has, and its backend uses it): a press within kDoubleClickMs of the
// previous one and no more than kDoubleClickRadius surface pixels from it, in either direction, goes
// on counting. The values are SDL's own defaults; the SDL backend sets them for SDL's counter, and
// the web backend, whose page counts no clicks, counts with ClickCounter.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace toneria {

inline constexpr std::uint32_t kDoubleClickMs = 500;
inline constexpr int kDoubleClickRadius = 32;

class ClickCounter {
 public:
  // The press's click count: 1 for a lone press, 2 for the second of a double-click, and so on.
  // timeMs is any millisecond clock that may wrap.
  int press(int x, int y, std::uint32_t timeMs) {
    const bool continues = count_ > 0 && timeMs - lastTime_ <= kDoubleClickMs &&
                           std::abs(x - lastX_) <= kDoubleClickRadius &&
                           std::abs(y - lastY_) <= kDoubleClickRadius;
    count_ = continues && count_ < 255 ? count_ + 1 : (continues ? count_ : 1);
    lastTime_ = timeMs;
    lastX_ = x;
    lastY_ = y;
    return count_;
  }

 private:
  int count_ = 0;
  std::uint32_t lastTime_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace toneria
