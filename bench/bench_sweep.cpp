// The strength sweep of one screen cycle, without drawing: the calc share of a full cycle.
#include <benchmark/benchmark.h>

#include "calc/catalogue.h"
#include "calc/strength.h"

namespace toneria {
namespace {

void BM_StrengthSweep(benchmark::State& state) {
  const MaterialEntry& m16 = kMaterials[kDefaultMaterial];
  const StrengthInputs in{25, m16.D, m16.d, m16.L};
  for (auto _ : state) {
    SweepResults r = sweepFor(in);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StrengthSweep);

}  // namespace
}  // namespace toneria
