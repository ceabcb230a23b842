// The surface as the window presents it: random sequences of drawing calls, many of which draw what
// is already there or wipe a part and draw it back, each followed by a present. What the surface
// marks as modified must hold every pixel that changed, its copies of tiles what they held, the present
// must find exactly the pixels that changed, and the window's image must end up showing the surface
// exactly, at every scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/frame_update.h"
#include "platform/window.h"
#include "screen/glyph_atlas.h"
#include "screen/surface.h"

namespace toneria {
namespace {

TEST(SurfacePresent, RandomDrawingIsPresentedExactlyAndOnlyModifiedTilesChange) {
  for (const int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Surface surface;
    surface.setGlyphSource(&GlyphAtlas::embedded());
    const ImageHandle image = surface.createImage();
    surface.loadImage(image, "FORMULA");

    const int bufferWidth = kSurfaceWidth * scale, bufferHeight = kSurfaceHeight * scale;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(bufferWidth) * bufferHeight, 0);
    const FrameBuffer buffer{frame.data(), bufferWidth, bufferWidth, bufferHeight};
    updateFrame(surface.pixels(), buffer, scale, nullptr);
    std::vector<std::uint32_t> shown(
        surface.pixels(), surface.pixels() + static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
    std::vector<std::uint32_t> previous = shown;
    surface.takeDirty();
    FrameTiles differing;
    const std::size_t tileCount = static_cast<std::size_t>(surface.tileColumns()) * surface.tileRows();

    std::mt19937 random(20270103u + static_cast<unsigned>(scale));
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Few colours, so that much of what is drawn lands on pixels already of its colour.
    auto colour = [&] { return std::array{0, 15, 15, 4, 9}[static_cast<std::size_t>(any(0, 4))]; };
    auto x = [&] { return static_cast<float>(any(-40, kSurfaceWidth + 40)); };
    auto y = [&] { return static_cast<float>(any(-40, kSurfaceHeight + 40)); };

    // A fill leaves all it covers in its colour, also where the surface skips tiles it knows to be.
    int unfilled = 0;
    auto fill = [&](float x0, float y0, float x1, float y1, int c) {
      surface.fillBox(x0, y0, x1, y1, c);
      const int left = std::max(0, static_cast<int>(std::min(x0, x1)));
      const int right = std::min(kSurfaceWidth - 1, static_cast<int>(std::max(x0, x1)));
      const int top = std::max(0, static_cast<int>(std::min(y0, y1)));
      const int bottom = std::min(kSurfaceHeight - 1, static_cast<int>(std::max(y0, y1)));
      for (int py = top; py <= bottom; ++py)
        for (int px = left; px <= right; ++px) unfilled += surface.pixel(px, py) != colourRgb(c);
    };

    for (int present = 0; present < 60; ++present) {
      const int calls = any(1, 12);
      for (int call = 0; call < calls; ++call) {
        switch (any(0, 9)) {
          case 0: {
            const float x0 = x(), y0 = y();
            fill(x0, y0, x0 + static_cast<float>(any(0, 300)), y0 + static_cast<float>(any(0, 200)),
                 colour());
            break;
          }
          case 1:
            surface.drawBox(x(), y(), x(), y(), colour());
            break;
          case 2:
            surface.drawLine(x(), y(), x(), y(), colour(), any(0, 1) ? LineStyle::Dotted : LineStyle::Solid);
            break;
          case 3:
            surface.plotPoint(x(), y(), colour());
            break;
          case 4:
          case 5: {
            // A panel wiped and its text drawn back, most often in the same place as before.
            const float px = static_cast<float>(16 * any(0, 3) + any(0, 1)),
                        py = static_cast<float>(any(0, 2));
            fill(600 + px, 100 + py, 900 + px, 160 + py, 15);
            surface.drawText(610 + px, 110 + py, 1, 1, any(0, 3) ? 0 : 4, any(0, 1) ? "24.6 kN" : "31.0 kN");
            break;
          }
          case 6:
            surface.drawText(x(), y(), 1, 1, colour(), "M20 (KN)");
            break;
          case 7:
            surface.floodFill(x(), y(), colour(), colour());
            break;
          case 8:
            surface.showImage(image, static_cast<float>(any(-20, 40) * 16 + any(0, 1)), y());
            break;
          default:
            if (any(0, 6) == 0) {
              surface.setColours(any(0, 3) ? 15 : 14, 0, 0);
              surface.clearWindow();
            }
            break;
        }
      }

      // Every pixel that changed lies in its row's drawn columns, in a modified tile and in one of
      // that tile's modified rows.
      const std::uint32_t* now = surface.pixels();
      const std::uint8_t* tiles = surface.modifiedTiles();
      const std::uint16_t* rows = surface.modifiedRows();
      int outside = 0;
      for (int py = 0; py < kSurfaceHeight; ++py)
        for (int px = 0; px < kSurfaceWidth; ++px) {
          const std::size_t i = static_cast<std::size_t>(py) * kSurfaceWidth + px;
          if (now[i] == previous[i]) continue;
          const bool inColumns = px >= surface.dirtyFirst()[py] && px <= surface.dirtyLast()[py];
          const std::size_t tile = static_cast<std::size_t>(py / Surface::kTileSize) * surface.tileColumns() +
                                   static_cast<std::size_t>(px / Surface::kTileSize);
          const bool inTile = tiles[tile] != 0;
          const bool inRow = (rows[tile] >> (py % Surface::kTileSize) & 1) != 0;
          if (!inColumns || !inTile || !inRow) ++outside;
        }
      ASSERT_EQ(outside, 0) << "present " << present;
      ASSERT_EQ(unfilled, 0) << "present " << present;

      const std::vector<std::uint32_t> before = frame;
      // The copies of the tiles as they were when first drawn over hold what the image shows.
      const std::uint32_t* const* copies = surface.tileCopies();
      int wrongCopies = 0;
      for (int t = 0; t < surface.tileColumns() * surface.tileRows(); ++t) {
        const std::uint32_t* copy = copies[t];
        if (!copy) continue;
        const int tx = t % surface.tileColumns() * Surface::kTileSize;
        const int ty = t / surface.tileColumns() * Surface::kTileSize;
        for (int py = ty; py < std::min(ty + Surface::kTileSize, kSurfaceHeight); ++py)
          for (int px = tx; px < std::min(tx + Surface::kTileSize, kSurfaceWidth); ++px)
            if (copy[(py - ty) * Surface::kTileSize + (px - tx)] !=
                previous[static_cast<std::size_t>(py) * kSurfaceWidth + px])
              ++wrongCopies;
      }
      ASSERT_EQ(wrongCopies, 0) << "present " << present;

      const FrameDamage damage{surface.dirtyFirst(), surface.dirtyLast(), tiles, copies, rows};
      const FrameChanges changes =
          syncFrame(now, buffer, scale, damage, differing, scale > 1 ? shown.data() : nullptr);

      // Each tile noted as differing, and the part of it noted, is exactly where its pixels changed.
      int wrongTiles = 0;
      for (std::size_t t = 0; t < tileCount; ++t) {
        const int tx = static_cast<int>(t) % surface.tileColumns() * Surface::kTileSize;
        const int ty = static_cast<int>(t) / surface.tileColumns() * Surface::kTileSize;
        int left = Surface::kTileSize, top = Surface::kTileSize, right = -1, bottom = -1;
        for (int py = ty; py < std::min(ty + Surface::kTileSize, kSurfaceHeight); ++py)
          for (int px = tx; px < std::min(tx + Surface::kTileSize, kSurfaceWidth); ++px) {
            const std::size_t i = static_cast<std::size_t>(py) * kSurfaceWidth + px;
            if (now[i] == previous[i]) continue;
            left = std::min(left, px - tx), right = std::max(right, px - tx);
            top = std::min(top, py - ty), bottom = std::max(bottom, py - ty);
          }
        const FrameTiles::Extent& e = differing.extents[t];
        if ((differing.differs[t] != 0) != (right >= 0) ||
            (right >= 0 && (e.left != left || e.right != right || e.top != top || e.bottom != bottom)))
          ++wrongTiles;
      }
      ASSERT_EQ(wrongTiles, 0) << "present " << present;
      surface.takeDirty();

      // The image shows the surface, and every image pixel that changed lies in a box put.
      int wrong = 0, unput = 0;
      for (int by = 0; by < bufferHeight; ++by)
        for (int bx = 0; bx < bufferWidth; ++bx) {
          const std::size_t i = static_cast<std::size_t>(by) * bufferWidth + bx;
          if (frame[i] !=
              (now[static_cast<std::size_t>(by / scale) * kSurfaceWidth + bx / scale] | 0xFF000000u))
            ++wrong;
          if (frame[i] == before[i]) continue;
          bool put = false;
          for (int b = 0; b < changes.count && !put; ++b) {
            const FrameBox& box = changes.boxes[static_cast<std::size_t>(b)];
            put = bx >= box.x && bx < box.x + box.w && by >= box.y && by < box.y + box.h;
          }
          if (!put) ++unput;
        }
      ASSERT_EQ(wrong, 0) << "present " << present;
      ASSERT_EQ(unput, 0) << "present " << present;
      previous.assign(now, now + previous.size());
    }
  }
}

}  // namespace
}  // namespace toneria
