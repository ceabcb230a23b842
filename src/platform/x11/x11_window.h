// The real desktop window on X11, through Xlib alone: one connection, an X shared-memory image at the
// window's scale that holds what the window shows, and only the pixels that differ from it are
// written there and put. The scale is the largest integer one that the display's density asks for
// and the usable screen area holds. The window stays unmapped until the first present, so the first
// frame anybody sees is the first main screen. Wayland desktops run it through Xwayland. Xlib types
// stay inside this folder.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/double_click.h"
#include "platform/frame_update.h"
#include "platform/window.h"
#include "platform/x11/x11_keys.h"
#include "platform/x11/x11_shm_image.h"
#include "platform/x11/x11_startup.h"

struct _XDisplay;
union _XEvent;

namespace toneria {

class X11Window : public Window {
 public:
  static std::unique_ptr<X11Window> open(const WindowOptions& options);  // throws StartupError
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void present(const std::uint32_t* pixels) override;
  void presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;
  int outerLeft() override;
  int outerTop() override;
  void maximise() override;
  void moveTo(int left, int top) override;
  void setInputMethodEnabled(bool enabled) override;

  int scale() const { return scale_; }

 private:
  enum Atoms : int;
  X11Window() = default;
  void create(const WindowOptions& options);
  void setSizeHints();
  void show();
  // Brings the image up to date with the surface (all of it without changed) and puts what differs.
  void update(const FrameDamage* changed);
  void writeWholeImage();
  // Puts the part of the image that exposures asked for since the last put of the whole image.
  void repaint();
  // Reads what the connection holds without blocking, then repaints if an exposure asks for it.
  // Unless the wait has just found it readable, the connection itself is looked at only now and then.
  void intake(bool readable);
  void translate(_XEvent& e);
  void fitScaleToWindow();
  void frameExtents(int& left, int& top);
  // The outer frame's top-left corner on the screen: where it was placed while unmapped.
  void outerCorner(int& left, int& top);

  _XDisplay* dpy_ = nullptr;
  unsigned long window_ = 0;
  unsigned long root_ = 0;
  std::vector<unsigned long> atoms_;
  std::unique_ptr<X11ShmImage> image_;
  int completionEvent_ = -1;
  const std::uint32_t* shown_ = nullptr;  // the pixels of the last present
  int scale_ = 1;
  int left_ = 0, top_ = 0;      // where the window was placed while unmapped
  int width_ = 0, height_ = 0;  // the window's size as the server last reported it
  bool visible_ = false;        // asked to be mapped, at the first present
  bool mapped_ = false;
  bool imageStale_ = true;  // the image does not hold the surface: write it whole
  bool marginsPainted_ = false;
  FrameBox exposed_{};                // window pixels an exposure asks to repaint; w == 0 for none
  unsigned long wholePutSerial_ = 0;  // the request that last put the whole image
  unsigned numLockMask_ = 0;
  bool numLockKnown_ = false;
  bool clickRuleRead_ = false;
  std::chrono::steady_clock::time_point lastLook_{};
  ClickCounter clicks_;
  FrameTiles differing_;
  std::vector<std::uint32_t> shownCopy_;  // scales 2 to 4: what the image shows, at surface size
  std::vector<Event> pending_;
};

}  // namespace toneria
