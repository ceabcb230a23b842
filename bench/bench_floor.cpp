// The floors under every screen: filling the whole surface once, the window's own work for a present
// in the program (no display needed), and drawing one line of text; and what the glyphs
// cost at start-up, checking and unpacking the stored atlas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/program.h"
#include "platform/frame_update.h"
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

// What the real window does in the program for a present: compare what the surface says it drew
// with the image the window shows, write the pixels that differ at the window's scale and group them
// into boxes. The X server's copy that follows is measured with the real window by
// `make bench-window`. Arguments: the scale, and what changed: 1 one strength value (a box redrawn
// of which a few pixels differ), 2 the whole surface, 3 the whole surface redrawn of which one value
// differs.
void BM_PresentChangedPixels(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> image(static_cast<std::size_t>(kSurfaceWidth) * scale * kSurfaceHeight * scale);
  const FrameBuffer fb{image.data(), kSurfaceWidth * scale, kSurfaceWidth * scale, kSurfaceHeight * scale};
  FrameTiles differing;
  Surface surface;
  surface.fillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, 15);
  updateFrame(surface.pixels(), fb, scale, nullptr);
  std::vector<std::uint32_t> shown(surface.pixels(),
                                   surface.pixels() + std::size_t{kSurfaceWidth} * kSurfaceHeight);
  surface.takeDirty();
  int colour = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(1) == 1) {
      surface.fillBox(750, 130, 900, 190, 15);
      surface.fillBox(800, 150, 820, 170, colour);
    }
    if (state.range(1) == 2) surface.fillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, colour);
    if (state.range(1) == 3) {
      surface.fillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, 15);
      surface.fillBox(800, 150, 820, 170, colour);
    }
    colour ^= 15;
    state.ResumeTiming();
    benchmark::DoNotOptimize(syncFrame(
        surface.pixels(), fb, scale,
        FrameDamage{surface.dirtyFirst(), surface.dirtyLast(), surface.modifiedTiles(), surface.tileCopies()},
        differing, scale > 1 ? shown.data() : nullptr));
    surface.takeDirty();
  }
}
BENCHMARK(BM_PresentChangedPixels)
    ->ArgNames({"scale", "changed"})
    ->ArgsProduct({{1, 2, 3}, {1, 2, 3}})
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
