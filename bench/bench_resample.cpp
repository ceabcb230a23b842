// What a fractional display size costs at each present: the sharp resampler over the whole surface
// and over the box of one strength value, at the desktop's 125 % and 150 % sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "screen/display_fit.h"

namespace toneria::bench {
namespace {

constexpr int kWidth = 1000, kHeight = 680;

// Arguments: the target width and height; 1 for one strength value's box, 2 for the whole surface.
void BM_SharpResample(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const SharpResampler resampler(kWidth, kHeight, width, height);
  std::vector<std::uint32_t> src(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint32_t>(i * 2654435761u);
  std::vector<std::uint32_t> dst(static_cast<std::size_t>(width) * height);
  const Rect box = state.range(2) == 1 ? Rect{750, 130, 900, 190} : Rect{0, 0, kWidth - 1, kHeight - 1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(resampler.resample(src.data(), kWidth, dst.data(), width, box));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * box.width() * box.height());
}
BENCHMARK(BM_SharpResample)
    ->Args({1250, 850, 1})
    ->Args({1250, 850, 2})
    ->Args({1500, 1020, 1})
    ->Args({1500, 1020, 2})
    ->Args({1529, 1040, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toneria::bench
