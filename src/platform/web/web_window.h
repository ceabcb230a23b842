// The calculator's window in a web page. Pixels go to the page's canvas, the page's pointer, touch
// and key events come back as plain numbers, and a blocking wait hands control to the browser until
// one arrives (Asyncify), so an idle page costs no CPU. Fitting the canvas to the viewport, mapping
// pointer positions to surface pixels and the function-key buttons are the page script's business
// (page/page.js); what a key means is decided here, through the shared key table.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/double_click.h"
#include "platform/window.h"

namespace toneria {

// The page cannot host the calculator; the message says why and what the user can do.
struct WebStartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One record of the page script's event queue (page.js pushes the same six numbers).
struct PageEvent {
  enum Kind : std::int32_t { Move = 1, Press = 2, Release = 3, KeyDown = 4, Close = 5 };
  std::int32_t kind;
  std::int32_t a;  // Move/Press/Release: x; KeyDown: the DOM keyCode
  std::int32_t b;  // Move/Press/Release: y; KeyDown: the typed character's code point, or 0
  std::int32_t c;  // Press: time in ms; KeyDown: modifier bits (kPageShift ...)
  std::int32_t d;  // KeyDown: the DOM key location (3: keypad)
  std::int32_t e;  // unused, keeps records aligned
};

inline constexpr std::int32_t kPageShift = 1;
inline constexpr std::int32_t kPageCtrl = 2;
inline constexpr std::int32_t kPageAlt = 4;
inline constexpr std::int32_t kPageMeta = 8;

// What one key record means to the program; false when it means nothing (the page then leaves the
// key to the browser).
bool translatePageKey(const PageEvent& key, Event& out);

class WebWindow : public Window {
 public:
  // Sets the page title to the caption; throws WebStartupError when the page has no canvas to draw on.
  static std::unique_ptr<WebWindow> open(const std::string& captionUtf8);

  void present(const std::uint32_t* pixels) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;

  // A page has no outer window to place: it is always at the viewport's origin, already as large as
  // the viewport lets it be.
  int outerLeft() override { return 0; }
  int outerTop() override { return 0; }
  void maximise() override {}
  void moveTo(int, int) override {}
  // The canvas is no text field, so no input method composes on it: keys always arrive plain.
  void setInputMethodEnabled(bool) override {}

  // Tells the page that the program has ended, with its exit code.
  static void ended(int exitCode);
  // Shows why the program could not start.
  static void failed(const char* message);

 private:
  WebWindow() = default;
  // The program event one page record stands for; false when it stands for none.
  bool translate(const PageEvent& record, Event& out);

  std::vector<std::uint8_t> rgba_;  // the surface as the canvas takes it: R, G, B, A per pixel
  std::array<PageEvent, 64> records_{};
  ClickCounter clicks_;
};

}  // namespace toneria
