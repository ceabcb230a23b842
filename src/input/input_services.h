// Mouse, keys, function-key hooks, checkpoints and the error trap, over the platform window. Input is
// polled; events are taken in only at every eleventh checkpoint, and an enabled F1/F2 press runs its
// handler right inside the checkpoint that sees it. Leaving a handler or the trap is an exception that
// the program's restart loop catches; what the screens draw is left to them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "calc/short_text.h"
#include "platform/window.h"
#include "screen/surface.h"

namespace toneria {

class Cp932Texts;

// Thrown by leaveHook and resumeFromTrap: continue at the restart point. Deliberately not a
// std::exception, so that no runtime-error handler can swallow it.
struct RestartRequest {};
// Thrown when the program must end (window closed, Ctrl+C notice dismissed).
struct ProgramEnd {
  int exitCode = 0;
};

enum class ScreenName { Main, Help, About, Formula, Notice };
const char* screenNameText(ScreenName screen);

inline constexpr int kCheckpointsPerIntake = 11;
// The input-method mode that switches the window's input method editor off, so that typed keys
// arrive as plain key codes; every other mode leaves it on.
inline constexpr int kInputMethodOff = 2;
inline constexpr std::size_t kKeyBufferSize = 256;

class InputServices : public SurfaceHost {
 public:
  InputServices(Window& window, Surface& surface, Cp932Texts& texts);

  void checkpoint() override;
  bool imageLoadShouldFail() override { return window_.takeImageFailure(); }

  int mouseX() const { return mouseX_; }
  int mouseY() const { return mouseY_; }
  bool leftButtonDown() const { return buttonDown_; }
  int takeLeftPresses();
  ShortText<1> pollKey();
  bool keysPending() const { return keyCount_ > 0; }

  void setInputMethodMode(int mode);
  void hookFunctionKey(int n, std::function<void()> handler);
  void enableKeyHook(int n);
  void disableKeyHook(int n);
  // Both at once, as every screen other than the main screen needs them.
  void enableFunctionKeys();
  void disableFunctionKeys();
  bool keyHookEnabled(int n) const { return hooks_.at(index(n)).enabled; }

  void setErrorTrap(std::function<void()> handler) { trap_ = std::move(handler); }
  bool errorTrapSet() const { return static_cast<bool>(trap_); }
  // Runs the trap's handler for the error being handled; the handler ends with resumeFromTrap.
  // F1 and F2 wait until it has: a screen opened inside the trap would turn any error of that
  // screen into an error of the trap itself, which ends the program.
  void enterErrorTrap();
  [[noreturn]] void leaveHook();
  [[noreturn]] void resumeFromTrap();

  // A wait pass that found nothing to do: show what was drawn, then sleep until the window has news.
  void idleWait();
  void present();
  // Tells the window, in words, what the screen now shows (see announcement.h).
  void announce(std::string_view utf8, bool results) { window_.announce(utf8, results); }

  std::uint64_t checkpoints() const { return checkpoints_; }
  ScreenName screen() const { return screen_; }
  void setScreen(ScreenName screen) { screen_ = screen; }

 private:
  struct Hook {
    std::function<void()> handler;
    bool enabled = false;
    bool pending = false;
    bool running = false;
  };
  static std::size_t index(int n);
  void intake();
  bool take(const Event& e);  // true for a press
  void serveHooks();
  [[noreturn]] void interruptAndEnd();

  Window& window_;
  Surface& surface_;
  Cp932Texts& texts_;
  std::array<Hook, 2> hooks_;
  std::function<void()> trap_;
  std::array<Event, 64> held_{};  // taken from the window, not yet taken in
  std::size_t heldNext_ = 0;
  std::size_t heldCount_ = 0;
  std::array<char, kKeyBufferSize> keys_{};
  std::size_t keyHead_ = 0;
  std::size_t keyCount_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool buttonDown_ = false;
  int presses_ = 0;
  bool ctrlC_ = false;
  bool ending_ = false;
  bool inTrap_ = false;
  std::uint64_t checkpoints_ = 0;
  ScreenName screen_ = ScreenName::Main;
};

}  // namespace toneria
