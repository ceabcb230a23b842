// The calculator's window in a web page. Pixels go to the page's canvas, the page's pointer, touch
// and key events come back as plain numbers, and a blocking wait hands control to the browser until
// one arrives (Asyncify), so an idle page costs no CPU. The size the picture is shown at follows the
// screen layer's fill rule (display_fit.h) for the room the page reports; between whole device pixels
// the picture is drawn here through the sharp filter into a second, display-sized canvas. Placing
// the canvases, zooming, mapping pointer positions to surface pixels and the on-page buttons are the
// page script's business (page/page.js); what a key means is decided here (web_keys.h), through the
// shared key table.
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
#include "screen/display_fit.h"
#include "screen/rect.h"

namespace toneria {

class WebWindow : public Window {
 public:
  // Sets the page title to the caption; throws StartupError when the page has no canvas to draw on.
  // The page fits the canvas itself, so the options' scale means nothing here.
  static std::unique_ptr<WebWindow> open(const WindowOptions& options);

  // The page puts the surface's own memory, whose pixels are in the canvas's byte order
  // (kPixelsInCanvasOrder), so nothing is converted or kept beside it.
  void present(const std::uint32_t* pixels) override;
  // Hands the page only the rows of the tiles the surface drew since the last present that differ.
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
  // The page puts the words in a live region for screen readers; a line of results is what its copy
  // button copies.
  void announce(std::string_view utf8, bool results) override;

  // The page outlives the program: it says that the program has ended, with its exit code.
  void programEnded(int exitCode) override;

 private:
  WebWindow() = default;
  // The program event one page record stands for; false when it stands for none.
  bool translate(const PageEvent& record, Event& out);
  // Has the page put what differs from what the canvas shows (all of it without drawn).
  void presentDrawn(const std::uint32_t* pixels, const FrameDamage* drawn);
  // The differing tiles as a few boxes, into boxes_.
  int boxesOfDifferingTiles();
  // The page's room changed: the fill rule picks the picture's size, and the page places it.
  void refit(int availWidth, int availHeight);
  // The part of the sharp picture that the changed boxes of the surface influence, to the page.
  void presentSharp(const FrameBox* boxes, int count);

  // The surface, as the last present handed it; the page's ImageData is a view of this memory, so a
  // present copies no pixel, and the sharp picture is resampled from it.
  const std::uint32_t* pixels_ = nullptr;
  // The surface's tiles; a present marks those holding a pixel that differed from what the canvas
  // showed, and puts only them.
  static constexpr int kTile = kDamageTile;
  static constexpr int kTileColumns = kDamageTileColumns;
  static constexpr int kTileRows = kDamageTileRows;
  std::array<std::uint8_t, static_cast<std::size_t>(kTileColumns) * kTileRows> differs_{};
  std::array<Rect, static_cast<std::size_t>(kTileColumns) * kTileRows> differing_{};  // where a tile differs
  static constexpr int kMaxBoxes = 64;
  std::array<FrameBox, kMaxBoxes> boxes_{};
  bool presented_ = false;
  DisplayFit fit_{};
  std::unique_ptr<SharpResampler> sharp_;  // only while the fit is fractional
  std::vector<std::uint32_t> sharpRgba_;   // what sharp_ made of the surface, fit_.width x fit_.height
  std::array<PageEvent, 64> records_{};
  // The page writes it whenever its queue of records changes, from JavaScript, outside the program's
  // sight: each read is a fresh load.
  std::int32_t queued_ = 0;
  int queuedRecords() const { return static_cast<const volatile std::int32_t&>(queued_); }
  ClickCounter clicks_;  // the desktops' default rule: a page can read no system setting
  // The latest words and the latest line of results, UTF-8, as the page reads them; more than any
  // screen's words take.
  std::array<char, 1024> words_{};
  std::array<char, 1024> results_{};
  std::size_t wordsSize_ = 0;
  std::size_t resultsSize_ = 0;
};

}  // namespace toneria
