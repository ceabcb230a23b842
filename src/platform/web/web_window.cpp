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

EM_JS(int, pageTake, (std::int32_t* out, int max), {
  return toneriaPage.take(HEAP32.subarray(out >> 2, (out >> 2) + max * 6), max);
});

EM_ASYNC_JS(void, pageWait, (), {
  await toneriaPage.nextEvent();
});

EM_JS(void, pageEnded, (int exitCode), {
  toneriaPage.ended(exitCode);
});

EM_JS(void, pageFailed, (const char* message), {
  if (typeof toneriaPage !== 'undefined') toneriaPage.failed(UTF8ToString(message));
});
// clang-format on

namespace toneria {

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
        "This browser cannot draw the calculator (no 2D canvas). Use a current Chrome, Edge, Firefox or "
        "Safari.");
  }
  std::unique_ptr<WebWindow> w(new WebWindow());
  w->rgba_.assign(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight * 4, 0xFF);
  return w;
}

void WebWindow::present(const std::uint32_t* pixels) {
  const std::size_t n = static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight;
  std::uint8_t* out = rgba_.data();
  for (std::size_t i = 0; i < n; ++i, out += 4) {
    const std::uint32_t p = pixels[i];
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
  }
  pagePresent(rgba_.data(), static_cast<int>(rgba_.size()));
}

bool WebWindow::translate(const PageEvent& r, Event& out) {
  switch (r.kind) {
    case PageEvent::Move:
      out = {EventType::MouseMove, r.a, r.b};
      return true;
    case PageEvent::Press:
      out = {EventType::ButtonDown, r.a, r.b, clicks_.press(r.d, r.e, static_cast<std::uint32_t>(r.c))};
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

void WebWindow::programEnded(int exitCode) {
  pageEnded(exitCode);
}

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return WebWindow::open(options);
}

void reportStartupError(const char* utf8) {
  pageFailed(utf8);
}

}  // namespace toneria
