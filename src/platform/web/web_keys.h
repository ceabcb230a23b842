// The page's key events in the program's own names: one switch from the DOM's key codes to `Key`,
// then the shared key table. Plain C++, so the desktop build tests it too.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "platform/window.h"

namespace toneria {

// One record of the page script's event queue: page.js pushes the same six numbers.
struct PageEvent {
  // Forget: a press of another button, or the pointer or the focus gone; the next press is single.
  // Tap: a press by a finger, at a and b; never the second press of a double-click.
  // Resize: the page's room for the picture is now a x b device pixels.
  enum Kind : std::int32_t {
    Move = 1,
    Press = 2,
    Release = 3,
    KeyDown = 4,
    Close = 5,
    Forget = 6,
    Tap = 7,
    Resize = 8
  };
  std::int32_t kind = 0;
  std::int32_t a = 0;  // Move, Press, Tap, Release: x in surface pixels; KeyDown: the DOM keyCode
  std::int32_t b = 0;  // Move, Press, Tap, Release: y; KeyDown: the typed character's code point, or 0
  std::int32_t c = 0;  // Press: time in ms; KeyDown: kPage* modifier bits
  std::int32_t d = 0;  // Press: x in CSS pixels, the screen's pixels for the double-click rule
  std::int32_t e = 0;  // Press: y in CSS pixels
};

// The page writes the records straight into an array of them.
static_assert(sizeof(PageEvent) == 6 * sizeof(std::int32_t));

// Modifier bits of a KeyDown record.
inline constexpr std::int32_t kPageShift = 1;
inline constexpr std::int32_t kPageCtrl = 2;
inline constexpr std::int32_t kPageNumLock = 4;

// keyCode is a KeyboardEvent's keyCode: the one number every browser gives the same for these keys.
Key keyFromDom(int keyCode);
// What a KeyDown record means to the program, as the event to queue; false when it means nothing, and
// the page then leaves the key to the browser.
bool translatePageKey(const PageEvent& key, Event& out);

}  // namespace toneria
