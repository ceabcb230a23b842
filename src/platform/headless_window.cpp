/*
 * Feeds the program from a queue of events and counts presents instead of drawing them.
 */
#include "platform/headless_window.h"

namespace toneria {

void HeadlessWindow::present(const std::uint32_t*) {
  ++presents_;
}

std::size_t HeadlessWindow::takeEvents(Event* out, std::size_t max) {
  std::size_t n = 0;
  // Events beyond max stay queued, in order, for the next call.
  while (n < max && !queue_.empty()) {
    out[n++] = queue_.front();
    queue_.pop_front();
  }
  return n;
}

void HeadlessWindow::waitForEvent() {
  if (!queue_.empty()) return;
  if (waitHook_) waitHook_();
  // Tested again because the hook may have pushed events.
  if (queue_.empty()) queue_.push_back(Event{EventType::Close});
}

void HeadlessWindow::atCheckpoint(std::uint64_t count) {
  if (checkpointHook_) checkpointHook_(count);
}

bool HeadlessWindow::takeImageFailure() {
  if (imageFailures_ == 0) return false;
  --imageFailures_;
  return true;
}

}  // namespace toneria
