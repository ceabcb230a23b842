#include "screen/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "resources/resources.h"
#include "screen/cp932.h"
#include "screen/glyph_source.h"

namespace toneria {

namespace {

constexpr std::array<std::uint32_t, 16> kColourTable = [] {
  std::array<std::uint32_t, 16> table = {
      0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
      0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF,
  };
  for (std::uint32_t& c : table) c = pixelOfRgb(c);
  return table;
}();

// Far beyond the surface, yet small enough that the line arithmetic below cannot overflow 64 bits.
constexpr double kCoordinateLimit = 1 << 28;

// The one rounding rule for every coordinate: halves go up.
std::int64_t toPixel(float v) {
  // A NaN would pass through the clamp below, and converting it to an integer is undefined.
  if (!std::isfinite(v)) throw std::domain_error("drawing coordinate is not a finite number");
  // 2.5 becomes 3 and -2.5 becomes -2, so a shape keeps its form when moved by whole pixels across
  // zero; std::round would give -3 for the second.
  const double rounded = std::floor(static_cast<double>(v) + 0.5);
  // With this limit two end points differ by at most 2^29, so the product 2 * i * minorSpan in
  // drawLine stays within 2^59.
  return static_cast<std::int64_t>(std::clamp(rounded, -kCoordinateLimit, kCoordinateLimit));
}

// A few pixels are written one by one and the rest copied from what is already written, in doubling
// blocks: block copies run at memory speed even where a pixel loop does not (the browser runs a
// page's code unoptimised at first, and a whole-window clear is 680,000 pixels).
void fillPixels(std::uint32_t* out, std::size_t count, std::uint32_t rgb) {
  constexpr std::size_t kWritten = 16;
  std::fill_n(out, std::min(count, kWritten), rgb);
  for (std::size_t done = kWritten; done < count;) {
    const std::size_t n = std::min(done, count - done);
    std::memcpy(out + done, out, n * sizeof *out);
    done += n;
  }
}

// Four pixels at a time in the vector registers every target of the program has; the compiler keeps
// a reduction over a short fixed loop scalar otherwise.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

Pixels4 load4(const std::uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool anyBits(Pixels4 v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

bool tileDiffersFrom(const std::uint32_t* p, std::uint32_t rgb) {
  static_assert(Surface::kTileSize % 4 == 0);
  const Pixels4 colour = {rgb, rgb, rgb, rgb};
  Pixels4 any = {0, 0, 0, 0};
  for (int i = 0; i < Surface::kTileSize; i += 4) {
    Pixels4 v;
    std::memcpy(&v, p + i, sizeof v);
    any |= v ^ colour;
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &any, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

void copyTileRow(const std::uint32_t* from, std::uint32_t* to) {
  for (int i = 0; i < Surface::kTileSize; i += 4) {
    Pixels4 v;
    std::memcpy(&v, from + i, sizeof v);
    std::memcpy(to + i, &v, sizeof v);
  }
}

void fillTile(std::uint32_t* p, std::uint32_t rgb) {
  const Pixels4 colour = {rgb, rgb, rgb, rgb};
  for (int i = 0; i < Surface::kTileSize; i += 4) std::memcpy(p + i, &colour, sizeof colour);
}

// WebAssembly built without its vector instructions runs the four lanes one after the other: there
// the short runs below stay pixel by pixel.
#if defined(__wasm__) && !defined(__wasm_simd128__)
constexpr bool kShortRunsByFour = false;
#else
constexpr bool kShortRunsByFour = true;
#endif

// A part of a tile's row, as the glyphs' runs below but read whole: four pixels at a time, the last
// four overlapping the ones before.
bool differsFrom(const std::uint32_t* p, int n, std::uint32_t rgb) {
  if (!kShortRunsByFour || n < 4) {
    std::uint32_t any = 0;
    for (int i = 0; i < n; ++i) any |= p[i] ^ rgb;
    return any != 0;
  }
  const Pixels4 colour = {rgb, rgb, rgb, rgb};
  Pixels4 any = load4(p + n - 4) ^ colour;
  for (int i = 0; i < n - 4; i += 4) any |= load4(p + i) ^ colour;
  return anyBits(any);
}

// For a glyph's runs, a few pixels each: four at a time, the last four overlapping the ones before,
// and stopping at the first four that differ, so that a run drawn over another colour stops at once.
bool runDiffers(const std::uint32_t* p, int n, std::uint32_t rgb) {
  if (!kShortRunsByFour || n < 4) {
    for (int i = 0; i < n; ++i)
      if (p[i] != rgb) return true;
    return false;
  }
  const Pixels4 colour = {rgb, rgb, rgb, rgb};
  for (int i = 0; i < n - 4; i += 4)
    if (anyBits(load4(p + i) ^ colour)) return true;
  return anyBits(load4(p + n - 4) ^ colour);
}

void fillRun(std::uint32_t* p, int n, std::uint32_t rgb) {
  if (!kShortRunsByFour || n < 4) {
    std::fill_n(p, n, rgb);
    return;
  }
  const Pixels4 colour = {rgb, rgb, rgb, rgb};
  for (int i = 0; i < n - 4; i += 4) std::memcpy(p + i, &colour, sizeof colour);
  std::memcpy(p + n - 4, &colour, sizeof colour);
}

bool differsFrom(const std::uint32_t* p, const std::uint32_t* q, int n) {
  std::uint32_t any = 0;
  for (int i = 0; i < n; ++i) any |= p[i] ^ q[i];
  return any != 0;
}

// One tile of each of the sixteen colours, the copy of any tile that was all in one of them.
const std::uint32_t* uniformTile(std::uint32_t rgb) {
  static const auto tiles = [] {
    std::array<std::array<std::uint32_t, Surface::kTileSize * Surface::kTileSize>, kColourTable.size()> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i].fill(kColourTable[i]);
    return t;
  }();
  for (std::size_t i = 0; i < kColourTable.size(); ++i)
    if (kColourTable[i] == rgb) return tiles[i].data();
  return nullptr;
}

}  // namespace

// setColours also calls this just for the exception, as its range check.
std::uint32_t colourRgb(int colour) {
  if (colour < 0 || colour >= static_cast<int>(kColourTable.size())) {
    throw std::out_of_range("colour number " + std::to_string(colour) + " outside 0..15");
  }
  return kColourTable[static_cast<std::size_t>(colour)];
}

Surface::Surface(int width, int height) : Surface(width, height, nullptr) {}

Surface::Surface(int width, int height, std::uint32_t* storage)
    : width_(width), height_(height), tileColumns_(0), tileRows_(0) {
  if (width <= 0 || height <= 0 || width > 32767) throw std::invalid_argument("surface size out of range");
  const std::size_t count = static_cast<std::size_t>(width) * height;
  if (storage) {
    pixels_ = std::span<std::uint32_t>(storage, count);
  } else {
    ownPixels_.resize(count);
    pixels_ = ownPixels_;
  }
  fillPixels(pixels_.data(), pixels_.size(), colourRgb(background_));
  dirtyFirst_.assign(static_cast<std::size_t>(height), static_cast<std::int16_t>(width));
  dirtyLast_.assign(static_cast<std::size_t>(height), static_cast<std::int16_t>(-1));
  tileColumns_ = (width + kTileSize - 1) / kTileSize;
  tileRows_ = (height + kTileSize - 1) / kTileSize;
  modified_.assign(static_cast<std::size_t>(tileColumns_) * tileRows_, 0);
  modifiedRows_.assign(modified_.size(), 0);
  copyOf_.assign(modified_.size(), nullptr);
  uniform_.assign(modified_.size(), colourRgb(background_));
  copies_.reset(new std::uint32_t[static_cast<std::size_t>(kTileCopies) * kTileSize * kTileSize]);
  fillStack_.reserve(1024);
  spanRuns_.resize(static_cast<std::size_t>(tileColumns_));
}

Surface::~Surface() = default;

// Takes two opposite corners in any order, both inclusive, and returns the part on the surface.
// The 64-bit minimum and maximum are taken before narrowing to int, so far-off coordinates cannot
// wrap into view.
Rect Surface::clip(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb) const {
  const std::int64_t left = std::max<std::int64_t>(std::min(xa, xb), 0);
  const std::int64_t right = std::min<std::int64_t>(std::max(xa, xb), width_ - 1);
  const std::int64_t top = std::max<std::int64_t>(std::min(ya, yb), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(ya, yb), height_ - 1);
  // With y2 below y1 the row loops of the callers run zero times, so they need no check of their
  // own before writing.
  if (left > right || top > bottom) return {0, 0, -1, -1};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

void Surface::fillRect(const Rect& rect, std::uint32_t rgb) {
  if (rect.empty()) return;
  if (rect.x1 == rect.x2) {
    // A box's sides and single points: one pixel a row, where the tile-by-tile span would cost more
    // in setting up than in comparing.
    for (int y = rect.y1; y <= rect.y2; ++y) setPixel(rect.x1, y, rgb);
  } else {
    // No tile the fill writes to can turn all-rgb before the fill ends, so which tiles a band of rows
    // skips is settled once for the band instead of once for each of its rows.
    const int firstTile = rect.x1 / kTileSize, lastTile = rect.x2 / kTileSize;
    for (int top = rect.y1; top <= rect.y2;) {
      const int bottom = std::min(rect.y2, top | (kTileSize - 1));
      const std::uint32_t* uniform =
          uniform_.data() + static_cast<std::size_t>(top / kTileSize) * tileColumns_;
      int runs = 0;
      for (int c = firstTile; c <= lastTile; ++c) {
        if (uniform[c] == rgb) continue;
        const int start = c;
        while (c < lastTile && uniform[c + 1] != rgb) ++c;
        spanRuns_[static_cast<std::size_t>(runs++)] = {std::max(rect.x1, start * kTileSize),
                                                       std::min(rect.x2, c * kTileSize + kTileSize - 1)};
      }
      for (int y = top; y <= bottom && runs > 0; ++y)
        for (int r = 0; r < runs; ++r) {
          const SpanRun run = spanRuns_[static_cast<std::size_t>(r)];
          writeSpan(y, run.x0, run.x1, rgb);
        }
      top = bottom + 1;
    }
  }
  // The tiles the rectangle covers whole, edge tiles cut by the surface included, are now all in
  // the colour.
  const int firstColumn = (rect.x1 + kTileSize - 1) / kTileSize;
  const int lastColumn = rect.x2 == width_ - 1 ? tileColumns_ - 1 : (rect.x2 + 1) / kTileSize - 1;
  const int firstRow = (rect.y1 + kTileSize - 1) / kTileSize;
  const int lastRow = rect.y2 == height_ - 1 ? tileRows_ - 1 : (rect.y2 + 1) / kTileSize - 1;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c)
      uniform_[static_cast<std::size_t>(r) * tileColumns_ + static_cast<std::size_t>(c)] = rgb;
  }
  touch(rect.x1, rect.y1, rect.x2, rect.y2);
}

void Surface::setSpan(int y, int x0, int x1, std::uint32_t rgb) {
  spanOf<true>(y, x0, x1, rgb);
}

void Surface::writeSpan(int y, int x0, int x1, std::uint32_t rgb) {
  spanOf<false>(y, x0, x1, rgb);
}

template <bool kCheckUniform>
void Surface::spanOf(int y, int x0, int x1, std::uint32_t rgb) {
  std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
  const std::size_t tiles = static_cast<std::size_t>(y / kTileSize) * tileColumns_;
  const std::uint32_t* uniform = uniform_.data() + tiles;
  // Tile by tile, so that a tile's part already in the colour is read and never written, and a tile
  // known to be all in it not even read; whole tiles in a loop of their own, of a fixed length the
  // compiler makes a few vector operations of.
  auto part = [&](int a, int b) {
    if ((kCheckUniform && uniform[a / kTileSize] == rgb) || !differsFrom(row + a, b - a + 1, rgb)) return;
    markTile(tiles + static_cast<std::size_t>(a / kTileSize), y);
    fillRun(row + a, b - a + 1, rgb);
  };
  const int headEnd = std::min(x1, x0 | (kTileSize - 1));
  part(x0, headEnd);
  int a = headEnd + 1;
  for (; a + kTileSize - 1 <= x1; a += kTileSize) {
    std::uint32_t* at = row + a;
    if ((kCheckUniform && uniform[a / kTileSize] == rgb) || !tileDiffersFrom(at, rgb)) continue;
    markTile(tiles + static_cast<std::size_t>(a / kTileSize), y);
    fillTile(at, rgb);
  }
  if (a <= x1) part(a, x1);
}

void Surface::firstMark(std::size_t tile) {
  modified_[tile] = 1;
  if (uniform_[tile] != kMixed) {
    copyOf_[tile] = uniformTile(uniform_[tile]);
    return;
  }
  if (copiesUsed_ == kTileCopies) return;
  std::uint32_t* copy = copies_.get() + static_cast<std::size_t>(copiesUsed_++) * kTileSize * kTileSize;
  const int x = static_cast<int>(tile % static_cast<std::size_t>(tileColumns_)) * kTileSize;
  const int y = static_cast<int>(tile / static_cast<std::size_t>(tileColumns_)) * kTileSize;
  const int w = std::min(kTileSize, width_ - x), h = std::min(kTileSize, height_ - y);
  const std::uint32_t* from = pixels_.data() + static_cast<std::size_t>(y) * width_ + x;
  for (int r = 0; r < h; ++r, from += width_) {
    if (w == kTileSize) {
      copyTileRow(from, copy + r * kTileSize);
    } else {
      std::copy_n(from, w, copy + r * kTileSize);
    }
  }
  copyOf_[tile] = copy;
}

bool Surface::takeDirty() {
  if (!dirty_) return false;
  dirty_ = false;
  std::fill(modified_.begin(), modified_.end(), 0);
  std::fill(modifiedRows_.begin(), modifiedRows_.end(), 0);
  std::fill(copyOf_.begin(), copyOf_.end(), nullptr);
  copiesUsed_ = 0;
  std::fill(dirtyFirst_.begin(), dirtyFirst_.end(), static_cast<std::int16_t>(width_));
  std::fill(dirtyLast_.begin(), dirtyLast_.end(), static_cast<std::int16_t>(-1));
  return true;
}

void Surface::drawText(float x, float y, int sx, int sy, int colour, std::string_view cp932) {
  beginDrawing();
  const std::uint32_t rgb = colourRgb(colour);
  if (!glyphs_) throw std::logic_error("drawText: no glyph source set on the surface");
  if (sx < 1 || sx > kMaxTextScale || sy < 1 || sy > kMaxTextScale) {
    throw std::out_of_range("drawText: text scale outside 1..4");
  }
  const std::int64_t cellWidth = kCellWidth * sx;
  const std::int64_t cellHeight = kCellHeight * sy;
  std::int64_t cellX = toPixel(x);
  const std::int64_t cellY = toPixel(y);
  const bool rowVisible = cellY < height_ && cellY + cellHeight > 0;
  // The cells drawn whole share their rows, so they are noted for the present once, from the first
  // to the last, instead of glyph by glyph.
  std::int64_t wholeLeft = -1, wholeRight = -1;
  for (std::size_t i = 0; i < cp932.size() && cellX < width_;) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    std::uint16_t code = lead;
    int cells = 1;
    // A lead byte with nothing after it is drawn as an empty single cell.
    if (isCp932LeadByte(lead) && i + 1 < cp932.size()) {
      code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(cp932[i + 1]));
      cells = 2;
    }
    i += static_cast<std::size_t>(cells);
    if (rowVisible && cellX + cells * cellWidth > 0 &&
        drawGlyph(glyphs_->glyph(code, sx, sy), cellX, cellY, cells * cellWidth, cellHeight, rgb)) {
      if (wholeLeft < 0) wholeLeft = cellX;
      wholeRight = cellX + cells * cellWidth - 1;
    }
    cellX += cells * cellWidth;
  }
  if (wholeRight >= 0) {
    touch(static_cast<int>(wholeLeft), static_cast<int>(cellY), static_cast<int>(wholeRight),
          static_cast<int>(cellY + cellHeight - 1));
  }
  dirty_ = true;
}

void Surface::drawText(float x, float y, int sx, int sy, std::string_view cp932) {
  drawText(x, y, sx, sy, foreground_, cp932);
}

bool Surface::drawGlyph(const Glyph& glyph, std::int64_t cellX, std::int64_t cellY, std::int64_t cellWidth,
                        std::int64_t cellHeight, std::uint32_t rgb) {
  // Ink never leaves its cells, so a cell wholly on the surface needs no clipping run by run: that
  // is nearly every character the screens draw, and text is the largest part of a screen cycle.
  if (cellX >= 0 && cellY >= 0 && cellX + cellWidth <= width_ && cellY + cellHeight <= height_) {
    std::uint32_t* origin = pixels_.data() + static_cast<std::size_t>(cellY) * width_ + cellX;
    for (const GlyphRun& run : glyph.runs) {
      std::uint32_t* at = origin + static_cast<std::ptrdiff_t>(run.dy) * width_ + run.dx;
      if (!runDiffers(at, run.length, rgb)) continue;
      const int x = static_cast<int>(cellX) + run.dx;
      markTiles(static_cast<int>(cellY) + run.dy, x, x + run.length - 1);
      fillRun(at, run.length, rgb);
    }
    return !glyph.runs.empty();
  }
  for (const GlyphRun& run : glyph.runs) {
    const std::int64_t left = cellX + run.dx, y = cellY + run.dy;
    fillRect(clip(left, y, left + run.length - 1, y), rgb);
  }
  return false;
}

// Every pixel of the line is the nearest one to the ideal line at its step along the major axis,
// computed from the end point with the smaller major coordinate; so both orders of the end points
// give the same pixels, and no octant needs code of its own.
void Surface::drawLine(float x1, float y1, float x2, float y2, int colour, LineStyle style) {
  beginDrawing();
  const std::uint32_t rgb = colourRgb(colour);
  std::int64_t ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
  const bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
  const bool swapped = xMajor ? bx < ax : by < ay;
  if (swapped) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const std::int64_t majorStart = xMajor ? ax : ay;
  const std::int64_t minorStart = xMajor ? ay : ax;
  const std::int64_t steps = xMajor ? bx - ax : by - ay;
  const std::int64_t minorDelta = xMajor ? by - ay : bx - ax;
  const std::int64_t minorSign = minorDelta < 0 ? -1 : 1;
  const std::int64_t minorSpan = std::llabs(minorDelta);
  const std::int64_t majorLimit = xMajor ? width_ : height_;
  const std::int64_t minorLimit = xMajor ? height_ : width_;

  const std::int64_t first = std::max<std::int64_t>(0, -majorStart);
  const std::int64_t last = std::min<std::int64_t>(steps, majorLimit - 1 - majorStart);
  // The offset at step i is (2 i span + steps) / (2 steps), rounded down; one division at the first
  // step, then carried along, since it grows by span / steps <= 1 a step.
  const std::int64_t divisor = std::max<std::int64_t>(1, 2 * steps);
  const std::int64_t numerator = steps == 0 ? 0 : 2 * first * minorSpan + steps;
  std::int64_t offset = numerator / divisor, remainder = numerator % divisor;
  const std::int64_t increment = steps == 0 ? 0 : 2 * minorSpan;
  for (std::int64_t i = first; i <= last; ++i, remainder += increment) {
    if (remainder >= divisor) {
      remainder -= divisor;
      ++offset;
    }
    if (style == LineStyle::Dotted) {
      // Two on, two off, counted from the first point as given, also across pixels cut off.
      const std::int64_t fromFirst = swapped ? steps - i : i;
      if ((fromFirst & 3) >= 2) continue;
    }
    const std::int64_t minor = minorStart + minorSign * offset;
    if (minor < 0 || minor >= minorLimit) continue;
    const std::int64_t major = majorStart + i;
    const std::int64_t px = xMajor ? major : minor;
    const std::int64_t py = xMajor ? minor : major;
    setPixel(static_cast<int>(px), static_cast<int>(py), rgb);
    touch(static_cast<int>(px), static_cast<int>(py), static_cast<int>(px), static_cast<int>(py));
  }
  dirty_ = true;
}

void Surface::drawLine(float x1, float y1, float x2, float y2) {
  drawLine(x1, y1, x2, y2, foreground_);
}

// Each edge is clipped on its own, so an edge outside the surface disappears instead of being
// drawn along the border.
void Surface::drawBox(float x1, float y1, float x2, float y2, int colour) {
  beginDrawing();
  const std::uint32_t rgb = colourRgb(colour);
  const std::int64_t ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
  fillRect(clip(ax, ay, bx, ay), rgb);
  fillRect(clip(ax, by, bx, by), rgb);
  fillRect(clip(ax, ay, ax, by), rgb);
  fillRect(clip(bx, ay, bx, by), rgb);
  dirty_ = true;
}

void Surface::drawBox(float x1, float y1, float x2, float y2) {
  drawBox(x1, y1, x2, y2, foreground_);
}

// Both corners are painted: x from 835 to 860 covers 26 columns.
void Surface::fillBox(float x1, float y1, float x2, float y2, int colour) {
  beginDrawing();
  const std::uint32_t rgb = colourRgb(colour);
  fillRect(clip(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2)), rgb);
  dirty_ = true;
}

// Span fill: each popped seed grows to the widest run of open pixels on its row, and the rows above
// and below get one seed per open run under that span. The marks make a pixel closed once it is
// painted, so the fill ends even when the paint colour is not the border colour.
void Surface::floodFill(float x, float y, int paint, int border) {
  beginDrawing();
  const std::uint32_t paintRgb = colourRgb(paint);
  const std::uint32_t borderRgb = colourRgb(border);
  const std::int64_t seedX = toPixel(x), seedY = toPixel(y);
  if (seedX < 0 || seedX >= width_ || seedY < 0 || seedY >= height_) return;
  if (pixel(static_cast<int>(seedX), static_cast<int>(seedY)) == borderRgb) return;

  if (fillMarks_.empty()) fillMarks_.assign(pixels_.size(), 0);
  if (++fillGeneration_ == 0) {
    std::fill(fillMarks_.begin(), fillMarks_.end(), 0);
    fillGeneration_ = 1;
  }
  const std::uint8_t generation = fillGeneration_;
  std::uint8_t* marks = fillMarks_.data();
  std::uint32_t* pixels = pixels_.data();
  const auto open = [&](std::size_t at) { return marks[at] != generation && pixels[at] != borderRgb; };
  // Whether the four pixels from at are all open (kAllOpen), all closed (0) or some of each: most of
  // a fill's rows are open or closed for long stretches, passed over four pixels at a time.
  constexpr unsigned kAllOpen = 0xF, kSomeOpen = 1;
  const Pixels4 border4 = {borderRgb, borderRgb, borderRgb, borderRgb};
  const std::uint32_t generation4 = generation * 0x01010101u;
  const auto openOf4 = [&](std::size_t at) {
    std::uint32_t m;
    std::memcpy(&m, marks + at, sizeof m);
    m ^= generation4;  // a byte of zero where the pixel is marked
    const Pixels4 unmarked = {m & 0xFF, m & 0xFF00, m & 0xFF0000, m & 0xFF000000u};
    const Pixels4 open4 = (unmarked != 0) & (load4(pixels + at) != border4);
    std::uint64_t halves[2];
    std::memcpy(halves, &open4, sizeof halves);
    if ((halves[0] | halves[1]) == 0) return 0u;
    return (halves[0] & halves[1]) == ~std::uint64_t{0} ? kAllOpen : kSomeOpen;
  };

  fillStack_.clear();
  fillStack_.push_back({static_cast<int>(seedX), static_cast<int>(seedY)});
  while (!fillStack_.empty()) {
    const FillSeed seed = fillStack_.back();
    fillStack_.pop_back();
    const std::size_t row = static_cast<std::size_t>(seed.y) * width_;
    if (!open(row + seed.x)) continue;
    int left = seed.x, right = seed.x;
    while (left >= 4 && openOf4(row + static_cast<std::size_t>(left - 4)) == kAllOpen) left -= 4;
    while (left > 0 && open(row + left - 1)) --left;
    while (right + 4 <= width_ - 1 && openOf4(row + static_cast<std::size_t>(right + 1)) == kAllOpen)
      right += 4;
    while (right < width_ - 1 && open(row + right + 1)) ++right;
    std::fill_n(marks + row + left, right - left + 1, generation);
    setSpan(seed.y, left, right, paintRgb);
    touch(left, seed.y, right, seed.y);
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= height_) continue;
      const std::size_t nextRow = static_cast<std::size_t>(ny) * width_;
      bool inRun = false;
      int px = left;
      for (; px + 3 <= right; px += 4) {
        const unsigned four = openOf4(nextRow + static_cast<std::size_t>(px));
        if (four != kSomeOpen) {
          if (four == kAllOpen && !inRun) fillStack_.push_back({px, ny});
          inRun = four == kAllOpen;
          continue;
        }
        for (int k = 0; k < 4; ++k) {
          const bool isOpen = open(nextRow + static_cast<std::size_t>(px + k));
          if (isOpen && !inRun) fillStack_.push_back({px + k, ny});
          inRun = isOpen;
        }
      }
      for (; px <= right; ++px) {
        const bool isOpen = open(nextRow + px);
        if (isOpen && !inRun) fillStack_.push_back({px, ny});
        inRun = isOpen;
      }
    }
  }
  dirty_ = true;
}

void Surface::plotPoint(float x, float y, int colour) {
  beginDrawing();
  const std::uint32_t rgb = colourRgb(colour);
  const std::int64_t px = toPixel(x), py = toPixel(y);
  dirty_ = true;
  if (px < 0 || px >= width_ || py < 0 || py >= height_) return;
  const int ix = static_cast<int>(px), iy = static_cast<int>(py);
  // A point is a whole tile only where the surface's edges cut a tile to this one pixel; only then
  // does it leave a tile known to be all in one colour.
  if (ix == width_ - 1 && iy == height_ - 1 && ix % kTileSize == 0 && iy % kTileSize == 0) {
    fillRect({ix, iy, ix, iy}, rgb);
    return;
  }
  setPixel(ix, iy, rgb);
  touch(ix, iy, ix, iy);
}

void Surface::clearWindow() {
  beginDrawing();
  fillRect({0, 0, width_ - 1, height_ - 1}, colourRgb(background_));
}

// All three numbers are checked before either member changes, so a throw leaves the old colours in
// place. Nothing is repainted; the new background shows at the next clearWindow.
void Surface::setColours(int background, int foreground, int text) {
  colourRgb(background);
  colourRgb(foreground);
  colourRgb(text);  // checked only: nothing draws in it
  background_ = background;
  foreground_ = foreground;
}

Surface::ImageSlot& Surface::slotOf(ImageHandle handle) {
  if (handle < 0 || handle >= kMaxImages || !images_[static_cast<std::size_t>(handle)].created) {
    throw std::out_of_range("image handle " + std::to_string(handle) + " was not created");
  }
  return images_[static_cast<std::size_t>(handle)];
}

// Hands out the lowest handle not yet created. The slot has no picture yet, so showImage throws
// until a load succeeds.
ImageHandle Surface::createImage() {
  for (int handle = 0; handle < kMaxImages; ++handle) {
    ImageSlot& slot = images_[static_cast<std::size_t>(handle)];
    if (!slot.created) {
      slot.created = true;
      return handle;
    }
  }
  throw std::runtime_error("createImage: all image handles are in use");
}

void Surface::loadImage(ImageHandle handle, std::string_view name) {
  beginDrawing();
  ImageSlot& slot = slotOf(handle);
  // Comes before the lookup, so an injected failure is reported whether or not the picture exists.
  refuseIfInjected(name);
  const std::span<const std::uint8_t> data = findResource(name);
  if (data.empty()) {
    throw std::runtime_error("image \"" + std::string(name) +
                             "\": no such picture is stored with the program");
  }
  decodeInto(slot, data, name);
}

void Surface::loadImageData(ImageHandle handle, std::span<const std::uint8_t> dib) {
  beginDrawing();
  ImageSlot& slot = slotOf(handle);
  refuseIfInjected("(data)");
  decodeInto(slot, dib, "(data)");
}

void Surface::refuseIfInjected(std::string_view name) {
  if (host_ && host_->imageLoadShouldFail()) {
    throw std::runtime_error("image \"" + std::string(name) + "\": cannot be loaded (failure injected)");
  }
}

void Surface::decodeInto(ImageSlot& slot, std::span<const std::uint8_t> dib, std::string_view name) {
  try {
    slot.image = decodeDib(dib);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("image \"" + std::string(name) + "\": " + error.what());
  }
  // Held as the surface holds its pixels, so that showing it only copies.
  if constexpr (kPixelsInCanvasOrder) {
    for (std::uint32_t& p : slot.image.pixels) p = pixelOfRgb(p);
  }
}

void Surface::showImage(ImageHandle handle, float x, float y) {
  beginDrawing();
  const RgbImage& image = slotOf(handle).image;
  if (image.pixels.empty()) throw std::runtime_error("showImage: the image handle holds no picture");
  const std::int64_t left = toPixel(x), top = toPixel(y);
  const Rect rect = clip(left, top, left + image.width - 1, top + image.height - 1);
  for (int py = rect.y1; py <= rect.y2; ++py) {
    const std::uint32_t* src =
        image.pixels.data() + static_cast<std::size_t>(py - top) * image.width + (rect.x1 - left);
    std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(py) * width_;
    for (int a = rect.x1; a <= rect.x2;) {
      const int b = std::min(rect.x2, (a / kTileSize + 1) * kTileSize - 1);
      const int n = b - a + 1;
      if (differsFrom(dst + a, src + (a - rect.x1), n)) {
        markTiles(py, a, b);
        std::copy_n(src + (a - rect.x1), n, dst + a);
      }
      a = b + 1;
    }
  }
  if (!rect.empty()) touch(rect.x1, rect.y1, rect.x2, rect.y2);
  dirty_ = true;
}

// Drops the picture but leaves the slot created: the handle can be loaded again, and createImage
// does not hand it out anew.
void Surface::releaseImage(ImageHandle handle) {
  slotOf(handle).image = RgbImage{};
}

}  // namespace toneria
