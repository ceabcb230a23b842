#include "platform/web/web_window.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

// The page side of each call is in page/page.js (the global toneriaPage); these stubs only move
// numbers and bytes across.

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, pageOpen, (const char* caption, const std::uint8_t* takenKeys, int width, int height), {
  if (typeof toneriaPage === 'undefined') return 0;
  return toneriaPage.open(UTF8ToString(caption), HEAPU8.slice(takenKeys, takenKeys + 256), width, height);
});

// boxes: count records of x, y, width, height in surface pixels. The page keeps a view of the bytes
// (a new one after the memory grew) and puts each box of it into the canvas.
EM_JS(void, pagePresentBoxes, (const std::uint8_t* rgba, const int* boxes, int count), {
  toneriaPage.presentBoxes(HEAPU8.buffer, rgba, HEAP32.subarray(boxes >> 2, (boxes >> 2) + count * 4));
});

// Asked at every intake, many times in a cycle and mostly with nothing queued: then it makes no view.
EM_JS(int, pageTake, (std::int32_t* out, int max), {
  if (!toneriaPage.pending()) return 0;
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

EM_JS(void, pageAnnounce, (const char* text, int size, int results), {
  toneriaPage.announce(UTF8ToString(text, size), results !== 0);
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

std::unique_ptr<WebWindow> WebWindow::open(const WindowOptions& options) {
  // The page takes a key from the browser (no scrolling, no help page) only when it means something
  // here; it learns which from this table, so the meaning of keys stays in one place.
  std::array<std::uint8_t, 256> taken{};
  for (int code = 0; code < 256; ++code) {
    Event ignored;
    if (translatePageKey({PageEvent::KeyDown, code, 0, 0, 0, 0}, ignored)) taken[code] |= 1;
    if (translatePageKey({PageEvent::KeyDown, code, 0, kPageCtrl, 0, 0}, ignored)) taken[code] |= 2;
  }
  if (!pageOpen(options.captionUtf8.c_str(), taken.data(), kSurfaceWidth, kSurfaceHeight)) {
    throw StartupError(
        "このブラウザでは計算画面を描けません（2D キャンバスがありません）。新しい "
        "Chrome、Edge、Firefox、Safari "
        "で開いてください。 (This browser cannot draw the calculator: no 2D canvas. Use a current Chrome, "
        "Edge, "
        "Firefox or Safari.)");
  }
  std::unique_ptr<WebWindow> w(new WebWindow());
  // Nothing shown yet: no surface pixel (which has no alpha) equals a canvas pixel of alpha 0.
  w->rgba_.assign(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
  w->changedDamage_ = FrameDamage{w->changedFirst_.data(), w->changedLast_.data()};
  return w;
}

namespace {

// 0xRRGGBB to the bytes R, G, B, 0xFF in memory order.
inline std::uint32_t canvasPixel(std::uint32_t p) {
  return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Brings row[first..last] of the canvas's bytes up to date with the surface's; returns the first and
// last column that differed (first > last when none did), to within the four pixels of a lane.
std::pair<int, int> updateRow(const std::uint32_t* in, std::uint32_t* out, int first, int last) {
  int changedFirst = kSurfaceWidth, changedLast = -1;
  int x = first;
#ifdef __wasm_simd128__
  const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
  for (; x + 3 <= last; x += 4) {
    const v128_t p = wasm_v128_load(in + x);
    const v128_t q =
        wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15), opaque);
    if (wasm_v128_any_true(wasm_v128_xor(q, wasm_v128_load(out + x)))) {
      wasm_v128_store(out + x, q);
      changedFirst = std::min(changedFirst, x);
      changedLast = x + 3;
    }
  }
#endif
  for (; x <= last; ++x) {
    const std::uint32_t q = canvasPixel(in[x]);
    if (q != out[x]) {
      out[x] = q;
      changedFirst = std::min(changedFirst, x);
      changedLast = x;
    }
  }
  return {changedFirst, changedLast};
}

}  // namespace

void WebWindow::presentBoxes(const std::uint32_t* pixels, const FrameChanges& drawn) {
  // A drawn box is mostly pixels drawn again as they were (a cleared plot area holds the same
  // curves): the canvas gets only the pixels that differ from what it shows, which is much less to put.
  std::fill(changedFirst_.begin(), changedFirst_.end(), static_cast<std::int16_t>(kSurfaceWidth));
  std::fill(changedLast_.begin(), changedLast_.end(), static_cast<std::int16_t>(-1));
  for (int i = 0; i < drawn.count; ++i) {
    const FrameBox& b = drawn.boxes[static_cast<std::size_t>(i)];
    for (int y = b.y; y < b.y + b.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kSurfaceWidth;
      const auto [first, last] = updateRow(pixels + row, rgba_.data() + row, b.x, b.x + b.w - 1);
      const std::size_t r = static_cast<std::size_t>(y);
      changedFirst_[r] = static_cast<std::int16_t>(std::min<int>(changedFirst_[r], first));
      changedLast_[r] = static_cast<std::int16_t>(std::max<int>(changedLast_[r], last));
    }
  }
  const FrameChanges changed = changedBoxes(&changedDamage_, kSurfaceWidth, kSurfaceHeight, 1);
  presented_ = true;
  if (changed.count == 0) return;
  pagePresentBoxes(reinterpret_cast<const std::uint8_t*>(rgba_.data()), &changed.boxes[0].x, changed.count);
  // The sharp picture follows the same boxes.
  if (!sharp_) return;
  for (int i = 0; i < changed.count; ++i) {
    const FrameBox& b = changed.boxes[static_cast<std::size_t>(i)];
    presentSharp({b.x, b.y, b.x + b.w - 1, b.y + b.h - 1});
  }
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
  if (sharp_ && resized && presented_) presentSharp({0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1});
}

void WebWindow::presentSharp(const Rect& changed) {
  const Rect out = sharp_->resample(rgba_.data(), kSurfaceWidth, sharpRgba_.data(), fit_.width, changed);
  if (out.empty()) return;
  pagePresentSharp(reinterpret_cast<const std::uint8_t*>(sharpRgba_.data()), fit_.width, fit_.height, out.x1,
                   out.y1, out.width(), out.height());
}

void WebWindow::present(const std::uint32_t* pixels) {
  presentBoxes(pixels, changedBoxes(nullptr, kSurfaceWidth, kSurfaceHeight, 1));
}

void WebWindow::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  presentBoxes(pixels, changedBoxes(&changed, kSurfaceWidth, kSurfaceHeight, 1));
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
  const int want = static_cast<int>(std::min(max, records_.size()));
  const int got = pageTake(&records_[0].kind, want);
  std::size_t n = 0;
  for (int i = 0; i < got; ++i) {
    if (translate(records_[static_cast<std::size_t>(i)], out[n])) ++n;
  }
  return n;
}

void WebWindow::waitForEvent() {
  // Returns to the browser's event loop; the page resolves the wait when it queues a record.
  pageWait();
}

void WebWindow::announce(std::string_view utf8, bool results) {
  pageAnnounce(utf8.data(), static_cast<int>(utf8.size()), results ? 1 : 0);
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
