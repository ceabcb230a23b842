// The calculator's window in a web page. Pixels go to the page's canvas, the page's pointer, touch
// and key events come back as plain numbers, and a blocking wait hands control to the browser until
// one arrives (Asyncify), so an idle page costs no CPU. Fitting the canvas to the viewport, mapping
// pointer positions to surface pixels and the function-key buttons are the page script's business
// (page/page.js); what a key means is decided here (web_keys.h), through the shared key table.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/double_click.h"
#include "platform/frame_update.h"
#include "platform/web/web_keys.h"
#include "platform/window.h"

namespace toneria {

class WebWindow : public Window {
 public:
  // Sets the page title to the caption; throws StartupError when the page has no canvas to draw on.
  // The page fits the canvas itself, so the options' scale means nothing here.
  static std::unique_ptr<WebWindow> open(const WindowOptions& options);

  void present(const std::uint32_t* pixels) override;
  // Converts and hands the page only the boxes the surface drew since the last present.
  void presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) override;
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

  // The page outlives the program: it says that the program has ended, with its exit code.
  void programEnded(int exitCode) override;

 private:
  WebWindow() = default;
  // The program event one page record stands for; false when it stands for none.
  bool translate(const PageEvent& record, Event& out);
  // Writes the drawn boxes of the surface into the canvas's bytes and has the page put the parts
  // that differ from what it shows.
  void presentBoxes(const std::uint32_t* pixels, const FrameChanges& boxes);

  // The surface as the canvas takes it, R, G, B, A per pixel; the page's ImageData is a view of this
  // memory, so a present copies no pixel in JavaScript.
  std::vector<std::uint32_t> rgba_;
  // The rows and columns of the last present that differ from what the canvas showed.
  std::array<std::int16_t, kSurfaceHeight> changedFirst_{};
  std::array<std::int16_t, kSurfaceHeight> changedLast_{};
  FrameDamage changedDamage_;
  std::array<PageEvent, 64> records_{};
  ClickCounter clicks_;  // the desktops' default rule: a page can read no system setting
};

}  // namespace toneria
