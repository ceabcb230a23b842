// The per-cycle calc path must not allocate (DESIGN.md, Performance). This binary replaces the
// global operator new to count calls; gtest's own allocations happen outside the counted spans.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "calc/number_format.h"
#include "calc/strength.h"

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

namespace toneria {
namespace {

TEST(NoAllocation, SweepAndFormatting) {
  const int before = gAllocations;
  SweepResults r = sweepFor({25, 19, 16, 130});
  NumberText t = numberText(14.5);
  FormattedStrength f = formatStrength(75.41f);
  ShortText<3> a = allowableText(57.5f, kShortTermFactor);
  ShortText<4> d = rightAligned<4>(numberText(19).view());
  const int after = gAllocations;
  EXPECT_EQ(after, before);
  EXPECT_EQ(r.bondText.view(), " 74.24");
  EXPECT_EQ(t.view(), " 14.5");
  EXPECT_EQ(f.text.view(), "  0.07");
  EXPECT_EQ(a.view(), " 35");
  EXPECT_EQ(d.view(), "  19");
}

TEST(NoAllocation, TheCounterWorks) {
  const int before = gAllocations;
  int* volatile p = new int(3);  // volatile: a new/delete pair may otherwise be elided
  delete p;
  EXPECT_EQ(gAllocations, before + 1);
}

}  // namespace
}  // namespace toneria
