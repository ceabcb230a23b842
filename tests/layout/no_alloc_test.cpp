// After the first screen has been drawn, neither a restart nor a screen cycle may allocate. This
// binary replaces the global operator new to count calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "layout/screen_fixture.h"

namespace {
int gAllocations = 0;
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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
  const int before = gAllocations;
  screens();
  EXPECT_EQ(gAllocations, before);
}

}  // namespace
}  // namespace toneria::testing
