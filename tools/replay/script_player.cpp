#include "replay/script_player.h"

#include <new>

#include "input/input_services.h"
#include "platform/headless_window.h"

namespace toneria {
namespace {

// What the owner's hooks record (a trace line, a screenshot) is no part of the program, so a failure
// there ends the run with its message rather than passing for the program's own runtime error.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, const Args&... args) {
  if (!hook) return;
  try {
    hook(args...);
  } catch (const std::bad_alloc&) {
    throw ScriptAbort{"out of memory while playing the script"};
  } catch (const std::exception& e) {
    throw ScriptAbort{e.what()};
  }
}

}  // namespace

ScriptPlayer::ScriptPlayer(HeadlessWindow& window, const InputServices& input, Source& source, Hooks hooks)
    : window_(window), input_(input), source_(source), hooks_(std::move(hooks)) {
  // The hooks run inside the program, whose error trap takes any std::exception as a runtime error of
  // its own and starts again. A failure of the player itself must end the run instead.
  window_.setWaitHook([this] {
    try {
      atWait();
    } catch (const std::bad_alloc&) {
      throw ScriptAbort{"out of memory while playing the script"};
    }
  });
  window_.setCheckpointHook([this](std::uint64_t n) {
    try {
      atCheckpoint(n);
    } catch (const std::bad_alloc&) {
      throw ScriptAbort{"out of memory while playing the script"};
    }
  });
}

void ScriptPlayer::atCheckpoint(std::uint64_t n) {
  // A program that never waits again would hang every script that waits for it; make it a failure.
  if (n - lastWait_ > kMaxCheckpointsWithoutWait) {
    throw ScriptAbort{"the program ran " + std::to_string(kMaxCheckpointsWithoutWait) +
                      " checkpoints without waiting for input (a hang?)"};
  }
  if (armed_ && n >= armedAt_) deliver(n);
  if (failAt_ != 0 && n == failAt_) {
    failAt_ = 0;
    throw InjectedFailure();
  }
}

void ScriptPlayer::use(const ScriptCommand& c, bool honoured) {
  callHook(hooks_.consumed, c, honoured);
  source_.pop();
}

void ScriptPlayer::atWait() {
  const std::uint64_t now = input_.checkpoints();
  lastWait_ = now;
  if (armed_) {
    deliver(now);
    return;
  }
  // An empty return leaves the window with nothing queued, which it reports as a close.
  while (const ScriptCommand* c = source_.front()) {
    bool honoured = true;
    switch (c->kind) {
      case ScriptCommand::Kind::Event:
        deliver(now);
        return;
      case ScriptCommand::Kind::Idle:
        callHook(hooks_.idle);
        break;
      case ScriptCommand::Kind::Shot:
        callHook(hooks_.shot, *c);
        break;
      case ScriptCommand::Kind::FailImage:
      case ScriptCommand::Kind::FailCheckpoint:
        honoured = !hooks_.allowFault || hooks_.allowFault(*c);
        if (honoured && c->kind == ScriptCommand::Kind::FailImage) window_.failNextImageLoads(1);
        if (honoured && c->kind == ScriptCommand::Kind::FailCheckpoint) failAfterNextDelivery_ = c->n;
        break;
      case ScriptCommand::Kind::After:
        break;  // only meaningful right after an event; see deliver()
    }
    use(*c, honoured);
  }
}

// Delivers the event at the front, then arms the one after it if an "after N" follows.
void ScriptPlayer::deliver(std::uint64_t now) {
  armed_ = false;
  const ScriptCommand* c = source_.front();
  if (!c) return;
  Event e = c->event;
  if (e.type == EventType::MouseMove) {
    pointerX_ = e.x;
    pointerY_ = e.y;
  } else if (e.x == -1 && (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp)) {
    e.x = pointerX_;
    e.y = pointerY_;
  }
  use(*c, true);
  window_.push(e);
  callHook(hooks_.delivered, e);
  if (failAfterNextDelivery_ != 0) {
    failAt_ = now + failAfterNextDelivery_;
    failAfterNextDelivery_ = 0;
  }
  const ScriptCommand* next = source_.front();
  if (next && next->kind == ScriptCommand::Kind::After) {
    armedAt_ = now + next->n;
    armed_ = true;
    use(*next, true);
  }
}

}  // namespace toneria
