// The real desktop window on SDL2: a streaming texture holding the last presented surface, shown at an
// integer scale taken from the display's DPI, repainted from that texture whenever the window system
// asks. SDL types stay inside this layer.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace toneria {

// A failure to open the window at start-up; the message says what to install or set.
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SdlWindowOptions {
  std::string captionUtf8;
  int scale = 0;  // 0: from the display's DPI
};

class SdlWindow : public Window {
 public:
  static std::unique_ptr<SdlWindow> open(const SdlWindowOptions& options);  // throws StartupError
  ~SdlWindow() override;

  void present(const std::uint32_t* pixels) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;
  int outerLeft() override;
  int outerTop() override;
  void maximise() override;
  void moveTo(int left, int top) override;
  void setInputMethodEnabled(bool enabled) override;

  int scale() const { return scale_; }

 private:
  SdlWindow() = default;
  void repaint();
  // Appends the program events that one SDL event stands for; expose events are served right here.
  void translate(const SDL_Event& e);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int scale_ = 1;
  std::vector<Event> pending_;
};

}  // namespace toneria
