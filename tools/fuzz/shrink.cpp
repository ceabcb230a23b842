// Shrinking of failing scripts: ddmin (Zeller and Hildebrandt) without the subset tests, which rarely
// pay off for input streams, where a failure needs a few scattered steps.
#include "fuzz/shrink.h"

#include <algorithm>

namespace toneria::fuzz {
namespace {

std::vector<Step> without(const std::vector<Step>& steps, std::size_t begin, std::size_t end) {
  std::vector<Step> out;
  out.reserve(steps.size() - (end - begin));
  out.insert(out.end(), steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(begin));
  out.insert(out.end(), steps.begin() + static_cast<std::ptrdiff_t>(end), steps.end());
  return out;
}

}  // namespace

std::vector<Step> shrinkSteps(std::vector<Step> steps, const StillFails& stillFails, int maxTrials,
                              ShrinkStats* stats) {
  ShrinkStats local;
  ShrinkStats& st = stats ? *stats : local;
  auto tryRemove = [&](std::size_t begin, std::size_t end) {
    if (st.trials >= maxTrials) {
      st.budgetSpent = true;
      return false;
    }
    ++st.trials;
    std::vector<Step> candidate = without(steps, begin, end);
    if (!stillFails(candidate)) return false;
    steps = std::move(candidate);
    return true;
  };

  std::size_t chunks = 2;
  bool minimal = false;  // every single step was tried last round and none could go
  while (steps.size() >= 2 && !st.budgetSpent) {
    const std::size_t size = (steps.size() + chunks - 1) / chunks;
    bool removed = false;
    for (std::size_t begin = 0; begin < steps.size() && !st.budgetSpent;) {
      const std::size_t end = std::min(begin + size, steps.size());
      if (tryRemove(begin, end)) {
        removed = true;  // the next chunk now starts where this one did
      } else {
        begin = end;
      }
    }
    if (removed) {
      chunks = std::max<std::size_t>(chunks - 1, 2);
    } else if (size == 1) {
      minimal = true;
      break;
    } else {
      chunks = std::min(chunks * 2, steps.size());
    }
  }
  // One more pass of single steps: a removal above can make an earlier step unnecessary.
  for (bool again = !minimal; again && !st.budgetSpent;) {
    again = false;
    for (std::size_t i = steps.size(); i-- > 0 && !st.budgetSpent;) {
      if (tryRemove(i, i + 1)) again = true;
    }
  }
  return steps;
}

}  // namespace toneria::fuzz
