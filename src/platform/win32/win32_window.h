// The calculator's window on the plain Windows API: the last presented surface kept in a DIB-shaped
// buffer and painted on WM_PAINT at an integer scale taken from the monitor's DPI; the window's
// messages turned into the program's events. Windows types stay inside this backend.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/window.h"

struct HWND__;
struct tagRECT;
struct tagSIZE;

namespace toneria {

// A failure to open the window at start-up; the message says what went wrong.
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Win32WindowOptions {
  std::string captionCp932;
  int scale = 0;  // 0: from the monitor's DPI
};

class Win32Window : public Window {
 public:
  static std::unique_ptr<Win32Window> open(const Win32WindowOptions& options);  // throws StartupError
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void present(const std::uint32_t* pixels) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;
  int outerLeft() override;
  int outerTop() override;
  void maximise() override;
  void moveTo(int left, int top) override;
  void setInputMethodEnabled(bool enabled) override;

  int scale() const { return scale_; }

  // The window procedure's way in; not for callers.
  void attach(HWND__* hwnd) { hwnd_ = hwnd; }
  std::intptr_t handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  Win32Window();
  void pump();
  void paint();
  void push(const Event& e) { pending_.push_back(e); }
  void releaseButton(int x, int y);
  static int toSurface(int clientCoordinate, int surfaceSize, int displaySize);
  // The picture's size in client pixels for the window's DPI and this work area; true if it changed.
  bool refit(const tagRECT& work);
  void refitAndResize();
  void setDisplay(tagSIZE display);
  tagSIZE outerSize() const;

  HWND__* hwnd_ = nullptr;
  unsigned dpi_ = 96;
  int displayWidth_ = kSurfaceWidth;  // the client pixels the picture covers
  int displayHeight_ = kSurfaceHeight;
  int scale_ = 1;  // displayWidth_ / kSurfaceWidth when that is whole, else 0
  bool fixedScale_ = false;
  bool buttonHeld_ = false;
  std::vector<std::uint32_t> shown_;  // what WM_PAINT draws: the last presented surface
  std::vector<Event> pending_;
};

}  // namespace toneria
