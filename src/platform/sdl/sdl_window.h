// The real desktop window on SDL2. It presents through SDL's window surface without acceleration
// (shared-memory images on X11: no GPU, no shaders, no helper threads), writing only what the
// surface says changed since the last present, at the largest integer scale that the display's density asks
// for and the usable screen area holds. It stays hidden until the first present, so the first frame anybody
// sees is the first main screen. SDL types stay inside this folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/double_click.h"
#include "platform/sdl/sdl_startup.h"
#include "platform/sdl/x11_desktop.h"
#include "platform/sdl/x11_shm_image.h"
#include "platform/window.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace toneria {

class SdlWindow : public Window {
 public:
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options);  // throws StartupError
  ~SdlWindow() override;

  void present(const std::uint32_t* pixels) override;
  void presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;
  int outerLeft() override;
  int outerTop() override;
  void maximise() override;
  void moveTo(int left, int top) override;
  void setInputMethodEnabled(bool enabled) override;
  std::uint32_t* surfaceMemory() override;

  int scale() const { return scale_; }

 private:
  SdlWindow() = default;
  void show();
  void fitScaleToWindow();
  // Writes what changed (everything without changed, or after the buffer was lost) and hands it to
  // the display.
  void update(const FrameDamage* changed);
  // An exposure or a resize: the surface's part of the window again, from the buffer while it holds
  // the last present.
  void repaint();
  // Appends the program events that one SDL event stands for.
  void translate(const SDL_Event& e);

  SDL_Window* window_ = nullptr;
  SDL_Surface* buffer_ = nullptr;  // the window surface; SDL frees it with the window
  X11Window x11_;
  std::unique_ptr<X11ShmImage> direct_;   // X11 at scale 1: the surface's own memory, shown as it is
  const std::uint32_t* shown_ = nullptr;  // the pixels of the last present, repainted on exposure
  int scale_ = 1;
  bool visible_ = false;
  bool bufferLost_ = true;
  bool marginsPainted_ = false;
  bool needsRepaint_ = false;
  bool signalled_ = false;       // a signal ended the last wait: the next intake pumps
  unsigned long putSerial_ = 0;  // X11: the request of the last put
  bool textFromKeys_ = false;
  ClickCounter clicks_;
  std::vector<Event> pending_;
};

}  // namespace toneria
