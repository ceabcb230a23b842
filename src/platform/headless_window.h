// A window without a screen, for tests and the replay tool. Events are queued by the driver; whenever
// the program would block with nothing queued, the wait hook runs and may queue more. When the hook
// queues nothing the window reports a close, so a finished script always ends the program.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/window.h"

namespace toneria {

class HeadlessWindow : public Window {
 public:
  void present(const std::uint32_t* pixels) override;
  std::size_t takeEvents(Event* out, std::size_t max) override;
  void waitForEvent() override;

  int outerLeft() override { return left_; }
  int outerTop() override { return top_; }
  void maximise() override { maximised_ = true; }
  void moveTo(int left, int top) override {
    left_ = left;
    top_ = top;
  }
  void setInputMethodEnabled(bool enabled) override { inputMethodEnabled_ = enabled; }
  void announce(std::string_view utf8, bool results) override {
    announced_.assign(utf8);
    if (results) resultsLine_.assign(utf8);
  }

  void atCheckpoint(std::uint64_t count) override;
  bool takeImageFailure() override;

  void push(const Event& e) { queue_.push_back(e); }
  bool queueEmpty() const { return queue_.empty(); }
  void setWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
  void setCheckpointHook(std::function<void(std::uint64_t)> hook) { checkpointHook_ = std::move(hook); }
  void failNextImageLoads(int count) { imageFailures_ += count; }

  bool maximised() const { return maximised_; }
  bool inputMethodEnabled() const { return inputMethodEnabled_; }
  std::uint64_t presents() const { return presents_; }
  // The last text announced, and the last one that was a line of results.
  const std::string& announced() const { return announced_; }
  const std::string& resultsLine() const { return resultsLine_; }

 private:
  std::deque<Event> queue_;
  std::function<void()> waitHook_;
  std::function<void(std::uint64_t)> checkpointHook_;
  int imageFailures_ = 0;
  int left_ = 132;
  int top_ = 34;
  bool maximised_ = false;
  bool inputMethodEnabled_ = true;
  std::uint64_t presents_ = 0;
  std::string announced_;
  std::string resultsLine_;
};

}  // namespace toneria
