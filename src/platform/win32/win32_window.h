// The calculator's window on the plain Windows API: the last presented surface kept in a DIB-shaped
// buffer and painted on WM_PAINT at the size the monitor's DPI and work area give it (whole scales
// exact, fractional ones through the sharp filter); the window's messages turned into the program's
// events. Windows types stay inside this backend.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "screen/display_fit.h"

struct HWND__;
struct tagRECT;
struct tagSIZE;

namespace toneria {

class Win32Window : public Window {
 public:
  static std::unique_ptr<Win32Window> open(const WindowOptions& options);  // throws StartupError
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void present(const std::uint32_t* pixels) override;
  void presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;
  int outerLeft() override;
  int outerTop() override;
  void maximise() override;
  void moveTo(int left, int top) override;
  void setInputMethodEnabled(bool enabled) override;
  void reportFailure(ProgramFailure failure, const char* detail) override;

  const DisplayFit& fit() const { return fit_; }

  // The window procedure's way in; not for callers.
  void attach(HWND__* hwnd) { hwnd_ = hwnd; }
  std::intptr_t handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  Win32Window();
  void pump();
  void paint();
  void push(const Event& e) { pending_.push_back(e); }
  void releaseButton(int x, int y);
  // The picture's size in client pixels for the window's DPI and this work area; true if it changed.
  bool refit(const tagRECT& work);
  void refitAndResize();
  void setFit(const DisplayFit& fit);
  tagSIZE outerSize() const;

  HWND__* hwnd_ = nullptr;
  unsigned dpi_ = 96;
  DisplayFit fit_{kSurfaceWidth, kSurfaceHeight, 1};  // how large the picture is in the client area
  bool fixedScale_ = false;
  bool buttonHeld_ = false;
  std::vector<std::uint32_t> shown_;  // the last presented surface
  // At a fractional fit: the picture as WM_PAINT draws it, resampled from shown_ at each present.
  std::unique_ptr<SharpResampler> resampler_;
  std::vector<std::uint32_t> display_;
  std::vector<Event> pending_;
};

}  // namespace toneria
