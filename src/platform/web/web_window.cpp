#include "platform/web/web_window.h"

#include <emscripten.h>

#include <algorithm>
#include <bit>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "screen/surface.h"

// The page side of each call is in page/page.js (the global toneriaPage); these stubs only move
// numbers and bytes across.

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
// queued: where the page keeps the count of records it holds for the program, so that the program
// learns it without a call into JavaScript (HEAP32 is looked up at each write, as the memory may grow).
// memory: the program's bytes as they are now (a new view after the memory grew), for the words the
// page reads out of them after the frame.
EM_JS(int, pageOpen, (const char* caption, const std::uint8_t* takenKeys, int width, int height, std::int32_t* queued), {
  if (typeof toneriaPage === 'undefined') return 0;
  const at = queued >> 2;
  return toneriaPage.open(UTF8ToString(caption), HEAPU8.slice(takenKeys, takenKeys + 256), width, height,
                          (n) => { HEAP32[at] = n; }, () => HEAPU8);
});

// pixels: the surface, whose bytes are R, G, B, A. boxes: count records of x, y, width, height in
// surface pixels. The page keeps a view of the bytes (a new one after the memory grew) and puts each
// box of it into the canvas.
EM_JS(void, pagePresentBoxes, (const std::uint8_t* pixels, const int* boxes, int count), {
  toneriaPage.presentBoxes(HEAPU8.buffer, pixels, HEAP32.subarray(boxes >> 2, (boxes >> 2) + count * 4));
});

EM_JS(int, pageTake, (std::int32_t* out, int max), {
  return toneriaPage.take(HEAP32.subarray(out >> 2, (out >> 2) + max * 6), max);
});

EM_ASYNC_JS(void, pageWait, (), {
  await toneriaPage.nextEvent();
});

EM_JS(void, pageLayout, (int width, int height, int wholeScale), {
  toneriaPage.layout(width, height, wholeScale);
});

// The page keeps a view of the sharp picture's bytes too and puts the box of it into its canvas.
EM_JS(void, pagePresentSharp, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  toneriaPage.presentSharp(HEAPU8.buffer, rgba, width, height, x, y, w, h);
});

// Where the window keeps the latest words and the latest line of results, in UTF-8; the page reads
// them when it shows them.
EM_JS(void, pageAnnounce, (const char* words, int size, const char* results, int resultsSize), {
  toneriaPage.announce(words, size, results, resultsSize);
});

EM_JS(void, pageEnded, (int exitCode), {
  toneriaPage.ended(exitCode);
});

EM_JS(void, pageFailed, (const char* message), {
  if (typeof toneriaPage !== 'undefined') toneriaPage.failed(UTF8ToString(message));
});
// clang-format on

namespace toneria {

static_assert(sizeof(FrameBox) == 4 * sizeof(int), "the page reads the boxes as four numbers each");
static_assert(kPixelsInCanvasOrder, "the page puts the surface's own bytes into the canvas");

std::unique_ptr<WebWindow> WebWindow::open(const WindowOptions& options) {
  // The page takes a key from the browser (no scrolling, no help page) only when it means something
  // here; it learns which from this table, so the meaning of keys stays in one place.
  std::array<std::uint8_t, 256> taken{};
  for (int code = 0; code < 256; ++code) {
    Event ignored;
    if (translatePageKey({PageEvent::KeyDown, code, 0, 0, 0, 0}, ignored)) taken[code] |= 1;
    if (translatePageKey({PageEvent::KeyDown, code, 0, kPageCtrl, 0, 0}, ignored)) taken[code] |= 2;
  }
  std::unique_ptr<WebWindow> w(new WebWindow());
  if (!pageOpen(options.captionUtf8.c_str(), taken.data(), kSurfaceWidth, kSurfaceHeight, &w->queued_)) {
    throw StartupError(
        "このブラウザでは計算画面を描けません（2D キャンバスがありません）。新しい "
        "Chrome、Edge、Firefox、Safari "
        "で開いてください。 (This browser cannot draw the calculator: no 2D canvas. Use a current Chrome, "
        "Edge, "
        "Firefox or Safari.)");
  }
  return w;
}

namespace {

bool sameRow(const std::uint32_t* a, const std::uint32_t* b, int n) {
  int i = 0;
#ifdef __wasm_simd128__
  v128_t differ = wasm_i32x4_splat(0);
  for (; i + 4 <= n; i += 4)
    differ = wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(a + i), wasm_v128_load(b + i)));
  if (wasm_v128_any_true(differ)) return false;
#endif
  std::uint32_t any = 0;
  for (; i < n; ++i) any |= a[i] ^ b[i];
  return any == 0;
}

// The rows of one tile, w pixels wide from in (the surface), that differ from what the canvas shows,
// as bits from the tile's top row, out of those marked as changed: about half the rows of the tiles
// a material click marks took no new pixel. The tile's copy from the last present is what the canvas
// shows there; without one, every marked row is taken to differ: the canvas shows the surface's own
// memory as it was put, which is no longer there to compare with.
std::uint32_t differingRows(const std::uint32_t* in, const std::uint32_t* copy, int w, std::uint32_t marked) {
  if (!copy) return marked;
  std::uint32_t rows = 0;
  for (std::uint32_t left = marked; left; left &= left - 1) {
    const int r = std::countr_zero(left);
    if (!sameRow(in + static_cast<std::ptrdiff_t>(r) * kSurfaceWidth, copy + r * kDamageTile, w))
      rows |= 1u << r;
  }
  return rows;
}

Rect rectOf(const FrameBox& b) {
  return {b.x, b.y, b.x + b.w - 1, b.y + b.h - 1};
}

}  // namespace

void WebWindow::presentDrawn(const std::uint32_t* pixels, const FrameDamage* drawn) {
  pixels_ = pixels;
  const FrameBox surface{0, 0, kSurfaceWidth, kSurfaceHeight};
  if (!presented_ || !drawn) {
    // Nothing the canvas shows is known: the first frame, or a present that says nothing of what
    // changed. The surface goes to it whole.
    presented_ = true;
    pagePresentBoxes(reinterpret_cast<const std::uint8_t*>(pixels), &surface.x, 1);
    if (sharp_) presentSharp(&surface, 1);
    return;
  }
  // A redrawn panel is mostly pixels drawn again as they were (a cleared plot holds the same curves):
  // the canvas gets only the rows that differ from what it shows, which is much less to put.
  differs_.fill(0);
  if (drawn->tiles) {
    static_assert(kTile <= 32, "a tile's rows are bits of one word");
    for (int r = 0; r < kTileRows; ++r) {
      const int y0 = r * kTile, h = std::min(kSurfaceHeight - y0, kTile);
      const std::uint32_t allRows = (1u << h) - 1;
      for (int c = 0; c < kTileColumns; ++c) {
        const std::size_t t = static_cast<std::size_t>(r) * kTileColumns + static_cast<std::size_t>(c);
        // Only a tile the surface changed can differ, and in it only a row it changed.
        if (!drawn->tiles[t]) continue;
        const int x0 = c * kTile, w = std::min(kSurfaceWidth - x0, kTile);
        const std::size_t at = static_cast<std::size_t>(y0) * kSurfaceWidth + static_cast<std::size_t>(x0);
        const std::uint32_t marked = drawn->rows ? drawn->rows[t] & allRows : allRows;
        const std::uint32_t rows =
            differingRows(pixels + at, drawn->copies ? drawn->copies[t] : nullptr, w, marked);
        if (!rows) continue;
        differs_[t] = 1;
        differing_[t] = {x0, y0 + std::countr_zero(rows), x0 + w - 1, y0 + 31 - std::countl_zero(rows)};
      }
    }
  } else {
    // Without the tiles nothing says which drawn pixels came out as they were: all of them are put.
    for (int y = 0; y < kSurfaceHeight; ++y) {
      const int first = std::max<int>(0, drawn->first[y]);
      const int last = std::min<int>(kSurfaceWidth - 1, drawn->last[y]);
      for (int x = first; x <= last;) {
        const int end = std::min(last, (x / kTile) * kTile + kTile - 1);
        const std::size_t t =
            static_cast<std::size_t>(y / kTile) * kTileColumns + static_cast<std::size_t>(x / kTile);
        Rect& b = differing_[t];
        b = differs_[t] ? b.united(Rect{x, y, end, y}) : Rect{x, y, end, y};
        differs_[t] = 1;
        x = end + 1;
      }
    }
  }
  // The canvas takes the box around them all in one put: WebKit spends about 0.1 ms on each put
  // whatever its size, and no engine puts many small boxes faster than their union.
  Rect all{kSurfaceWidth, kSurfaceHeight, -1, -1};
  for (std::size_t t = 0; t < differs_.size(); ++t) {
    if (differs_[t]) all = all.united(differing_[t]);
  }
  if (all.empty()) return;
  const FrameBox whole{all.x1, all.y1, all.width(), all.height()};
  pagePresentBoxes(reinterpret_cast<const std::uint8_t*>(pixels), &whole.x, 1);
  // The sharp picture is resampled box by box, which is where its time goes; only it needs the boxes.
  if (sharp_) presentSharp(boxes_.data(), boxesOfDifferingTiles());
}

int WebWindow::boxesOfDifferingTiles() {
  // Each run of differing tiles in a row of tiles joins the box above it that it continues without
  // bringing in a tile that does not differ; out of boxes, it joins the one it enlarges least. Between
  // whole scales every pixel of a box is resampled, which costs far more than another box.
  std::array<Rect, kMaxBoxes> boxes;  // in tiles
  int count = 0;
  for (int r = 0; r < kTileRows; ++r) {
    const std::uint8_t* row = differs_.data() + static_cast<std::size_t>(r) * kTileColumns;
    for (int c = 0; c < kTileColumns;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < kTileColumns && row[c]) ++c;
      const Rect run{first, r, c - 1, r};
      int best = -1;
      long bestExtra = 0;
      for (int i = 0; i < count; ++i) {
        const Rect& b = boxes[static_cast<std::size_t>(i)];
        const bool touches = b.y2 >= r - 1 && b.x1 <= run.x2 + 1 && run.x1 <= b.x2 + 1;
        const long extra = b.united(run).area() - b.area() - run.area();
        if ((touches && extra == 0) || count == kMaxBoxes) {
          if (best < 0 || extra < bestExtra) best = i, bestExtra = extra;
        }
      }
      if (best >= 0)
        boxes[static_cast<std::size_t>(best)] = boxes[static_cast<std::size_t>(best)].united(run);
      else
        boxes[static_cast<std::size_t>(count++)] = run;
    }
  }
  // Each box holds no more than the differing pixels of its tiles.
  for (int i = 0; i < count; ++i) {
    const Rect& t = boxes[static_cast<std::size_t>(i)];
    Rect u{kSurfaceWidth, kSurfaceHeight, -1, -1};
    for (int r = t.y1; r <= t.y2; ++r) {
      for (int c = t.x1; c <= t.x2; ++c) {
        const std::size_t at = static_cast<std::size_t>(r) * kTileColumns + static_cast<std::size_t>(c);
        if (differs_[at]) u = u.united(differing_[at]);
      }
    }
    boxes_[static_cast<std::size_t>(i)] = {u.x1, u.y1, u.width(), u.height()};
  }
  return count;
}

void WebWindow::refit(int availWidth, int availHeight) {
  // A page asks for no scale of its own: it fills the room it has.
  const DisplayFit fit = fitDisplay(kSurfaceWidth, kSurfaceHeight, 1e6, availWidth, availHeight);
  const bool resized = !(fit == fit_);
  if (resized) {
    fit_ = fit;
    sharp_.reset();
    sharpRgba_.clear();
    sharpRgba_.shrink_to_fit();
    if (fit.wholeScale == 0) {
      sharp_ = std::make_unique<SharpResampler>(kSurfaceWidth, kSurfaceHeight, fit.width, fit.height);
      sharpRgba_.assign(static_cast<std::size_t>(fit.width) * fit.height, 0xFFFFFFFFu);
    }
  }
  // Placed again even at the same size: the room around the picture may have changed.
  pageLayout(fit_.width, fit_.height, fit_.wholeScale);
  // Before the first present there is nothing to draw: the first present draws it all.
  const FrameBox surface{0, 0, kSurfaceWidth, kSurfaceHeight};
  if (sharp_ && resized && presented_) presentSharp(&surface, 1);
}

void WebWindow::presentSharp(const FrameBox* boxes, int count) {
  Rect out{fit_.width, fit_.height, -1, -1};
  for (int i = 0; i < count; ++i) {
    out =
        out.united(sharp_->resample(pixels_, kSurfaceWidth, sharpRgba_.data(), fit_.width, rectOf(boxes[i])));
  }
  if (out.empty()) return;
  pagePresentSharp(reinterpret_cast<const std::uint8_t*>(sharpRgba_.data()), fit_.width, fit_.height, out.x1,
                   out.y1, out.width(), out.height());
}

void WebWindow::present(const std::uint32_t* pixels) {
  presentDrawn(pixels, nullptr);
}

void WebWindow::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  presentDrawn(pixels, &changed);
}

bool WebWindow::translate(const PageEvent& r, Event& out) {
  switch (r.kind) {
    case PageEvent::Move:
      out = {EventType::MouseMove, r.a, r.b};
      return true;
    case PageEvent::Press:
      out = {EventType::ButtonDown, r.a, r.b, clicks_.press(r.d, r.e, static_cast<std::uint32_t>(r.c))};
      return true;
    case PageEvent::Tap:
      // Two quick taps are two presses; a mouse click after a tap starts a count of its own.
      clicks_.forget();
      out = {EventType::ButtonDown, r.a, r.b, 1};
      return true;
    case PageEvent::Release:
      out = {EventType::ButtonUp, r.a, r.b};
      return true;
    case PageEvent::KeyDown:
      return translatePageKey(r, out);
    case PageEvent::Close:
      out = {EventType::Close};
      return true;
    case PageEvent::Forget:
      clicks_.forget();
      return false;
    case PageEvent::Resize:
      refit(r.a, r.b);
      return false;
    default:
      return false;
  }
}

std::size_t WebWindow::takeEvents(Event* out, std::size_t max) {
  // Asked at every intake, many times in a cycle and mostly with nothing queued: then the page's
  // count in memory answers, and no call into JavaScript is made.
  if (queuedRecords() == 0) return 0;
  const int want = static_cast<int>(std::min(max, records_.size()));
  const int got = pageTake(&records_[0].kind, want);
  std::size_t n = 0;
  for (int i = 0; i < got; ++i) {
    if (translate(records_[static_cast<std::size_t>(i)], out[n])) ++n;
  }
  return n;
}

void WebWindow::waitForEvent() {
  // Returns to the browser's event loop; the page resolves the wait when it queues a record. With a
  // record already queued there is nothing to wait for, and each return to the browser and back
  // costs an unwinding and rewinding of the whole stack, several times before the next intake.
  if (queuedRecords() > 0) return;
  pageWait();
}

void WebWindow::announce(std::string_view utf8, bool results) {
  // Kept here until the page reads them after the frame that shows the picture they describe: the
  // program's own buffer is gone by then, and the words should not hold that frame back.
  const std::size_t n = std::min(utf8.size(), words_.size());
  std::copy_n(utf8.data(), n, words_.data());
  wordsSize_ = n;
  if (results) {
    std::copy_n(utf8.data(), n, results_.data());
    resultsSize_ = n;
  }
  pageAnnounce(words_.data(), static_cast<int>(wordsSize_), results_.data(), static_cast<int>(resultsSize_));
}

void WebWindow::programEnded(int exitCode) {
  pageEnded(exitCode);
}

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return WebWindow::open(options);
}

void reportStartupError(StartupProblem problem, const char* utf8) {
  pageFailed(startupErrorLine(problem, utf8).c_str());
}

}  // namespace toneria
