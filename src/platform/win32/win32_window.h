// The calculator's window on the plain Windows API: the last presented surface kept in a DIB-shaped
// buffer and painted on WM_PAINT at an integer scale taken from the monitor's DPI; the window's
// messages turned into the program's events. Windows types stay inside this backend.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"

struct HWND__;

namespace toneria {

class Win32Window : public Window {
 public:
  static std::unique_ptr<Win32Window> open(const WindowOptions& options);  // throws StartupError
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
  int toSurface(int clientCoordinate) const;

  HWND__* hwnd_ = nullptr;
  int scale_ = 1;
  bool fixedScale_ = false;
  bool buttonHeld_ = false;
  std::vector<std::uint32_t> shown_;  // what WM_PAINT draws: the last presented surface
  std::vector<Event> pending_;
};

}  // namespace toneria
