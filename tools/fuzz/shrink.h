// Delta debugging over script steps: drop ever smaller chunks while the failure persists, then single
// steps until none can go. What is left is a script in which every step is needed.
#pragma once
#include <functional>
#include <vector>

#include "fuzz/input_stream.h"

namespace toneria::fuzz {

using StillFails = std::function<bool(const std::vector<Step>&)>;

struct ShrinkStats {
  int trials = 0;
  bool budgetSpent = false;
};

std::vector<Step> shrinkSteps(std::vector<Step> steps, const StillFails& stillFails, int maxTrials,
                              ShrinkStats* stats = nullptr);

}  // namespace toneria::fuzz
