// The floors under every screen: filling the whole surface once, presenting it through SDL's software
// renderer to a window of the dummy video driver (no display needed), and drawing one line of text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/program.h"
#include "platform/sdl/sdl_window.h"
#include "replay/replay_driver.h"
#include "screen/cp932.h"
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

// The argument is the window's integer scale: 1 as on a 96 dpi display, 2 as on a HiDPI one.
void BM_Present(benchmark::State& state) {
  // The dummy driver has no GPU, so the window falls back to the software renderer as under Xvfb.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<SdlWindow> window;
  try {
    window = SdlWindow::open({kCaptionUtf8, static_cast<int>(state.range(0))});
  } catch (const StartupError& e) {
    state.SkipWithError(e.what());
    return;
  }
  Surface surface;
  surface.fillBox(100, 120, 520, 620, 14);
  for (auto _ : state) window->present(surface.pixels());
  state.SetBytesProcessed(state.iterations() * kSurfaceBytes);
}
BENCHMARK(BM_Present)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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

}  // namespace
}  // namespace toneria::bench
