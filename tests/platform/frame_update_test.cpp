// Updating a window's frame buffer from the surface and what it says changed: the buffer ends up
// equal to the surface at its scale, and the boxes reported hold every pixel that changed.
#include "platform/frame_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "platform/window.h"

namespace toneria {
namespace {

struct Buffer {
  Buffer(int w, int h, int extraPitch = 0) : width(w), height(h), pitch(w + extraPitch) {
    pixels.assign(static_cast<std::size_t>(pitch) * h, 0x12345678u);
  }
  FrameBuffer view() { return {pixels.data(), pitch, width, height}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitch + x]; }
  int width, height, pitch;
  std::vector<std::uint32_t> pixels;
};

using Surface = std::vector<std::uint32_t>;

Surface plain(std::uint32_t rgb) {
  return Surface(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, rgb);
}

void paint(Surface& s, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) s[static_cast<std::size_t>(y) * kSurfaceWidth + x] = rgb;
}

// The buffer shows the surface: each visible pixel is its surface pixel, opaque.
void expectShows(const Buffer& b, const Surface& s, int scale) {
  int wrong = 0;
  for (int y = 0; y < b.height && y < kSurfaceHeight * scale; ++y)
    for (int x = 0; x < b.width && x < kSurfaceWidth * scale; ++x)
      if (b.at(x, y) != (s[static_cast<std::size_t>(y / scale) * kSurfaceWidth + x / scale] | 0xFF000000u))
        ++wrong;
  EXPECT_EQ(wrong, 0);
}

bool covered(const FrameChanges& c, int x, int y) {
  for (int i = 0; i < c.count; ++i) {
    const FrameBox& b = c.boxes[static_cast<std::size_t>(i)];
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  }
  return false;
}

// What a surface reports as changed: the rows and columns of the rectangles painted since the last present.
struct Damage {
  Damage() { clear(); }
  void clear() {
    first.fill(kSurfaceWidth);
    last.fill(-1);
  }
  void add(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      first[static_cast<std::size_t>(y)] =
          static_cast<std::int16_t>(std::min<int>(first[static_cast<std::size_t>(y)], x0));
      last[static_cast<std::size_t>(y)] =
          static_cast<std::int16_t>(std::max<int>(last[static_cast<std::size_t>(y)], x1));
    }
  }
  FrameDamage view() const { return {first.data(), last.data()}; }
  std::array<std::int16_t, kSurfaceHeight> first, last;
};

struct Painter {
  Surface& s;
  Damage& d;
  void operator()(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    paint(s, x0, y0, x1, y1, rgb);
    d.add(x0, y0, x1, y1);
  }
};

// Up to a dozen rectangles of up to 60 x 60 pixels anywhere, in colours colourOf picks.
template <typename Colour>
void drawRandomRects(std::mt19937& rng, Painter& draw, Colour colourOf) {
  const int rects = 1 + static_cast<int>(rng() % 12);
  for (int r = 0; r < rects; ++r) {
    const int x0 = static_cast<int>(rng() % kSurfaceWidth), y0 = static_cast<int>(rng() % kSurfaceHeight);
    const int x1 = std::min(kSurfaceWidth - 1, x0 + static_cast<int>(rng() % 60));
    const int y1 = std::min(kSurfaceHeight - 1, y0 + static_cast<int>(rng() % 60));
    draw(x0, y0, x1, y1, colourOf());
  }
}

// Buffer pixels that changed from before but lie in none of the boxes.
int uncoveredChanges(const Buffer& b, const Buffer& before, const FrameChanges& c) {
  int uncovered = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y) != before.at(x, y) && !covered(c, x, y)) ++uncovered;
  return uncovered;
}

TEST(FrameUpdate, WritesEverythingFirstThenOnlyWhatChanged) {
  for (int scale : {1, 2, 3}) {
    Buffer b(kSurfaceWidth * scale + 37, kSurfaceHeight * scale + 11, 5);  // a maximised window's margins
    Surface s = plain(0xFFFFFF);
    paint(s, 100, 120, 520, 620, 0xC0C0C0);
    FrameChanges all = updateFrame(s.data(), b.view(), scale, nullptr);
    ASSERT_EQ(all.count, 1);
    EXPECT_EQ(all.boxes[0].w, kSurfaceWidth * scale);
    EXPECT_EQ(all.boxes[0].h, kSurfaceHeight * scale);
    expectShows(b, s, scale);
    EXPECT_EQ(b.at(kSurfaceWidth * scale, 0), 0x12345678u) << "the margins are left alone";

    Damage d;
    const FrameDamage none = d.view();
    EXPECT_EQ(updateFrame(s.data(), b.view(), scale, &none).count, 0) << "nothing changed";

    // Two changes far apart give two boxes that hold exactly the changed rows and columns.
    Painter draw{s, d};
    draw(880, 100, 900, 110, 0x0000FF);
    draw(300, 500, 301, 600, 0xFF0000);
    const FrameDamage view = d.view();
    FrameChanges two = updateFrame(s.data(), b.view(), scale, &view);
    ASSERT_EQ(two.count, 2) << "scale " << scale;
    EXPECT_EQ(two.boxes[0].x, 880 * scale);
    EXPECT_EQ(two.boxes[0].y, 100 * scale);
    EXPECT_EQ(two.boxes[0].w, 21 * scale);
    EXPECT_EQ(two.boxes[0].h, 11 * scale);
    EXPECT_EQ(two.boxes[1].x, 300 * scale);
    EXPECT_EQ(two.boxes[1].w, 2 * scale);
    expectShows(b, s, scale);
  }
}

TEST(FrameUpdate, RandomDrawingAlwaysEndsEqualWithEveryChangeInABox) {
  std::mt19937 rng(12);
  for (int scale : {1, 2}) {
    Buffer b(kSurfaceWidth * scale, kSurfaceHeight * scale);
    Surface s = plain(0xFFFFFF);
    updateFrame(s.data(), b.view(), scale, nullptr);
    for (int round = 0; round < 40; ++round) {
      const Buffer before = b;
      Damage d;
      Painter draw{s, d};
      drawRandomRects(rng, draw, [&] { return static_cast<std::uint32_t>(rng() & 0xFFFFFF); });
      const FrameDamage view = d.view();
      FrameChanges c = updateFrame(s.data(), b.view(), scale, &view);
      ASSERT_LE(c.count, FrameChanges::kMaxBoxes);
      expectShows(b, s, scale);
      ASSERT_EQ(uncoveredChanges(b, before, c), 0) << "round " << round << " scale " << scale;
    }
  }
}

TEST(FrameUpdate, ABufferSmallerThanTheSurfaceGetsWhatFits) {
  Buffer b(640, 401);
  Surface s = plain(0x00FF00);
  paint(s, 600, 380, 999, 679, 0x000080);
  FrameChanges c = updateFrame(s.data(), b.view(), 2, nullptr);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.boxes[0].w, 640);
  EXPECT_EQ(c.boxes[0].h, 401);
  EXPECT_EQ(b.at(639, 400), 0xFF00FF00u);
  Damage d;
  Painter draw{s, d};
  draw(0, 0, 999, 679, 0x123456);
  const FrameDamage view = d.view();
  c = updateFrame(s.data(), b.view(), 2, &view);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.boxes[0].x + c.boxes[0].w, 640);
  EXPECT_EQ(c.boxes[0].y + c.boxes[0].h, 401);
  EXPECT_EQ(b.at(639, 400), 0xFF123456u);
}

// A screen redraws a whole box (a strength value's panel) of which only the digits change: only the
// pixels that differ from what the window shows are written and boxed, at every scale.
TEST(FrameSync, ARedrawnBoxSendsOnlyThePixelsThatDiffer) {
  for (int scale : {1, 2, 3}) {
    Buffer b(kSurfaceWidth * scale + 13, kSurfaceHeight * scale + 7);
    Surface s = plain(0xFFFFFF);
    paint(s, 700, 120, 999, 200, 0xE0E0E0);
    updateFrame(s.data(), b.view(), scale, nullptr);
    Surface seen = s;  // what the window shows, at surface size, for the larger scales
    std::uint32_t* shown = scale > 1 ? seen.data() : nullptr;
    FrameTiles differing;

    Damage d;
    Painter draw{s, d};
    draw(700, 120, 999, 200, 0xE0E0E0);  // the panel again, the same
    draw(800, 150, 809, 169, 0x000000);  // one new digit
    const FrameDamage view = d.view();
    const Buffer before = b;
    FrameChanges c = syncFrame(s.data(), b.view(), scale, view, differing, shown);
    // The digit's pixels, and nothing of the panel or the tiles around it.
    ASSERT_EQ(c.count, 1) << "scale " << scale;
    EXPECT_EQ(c.boxes[0].x, 800 * scale);
    EXPECT_EQ(c.boxes[0].y, 150 * scale);
    EXPECT_EQ(c.boxes[0].w, 10 * scale);
    EXPECT_EQ(c.boxes[0].h, 20 * scale);
    expectShows(b, s, scale);
    EXPECT_EQ(b.at(kSurfaceWidth * scale, 0), before.at(kSurfaceWidth * scale, 0)) << "margins untouched";

    // Drawn again with nothing different: nothing to send.
    Damage again;
    Painter redraw{s, again};
    redraw(700, 120, 999, 200, 0xE0E0E0);
    redraw(800, 150, 809, 169, 0x000000);
    const FrameDamage view2 = again.view();
    EXPECT_EQ(syncFrame(s.data(), b.view(), scale, view2, differing, shown).count, 0);
  }
}

// A material click changes the material panel on the left and the strength values on the right of
// the same rows: two small boxes, not one box across the screen.
TEST(FrameSync, ChangesFarApartOnTheSameRowsAreBoxesOfTheirOwn) {
  Buffer b(kSurfaceWidth, kSurfaceHeight);
  Surface s = plain(0xFFFFFF);
  updateFrame(s.data(), b.view(), 1, nullptr);
  FrameTiles differing;
  Damage d;
  Painter draw{s, d};
  draw(104, 200, 140, 219, 0x000000);
  draw(880, 205, 930, 215, 0xFF0000);
  const FrameDamage view = d.view();
  FrameChanges c = syncFrame(s.data(), b.view(), 1, view, differing);
  ASSERT_EQ(c.count, 2);
  long area = 0;
  for (int i = 0; i < c.count; ++i)
    area +=
        static_cast<long>(c.boxes[static_cast<std::size_t>(i)].w) * c.boxes[static_cast<std::size_t>(i)].h;
  EXPECT_LT(area, 6000) << "the boxes hold little besides the changes";
  expectShows(b, s, 1);
}

TEST(FrameSync, RandomDrawingAlwaysEndsEqualWithEveryDifferenceInABox) {
  std::mt19937 rng(21);
  for (int scale : {1, 3}) {
    Buffer b(kSurfaceWidth * scale, kSurfaceHeight * scale);
    Surface s = plain(0xFFFFFF);
    updateFrame(s.data(), b.view(), scale, nullptr);
    Surface seen = s;
    std::uint32_t* shown = scale > 1 ? seen.data() : nullptr;
    FrameTiles differing;
    for (int round = 0; round < 30; ++round) {
      const Buffer before = b;
      Damage d;
      Painter draw{s, d};
      // Few colours, so that many redrawn pixels stay as they were.
      drawRandomRects(rng, draw, [&] { return static_cast<std::uint32_t>(rng() % 3) * 0x404040u; });
      const FrameDamage view = d.view();
      FrameChanges c = syncFrame(s.data(), b.view(), scale, view, differing, shown);
      ASSERT_LE(c.count, FrameChanges::kMaxBoxes);
      expectShows(b, s, scale);
      ASSERT_EQ(uncoveredChanges(b, before, c), 0) << "round " << round << " scale " << scale;
    }
  }
}

}  // namespace
}  // namespace toneria
