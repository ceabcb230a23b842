#include "platform/web/web_window.h"

#include <emscripten.h>

#include <algorithm>

// The page side of each call is in page/page.js (the global toneriaPage); these stubs only move
// numbers and bytes across.

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, pageOpen, (const char* caption, const std::uint8_t* takenKeys, int width, int height), {
  if (typeof toneriaPage === 'undefined') return 0;
  return toneriaPage.open(UTF8ToString(caption), HEAPU8.slice(takenKeys, takenKeys + 256), width, height);
});

EM_JS(void, pagePresent, (const std::uint8_t* rgba, int size), {
  toneriaPage.present(HEAPU8.subarray(rgba, rgba + size));
});

EM_JS(void, pageLayout, (int width, int height, int wholeScale), {
  toneriaPage.layout(width, height, wholeScale);
});

EM_JS(void, pagePresentSharp, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  toneriaPage.presentSharp(HEAPU8.buffer, rgba, width, height, x, y, w, h);
});

EM_JS(int, pageTake, (std::int32_t* out, int max), {
  return toneriaPage.take(HEAP32.subarray(out >> 2, (out >> 2) + max * 6), max);
});

EM_ASYNC_JS(void, pageWait, (), {
  await toneriaPage.nextEvent();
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

std::unique_ptr<WebWindow> WebWindow::open(const std::string& captionUtf8) {
  // The page takes a key from the browser (no scrolling, no help page) only when it means something
  // here; it learns which from this table, so the meaning of keys stays in one place.
  std::array<std::uint8_t, 256> taken{};
  for (int code = 0; code < 256; ++code) {
    Event ignored;
    if (translatePageKey({PageEvent::KeyDown, code, 0, 0, 0, 0}, ignored)) taken[code] |= 1;
    if (translatePageKey({PageEvent::KeyDown, code, 0, kPageCtrl, 0, 0}, ignored)) taken[code] |= 2;
  }
  if (!pageOpen(captionUtf8.c_str(), taken.data(), kSurfaceWidth, kSurfaceHeight)) {
    throw WebStartupError(
        "このブラウザでは計算画面を描けません（2D キャンバスがありません）。新しい "
        "Chrome、Edge、Firefox、Safari "
        "で開いてください。 (This browser cannot draw the calculator: no 2D canvas. Use a current Chrome, "
        "Edge, "
        "Firefox or Safari.)");
  }
  std::unique_ptr<WebWindow> w(new WebWindow());
  w->rgba_.assign(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, 0xFFFFFFFFu);
  return w;
}

void WebWindow::present(const std::uint32_t* pixels) {
  presentSurface(pixels);
  if (sharp_) presentSharp({0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1});
}

void WebWindow::presentSurface(const std::uint32_t* pixels) {
  const std::size_t n = static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight;
  // WebAssembly is little-endian: the bytes of 0xAABBGGRR are R, G, B, A.
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = pixels[i];
    rgba_[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
  }
  pagePresent(reinterpret_cast<const std::uint8_t*>(rgba_.data()), static_cast<int>(rgba_.size() * 4));
  presented_ = true;
}

void WebWindow::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  // The surface canvas takes every present whole; the sharp picture only the boxes that changed.
  presentSurface(pixels);
  if (!sharp_) return;
  const FrameChanges boxes = changedBoxes(&changed, kSurfaceWidth, kSurfaceHeight, 1);
  for (int i = 0; i < boxes.count; ++i) {
    const FrameBox& b = boxes.boxes[static_cast<std::size_t>(i)];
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

void WebWindow::ended(int exitCode) {
  pageEnded(exitCode);
}

void WebWindow::failed(const char* message) {
  pageFailed(message);
}

}  // namespace toneria
