// The 1000 x 680 drawing surface every screen draws through: pixels in the build's order (below), the
// sixteen numbered colours, lines, boxes, flood fill, Mincho text and the formula picture. It owns no
// window; the window presents from pixels(). Before each drawing call it passes a checkpoint through
// its host.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "screen/dib_image.h"
#include "screen/rect.h"

namespace toneria {

class GlyphSource;
struct Glyph;

enum class LineStyle { Solid, Dotted };

// What the surface needs from the layer above: a checkpoint before each drawing call, and a seam
// through which tests make the next image load fail.
class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;
  virtual void checkpoint() = 0;
  virtual bool imageLoadShouldFail() { return false; }
};

using ImageHandle = int;

// How a pixel holds its colour. In WebAssembly the surface is shown by a canvas, which takes the bytes
// R, G, B, A: there a pixel is 0xFFBBGGRR (little-endian), so that the page puts the surface's own
// memory with nothing converted. Everywhere else it is 0xRRGGBB, as the golden images, the replay
// tool and the desktop windows read it. Fills and comparisons take pixels as opaque values; a colour
// goes into this order only where it enters the surface (the colour table, a decoded picture).
#ifdef __wasm__
inline constexpr bool kPixelsInCanvasOrder = true;
#else
inline constexpr bool kPixelsInCanvasOrder = false;
#endif

// 0xRRGGBB as the surface holds it.
constexpr std::uint32_t pixelOfRgb(std::uint32_t rgb) {
  if constexpr (kPixelsInCanvasOrder) {
    return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
  } else {
    return rgb;
  }
}

// 0..15 -> the colour as the surface holds it (pixelOfRgb); throws std::out_of_range otherwise.
std::uint32_t colourRgb(int colour);

class Surface {
 public:
  Surface(int width = 1000, int height = 680);
  // Over pixels the caller owns, width x height of them, alive as long as the surface: the window's
  // own shared memory, which it shows without a copy.
  Surface(int width, int height, std::uint32_t* storage);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void setHost(SurfaceHost* host) { host_ = host; }
  void setGlyphSource(const GlyphSource* glyphs) { glyphs_ = glyphs; }

  // Text in CP932 bytes; the first cell's top-left corner is at (x, y).
  void drawText(float x, float y, int sx, int sy, int colour, std::string_view cp932);
  void drawText(float x, float y, int sx, int sy, std::string_view cp932);  // foreground colour
  void drawLine(float x1, float y1, float x2, float y2, int colour, LineStyle style = LineStyle::Solid);
  void drawLine(float x1, float y1, float x2, float y2);  // foreground colour, solid
  void drawBox(float x1, float y1, float x2, float y2, int colour);
  void drawBox(float x1, float y1, float x2, float y2);
  void fillBox(float x1, float y1, float x2, float y2, int colour);
  void drawBox(const Rect& r, int colour) { drawBox(r.x1, r.y1, r.x2, r.y2, colour); }
  void fillBox(const Rect& r, int colour) { fillBox(r.x1, r.y1, r.x2, r.y2, colour); }
  void floodFill(float x, float y, int paint, int border);
  void plotPoint(float x, float y, int colour);
  void clearWindow();
  // The text colour is range-checked like the other two and then unused: a text is drawn in the
  // foreground colour or in the colour its call names.
  void setColours(int background, int foreground, int text);
  int foreground() const { return foreground_; }

  ImageHandle createImage();
  void loadImage(ImageHandle handle, std::string_view name);  // throws std::runtime_error on failure
  // The same from bitmap bytes the caller holds (tools, tests); what is stored with the program is
  // loaded by name.
  void loadImageData(ImageHandle handle, std::span<const std::uint8_t> dib);
  void showImage(ImageHandle handle, float x, float y);
  void releaseImage(ImageHandle handle);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // What was drawn since the last takeDirty: whether anything was, and for each row the first and
  // last column touched (first > last where nothing was), so that the window presents only that.
  bool dirty() const { return dirty_; }
  const std::int16_t* dirtyFirst() const { return dirtyFirst_.data(); }
  const std::int16_t* dirtyLast() const { return dirtyLast_.data(); }
  bool takeDirty();
  // Which kTileSize x kTileSize tiles hold a pixel that took a new value since the last takeDirty,
  // tileColumns() flags to a row from the top-left, nonzero where one did. A pixel drawn over with
  // the value it held marks nothing, so a tile left unmarked is exactly as it was at the last
  // takeDirty: a window that compares with what it shows needs to look only at marked tiles. A pixel
  // wiped and drawn back marks its tile although it ends as it was.
  static constexpr int kTileSize = 16;
  int tileColumns() const { return tileColumns_; }
  int tileRows() const { return tileRows_; }
  const std::uint8_t* modifiedTiles() const { return modified_.data(); }
  // Up to kTileCopies of the marked tiles keep a copy of what they held when first marked since the
  // last takeDirty, kTileSize pixels to a row, cut at the surface's edges: tileCopies() holds for each
  // tile, as modifiedTiles() does, its copy or null. A tile that was all one colour shares a tile of
  // that colour instead and uses none of the copies. A window that compares a tile with its copy
  // reads memory the drawing has just touched, not what the display shows, which lies cold.
  static constexpr int kTileCopies = 512;
  const std::uint32_t* const* tileCopies() const { return copyOf_.data(); }
  // For each tile, as modifiedTiles() does, bit r set where a pixel of the tile's row r took a new
  // value since the last takeDirty: a row whose bit is clear is as it was then, also in a marked tile.
  const std::uint16_t* modifiedRows() const { return modifiedRows_.data(); }

 private:
  static constexpr int kMaxImages = 8;

  struct FillSeed {
    int x, y;
  };
  struct SpanRun {
    int x0, x1;
  };
  struct ImageSlot {
    bool created = false;
    RgbImage image;  // its pixels as the surface holds them
  };

  void beginDrawing() {
    if (host_) host_->checkpoint();
  }
  Rect clip(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb) const;
  void fillRect(const Rect& rect, std::uint32_t rgb);
  // Row y from x0 to x1, on the surface, set to rgb, and the tiles where that changed a pixel marked;
  // a span already in that colour is only read.
  void setSpan(int y, int x0, int x1, std::uint32_t rgb);
  // The same where the caller has already passed over the tiles known to be all in rgb.
  void writeSpan(int y, int x0, int x1, std::uint32_t rgb);
  template <bool kCheckUniform>
  void spanOf(int y, int x0, int x1, std::uint32_t rgb);
  // Called before the write that changes a pixel of the tile in surface row y, so that its copy
  // holds what it was.
  void markTile(std::size_t tile, int y) {
    // A tile is marked exactly when one of its rows is.
    std::uint16_t& rows = modifiedRows_[tile];
    if (!rows) firstMark(tile);
    uniform_[tile] = kMixed;
    rows = static_cast<std::uint16_t>(rows | 1u << (static_cast<unsigned>(y) % kTileSize));
  }
  void firstMark(std::size_t tile);
  void markTiles(int y, int x0, int x1) {
    const std::size_t row = static_cast<std::size_t>(y / kTileSize) * tileColumns_;
    for (int c = x0 / kTileSize; c <= x1 / kTileSize; ++c) markTile(row + static_cast<std::size_t>(c), y);
  }
  void setPixel(int x, int y, std::uint32_t rgb) {
    std::uint32_t& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    if (p == rgb) return;
    markTile(static_cast<std::size_t>(y / kTileSize) * tileColumns_ + static_cast<std::size_t>(x / kTileSize),
             y);
    p = rgb;
  }
  // Notes a drawn rectangle, which lies on the surface, for the next present.
  void touch(int x0, int y0, int x1, int y1) {
    dirty_ = true;
    for (int y = y0; y <= y1; ++y) {
      auto& first = dirtyFirst_[static_cast<std::size_t>(y)];
      auto& last = dirtyLast_[static_cast<std::size_t>(y)];
      if (x0 < first) first = static_cast<std::int16_t>(x0);
      if (x1 > last) last = static_cast<std::int16_t>(x1);
    }
  }
  // True where the glyph's cells lay whole on the surface and it has ink: the caller notes those
  // cells for the present.
  bool drawGlyph(const Glyph& glyph, std::int64_t cellX, std::int64_t cellY, std::int64_t cellWidth,
                 std::int64_t cellHeight, std::uint32_t rgb);
  ImageSlot& slotOf(ImageHandle handle);
  void refuseIfInjected(std::string_view name);
  void decodeInto(ImageSlot& slot, std::span<const std::uint8_t> dib, std::string_view name);

  int width_;
  int height_;
  std::vector<std::uint32_t> ownPixels_;
  std::span<std::uint32_t> pixels_;
  SurfaceHost* host_ = nullptr;
  const GlyphSource* glyphs_ = nullptr;
  int background_ = 15;
  int foreground_ = 0;
  bool dirty_ = false;
  std::vector<std::int16_t> dirtyFirst_;
  std::vector<std::int16_t> dirtyLast_;
  int tileColumns_;
  int tileRows_;
  // For each tile the colour every pixel of it holds, where a fill made it so and nothing has
  // changed it since, or kMixed: a fill over a tile already in its colour reads none of it, and a
  // tile first drawn on from one colour needs no copy. kMixed is no colour in either pixel order:
  // its top byte is neither 0 nor 0xFF.
  static constexpr std::uint32_t kMixed = 0x01000000u;
  std::vector<std::uint32_t> uniform_;
  std::vector<std::uint8_t> modified_;
  std::vector<std::uint16_t> modifiedRows_;
  // Never written before a tile is copied into it, so that the pages of copies no screen needs stay
  // out of the program's memory.
  std::unique_ptr<std::uint32_t[]> copies_;
  int copiesUsed_ = 0;
  std::vector<const std::uint32_t*> copyOf_;
  // A pixel belongs to the running fill when its mark equals the fill's generation, so the mask is
  // cleared only when the generation counter wraps, not on every fill.
  std::vector<std::uint8_t> fillMarks_;
  std::uint8_t fillGeneration_ = 0;
  std::vector<FillSeed> fillStack_;
  // A fill's runs of tiles in one band of rows that are not known to be all in its colour.
  std::vector<SpanRun> spanRuns_;
  std::array<ImageSlot, kMaxImages> images_;
};

}  // namespace toneria
