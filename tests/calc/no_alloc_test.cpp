// The per-cycle calc path must not allocate. The binary counts calls of operator new; gtest's own
// allocations happen outside the counted spans.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"

#include "calc/number_format.h"
#include "calc/strength.h"

namespace toneria {
namespace {

TEST(NoAllocation, SweepAndFormatting) {
  const std::uint64_t before = allocationCount();
  SweepResults r = sweepFor({25, 19, 16, 130});
  NumberText t = numberText(14.5);
  FormattedStrength f = formatStrength(75.41f);
  ShortText<3> a = allowableText(57.5f, kShortTermFactor);
  ShortText<4> d = rightAligned<4>(numberText(19).view());
  const std::uint64_t after = allocationCount();
  EXPECT_EQ(after, before);
  EXPECT_EQ(r.bondText.view(), " 74.24");
  EXPECT_EQ(t.view(), " 14.5");
  EXPECT_EQ(f.text.view(), "  0.07");
  EXPECT_EQ(a.view(), " 35");
  EXPECT_EQ(d.view(), "  19");
}

TEST(NoAllocation, TheCounterWorks) {
  const std::uint64_t before = allocationCount();
  int* volatile p = new int(3);  // volatile: a new/delete pair may otherwise be elided
  delete p;
  EXPECT_EQ(allocationCount(), before + 1);
}

}  // namespace
}  // namespace toneria
