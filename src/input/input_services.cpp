#include "input/input_services.h"

#include <algorithm>
#include <stdexcept>

#include "input/announcement.h"
#include "input/interrupt_notice.h"

namespace toneria {

const char* screenNameText(ScreenName screen) {
  switch (screen) {
    case ScreenName::Main:
      return "main";
    case ScreenName::Help:
      return "help";
    case ScreenName::About:
      return "about";
    case ScreenName::Formula:
      return "formula";
    case ScreenName::Notice:
      return "notice";
  }
  return "main";
}

InputServices::InputServices(Window& window, Surface& surface, Cp932Texts& texts)
    : window_(window), surface_(surface), texts_(texts) {}

std::size_t InputServices::index(int n) {
  if (n != kFunctionKeyF1 && n != kFunctionKeyF2)
    throw std::out_of_range("function key hook must be F1 or F2");
  return static_cast<std::size_t>(n - kFunctionKeyF1);
}

void InputServices::checkpoint() {
  // ctrlC_ stays set once seen, so without this return a checkpoint reached while the notice is
  // drawn would enter interruptAndEnd again.
  if (ending_) return;
  ++checkpoints_;
  window_.atCheckpoint(checkpoints_);
  if (checkpoints_ % kCheckpointsPerIntake == 0) intake();
  if (ctrlC_) interruptAndEnd();
  serveHooks();
}

// heldNext_ keeps its place between calls. With a press and its release in one batch, this call
// stops after the press, and the release is taken in eleven checkpoints later.
void InputServices::intake() {
  // A press ends the intake: the rest waits for the next one, so the wait loop sees the button down
  // even when the window delivered the press and its release together (a touchpad tap, a fast click).
  for (;;) {
    if (heldNext_ == heldCount_) {
      heldNext_ = 0;
      heldCount_ = window_.takeEvents(held_.data(), held_.size());
      if (heldCount_ == 0) return;
    }
    while (heldNext_ < heldCount_) {
      if (take(held_[heldNext_++])) return;
    }
  }
}

bool InputServices::take(const Event& e) {
  switch (e.type) {
    case EventType::MouseMove:
      mouseX_ = std::clamp(e.x, -32768, 32767);
      mouseY_ = std::clamp(e.y, -32768, 32767);
      break;
    case EventType::ButtonDown:
      mouseX_ = std::clamp(e.x, -32768, 32767);
      mouseY_ = std::clamp(e.y, -32768, 32767);
      // The second press of a double-click is no press at all, as on the desktop this program
      // was made for: it neither counts nor holds the button down.
      if (e.clicks % 2 == 0) break;
      buttonDown_ = true;
      ++presses_;
      return true;
    case EventType::ButtonUp:
      buttonDown_ = false;
      break;
    case EventType::Key:
      if (keyCount_ < keys_.size()) {
        // The ring wraps: with keyHead_ 250 and 10 keys waiting, the new one goes to slot 260 %
        // 256 = 4. When 256 are waiting, the new key is dropped and the older ones stay.
        keys_[(keyHead_ + keyCount_) % keys_.size()] = static_cast<char>(e.code);
        ++keyCount_;
      }
      break;
    case EventType::FunctionKey: {
      if (e.code != kFunctionKeyF1 && e.code != kFunctionKeyF2) break;
      Hook& h = hooks_[index(e.code)];
      if (h.enabled) h.pending = true;  // a press while disabled is lost
      break;
    }
    case EventType::CtrlC:
      ctrlC_ = true;
      break;
    case EventType::Close:
      throw ProgramEnd{0};
  }
  return false;
}

void InputServices::enterErrorTrap() {
  struct Trapped {
    bool& flag;
    ~Trapped() { flag = false; }
  } guard{inTrap_};
  inTrap_ = true;
  trap_();
}

void InputServices::serveHooks() {
  // Pending flags are left alone here, so a press made during the trap can still be served
  // afterwards.
  if (inTrap_) return;
  for (Hook& h : hooks_) {
    if (!h.pending || !h.enabled || h.running || !h.handler) continue;
    // Cleared before the call because a handler may leave by exception, and the same press would
    // then run it again. The running flag stops a hook from re-entering itself through checkpoints
    // inside its handler.
    h.pending = false;
    struct Running {
      bool& flag;
      ~Running() { flag = false; }
    } guard{h.running};
    h.running = true;
    h.handler();
  }
}

void InputServices::interruptAndEnd() {
  ending_ = true;
  for (Hook& h : hooks_) h.pending = false;
  screen_ = ScreenName::Notice;
  drawInterruptNotice(surface_, texts_);
  present();
  {
    Announcement words;
    describeScreen(ScreenName::Notice, AppState{}, words);
    announce(words.view(), false);
  }
  std::array<Event, 64> batch;
  for (;;) {
    // Reads straight from the window, so events left in held_ cannot dismiss the notice; pointer
    // moves and button releases do not either.
    window_.waitForEvent();
    std::size_t n = window_.takeEvents(batch.data(), batch.size());
    for (std::size_t i = 0; i < n; ++i) {
      EventType t = batch[i].type;
      if (t == EventType::Key || t == EventType::ButtonDown || t == EventType::Close ||
          t == EventType::CtrlC || t == EventType::FunctionKey) {
        throw ProgramEnd{0};
      }
    }
  }
}

int InputServices::takeLeftPresses() {
  int n = presses_;
  presses_ = 0;
  return n;
}

ShortText<1> InputServices::pollKey() {
  ShortText<1> key;
  if (keyCount_ == 0) return key;
  key.append(keys_[keyHead_]);
  keyHead_ = (keyHead_ + 1) % keys_.size();
  --keyCount_;
  return key;
}

void InputServices::setInputMethodMode(int mode) {
  window_.setInputMethodEnabled(mode != kInputMethodOff);
}

void InputServices::hookFunctionKey(int n, std::function<void()> handler) {
  hooks_[index(n)].handler = std::move(handler);
}

void InputServices::enableKeyHook(int n) {
  hooks_[index(n)].enabled = true;
}

void InputServices::disableKeyHook(int n) {
  Hook& h = hooks_[index(n)];
  h.enabled = false;
  // A press not yet served is dropped too, or it would fire as soon as the hook was enabled again.
  h.pending = false;
}

void InputServices::enableFunctionKeys() {
  enableKeyHook(kFunctionKeyF1);
  enableKeyHook(kFunctionKeyF2);
}

void InputServices::disableFunctionKeys() {
  disableKeyHook(kFunctionKeyF1);
  disableKeyHook(kFunctionKeyF2);
}

void InputServices::leaveHook() {
  throw RestartRequest{};
}

void InputServices::resumeFromTrap() {
  throw RestartRequest{};
}

void InputServices::present() {
  if (!surface_.dirty()) return;
  static_assert(Surface::kTileSize == kDamageTile);
  const bool tiled = surface_.tileColumns() == kDamageTileColumns && surface_.tileRows() == kDamageTileRows;
  window_.presentChanged(
      surface_.pixels(),
      FrameDamage{surface_.dirtyFirst(), surface_.dirtyLast(), tiled ? surface_.modifiedTiles() : nullptr,
                  tiled ? surface_.tileCopies() : nullptr, tiled ? surface_.modifiedRows() : nullptr});
  surface_.takeDirty();
}

void InputServices::idleWait() {
  present();
  // Events already fetched bring no further news from the window, so sleeping now could leave a
  // held release unseen until the user does something else.
  if (heldNext_ < heldCount_) return;
  window_.waitForEvent();
}

}  // namespace toneria
