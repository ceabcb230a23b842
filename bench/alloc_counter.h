// Counts heap allocations made through operator new anywhere in the benchmark binary, so that a
// benchmark can show how many allocations one pass of a path costs. C allocations (malloc in SDL,
// FreeType, iconv) are not seen.
#pragma once
#include <cstdint>

namespace toneria::bench {

// Allocations since the process started; only differences mean anything.
std::uint64_t allocationCount();

}  // namespace toneria::bench
