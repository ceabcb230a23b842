// Counts heap allocations made through operator new anywhere in the binary it is linked into (the
// benchmarks and the no-allocation tests), so that one pass of a path can show what it costs. C
// allocations (malloc in SDL) are not seen.
#pragma once
#include <cstdint>

namespace toneria {

// Allocations since the process started; only differences mean anything.
std::uint64_t allocationCount();

}  // namespace toneria
