// The floors under every screen: filling the whole surface once, the window's own work for a present
// (on the dummy video driver, no display needed), and drawing one line of text; and what the glyphs
// cost at start-up, checking and unpacking the stored atlas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/program.h"
#include "platform/backend.h"
#include "replay/replay_driver.h"
#include "resources/resources.h"
#include "screen/cp932.h"
#include "screen/glyph_atlas.h"
#include "screen/regions.h"
#include "screen/surface.h"

namespace toneria::bench {
namespace {

constexpr std::int64_t kSurfaceBytes = std::int64_t{kSurfaceWidth} * kSurfaceHeight * 4;

void BM_SurfaceFill(benchmark::State& state) {
  Surface surface;
  int colour = 0;
  for (auto _ : state) {
    surface.fillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, colour);
    colour ^= 15;  // black and white in turn, so no fill repeats the one before
    benchmark::DoNotOptimize(surface.pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSurfaceBytes);
}
BENCHMARK(BM_SurfaceFill)->Unit(benchmark::kMicrosecond);

// What the real window does for a present, on the dummy video driver so that no display is needed:
// write what the surface says changed into its window surface at the window's scale. The display
// server's copy that follows is measured with the real window by `make bench-window`.
// Arguments: the scale, and what changed: 1 one strength value, 2 the whole surface.
void BM_PresentWindowSurface(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<Window> window;
  try {
    window = openWindow({kCaptionUtf8, static_cast<int>(state.range(0))});
  } catch (const StartupError& e) {
    state.SkipWithError(e.what());
    return;
  }
  Surface surface;
  surface.fillBox(kGraph, 14);
  window->present(surface.pixels());
  surface.takeDirty();
  int colour = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(1) == 1) surface.fillBox(750, 130, 900, 190, colour);
    if (state.range(1) == 2) surface.fillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, colour);
    colour ^= 15;
    state.ResumeTiming();
    window->presentChanged(surface.pixels(), FrameDamage{surface.dirtyFirst(), surface.dirtyLast()});
    surface.takeDirty();
  }
}
BENCHMARK(BM_PresentWindowSurface)
    ->ArgNames({"scale", "changed"})
    ->ArgsProduct({{1, 2}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// Text is drawn glyph run by glyph run, so its cost grows with the ink, not with the box it fills.
void BM_DrawText(benchmark::State& state, std::string_view utf8, int scale) {
  Surface surface;
  surface.setGlyphSource(&sharedGlyphs());
  Cp932Texts texts;
  const std::string_view cp932 = texts(utf8);
  surface.drawText(100, 100, scale, scale, cp932);  // rasterises and caches the glyphs
  for (auto _ : state) {
    surface.drawText(100, 100, scale, scale, cp932);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_DrawText, legendLine, "③に引張強度の計算結果を表示します", 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawText, strengthValue, " 74.24", 3)->Unit(benchmark::kMicrosecond);

void BM_GlyphAtlasLoad(benchmark::State& state) {
  const std::span<const std::uint8_t> stored = findResource(kGlyphAtlasName);
  for (auto _ : state) benchmark::DoNotOptimize(GlyphAtlas::parse(stored));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stored.size()));
}
BENCHMARK(BM_GlyphAtlasLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toneria::bench
