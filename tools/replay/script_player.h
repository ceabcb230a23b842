// Plays a stream of script commands into the program over a HeadlessWindow: each event when the program
// waits with nothing pending, an event after "after N" at its checkpoint inside the work, and injected
// runtime errors at theirs. What an "idle" or a "shot" records is the owner's business, through hooks;
// the replay driver and the soak run both play through this one mechanism.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/script.h"

namespace toneria {

class HeadlessWindow;
class InputServices;

// A failure of the script or of its driver (a screenshot that cannot be written, a program that never
// waits again). Not a std::exception, so it passes the program's error trap and ends the run.
struct ScriptAbort {
  std::string what;
};

// The runtime error that "fail checkpoint N" raises; the program's error trap handles it.
struct InjectedFailure : std::runtime_error {
  InjectedFailure() : std::runtime_error("injected runtime error") {}
};

// A screen cycle passes about a thousand checkpoints; a thousand times that is no cycle at all.
inline constexpr std::uint64_t kMaxCheckpointsWithoutWait = 1'000'000;

class ScriptPlayer {
 public:
  class Source {
   public:
    virtual ~Source() = default;
    virtual const ScriptCommand* front() = 0;  // nullptr when the script has ended
    virtual void pop() = 0;
  };

  struct Hooks {
    std::function<void()> idle;
    std::function<void(const ScriptCommand&)> shot;
    // Asked before a "fail image" or "fail checkpoint" takes effect; false leaves it out.
    std::function<bool(const ScriptCommand&)> allowFault;
    // Every command as it is used up; honoured is false for a fault that was left out.
    std::function<void(const ScriptCommand&, bool honoured)> consumed;
    std::function<void(const Event&)> delivered;
  };

  ScriptPlayer(HeadlessWindow& window, const InputServices& input, Source& source, Hooks hooks);

  bool checkpointFailurePending() const { return failAt_ != 0 || failAfterNextDelivery_ != 0; }

 private:
  void atCheckpoint(std::uint64_t n);
  void atWait();
  void deliver(std::uint64_t now);
  void use(const ScriptCommand& c, bool honoured);

  HeadlessWindow& window_;
  const InputServices& input_;
  Source& source_;
  Hooks hooks_;
  bool armed_ = false;
  std::uint64_t armedAt_ = 0;
  std::uint64_t failAfterNextDelivery_ = 0;
  std::uint64_t failAt_ = 0;
  std::uint64_t lastWait_ = 0;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

// A whole script held in memory.
class ScriptSource : public ScriptPlayer::Source {
 public:
  explicit ScriptSource(const std::vector<ScriptCommand>& script) : script_(script) {}
  const ScriptCommand* front() override { return next_ < script_.size() ? &script_[next_] : nullptr; }
  void pop() override { ++next_; }

 private:
  const std::vector<ScriptCommand>& script_;
  std::size_t next_ = 0;
};

}  // namespace toneria
