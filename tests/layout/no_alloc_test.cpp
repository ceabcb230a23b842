// After the first screen has been drawn, neither a restart nor a screen cycle may allocate. This
// binary replaces the global operator new to count calls.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"

#include "layout/screen_fixture.h"

namespace toneria::testing {
namespace {

class NoAllocationTest : public ScreenTest {};

TEST_F(NoAllocationTest, RestartAndCyclesAfterWarmUp) {
  // The first pass converts the texts and rasterises every glyph that the second pass draws.
  const auto screens = [this] {
    state = ScreenState{};
    drawRestart();
    runCycle();
    changeLength(120);
    changeLength(420);
    drawFcValue(surface, 26);
    drawAllMaterialLabels(surface, kLabelColour);
    drawMaterialLabel(surface, kMaterials[5], kHighlightColour);
    state.materialName = "M22";
    state.D = 28;
    state.d = 22;
    state.L = 250;
    runCycle();
  };
  screens();
  const std::uint64_t before = allocationCount();
  screens();
  EXPECT_EQ(allocationCount(), before);
}

}  // namespace
}  // namespace toneria::testing
