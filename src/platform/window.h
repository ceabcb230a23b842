// The one window the program draws into, seen from above as plain data: pixels go out, events come in.
// Each backend (platform/<name>/) implements it; HeadlessWindow replays scripted events for tests and
// tools. Nothing above this layer sees a native type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace toneria {

inline constexpr int kSurfaceWidth = 1000;
inline constexpr int kSurfaceHeight = 680;

enum class EventType : std::uint8_t {
  MouseMove,   // x, y in surface pixels
  ButtonDown,  // left button; clicks is 2 for the second press of a double-click
  ButtonUp,
  Key,          // code: the key code as pollKey delivers it
  FunctionKey,  // code: kFunctionKeyF1 or kFunctionKeyF2
  CtrlC,
  Close,
};

// Key codes as pollKey delivers them.
// clang-format off
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab       = 9;
inline constexpr int kKeyHome      = 11;
inline constexpr int kKeyAbout     = 12;  // the Clear key, Shift+Home, Ctrl+L
inline constexpr int kKeyEnter     = 13;
inline constexpr int kKeyInsert    = 18;
inline constexpr int kKeyPageUp    = 19;
inline constexpr int kKeyPageDown  = 20;
inline constexpr int kKeyEnd       = 21;
inline constexpr int kKeyEscape    = 27;
inline constexpr int kKeyRight     = 28;
inline constexpr int kKeyLeft      = 29;
inline constexpr int kKeyUp        = 30;
inline constexpr int kKeyDown      = 31;
inline constexpr int kKeyDelete    = 127;
// clang-format on

// Function keys by the number the hooks know them by.
inline constexpr int kFunctionKeyF1 = 1;
inline constexpr int kFunctionKeyF2 = 2;

// Which pixels changed since the last present: for each of the kSurfaceHeight rows, the first and
// last changed column; first > last for a row that did not change. Where tiles is given, it holds
// kDamageTileColumns flags a row for kDamageTileRows rows of kDamageTile x kDamageTile pixels from
// the top-left, nonzero where a pixel may have changed: a pixel outside the flagged tiles did not,
// even within its row's columns. Where copies is given too, it holds for each of those tiles null
// or kDamageTile x kDamageTile pixels (cut at the surface's edges) that the tile held at the last
// present, which is what the display shows there. Where rows is given too, it holds for each tile
// bit r set where a pixel of the tile's row r may have changed: a row whose bit is clear did not.
inline constexpr int kDamageTile = 16;
inline constexpr int kDamageTileColumns = (kSurfaceWidth + kDamageTile - 1) / kDamageTile;
inline constexpr int kDamageTileRows = (kSurfaceHeight + kDamageTile - 1) / kDamageTile;

struct FrameDamage {
  const std::int16_t* first = nullptr;
  const std::int16_t* last = nullptr;
  const std::uint8_t* tiles = nullptr;
  const std::uint32_t* const* copies = nullptr;
  const std::uint16_t* rows = nullptr;
};

struct Event {
  EventType type = EventType::MouseMove;
  int x = 0;
  int y = 0;
  int clicks = 1;
  int code = 0;
};

enum class ProgramFailure { StartUp, Recovery };

class Window {
 public:
  virtual ~Window() = default;

  // pixels is a kSurfaceWidth x kSurfaceHeight array of the surface's pixels, row by row: 0xRRGGBB,
  // in WebAssembly 0xFFBBGGRR (the canvas's bytes; screen/surface.h). It is the same array
  // at every present and lives as long as the window, which may read it again to repaint.
  virtual void present(const std::uint32_t* pixels) = 0;
  // The same, knowing which pixels changed since the last present; a backend that can update part of
  // its window overrides it.
  virtual void presentChanged(const std::uint32_t* pixels, const FrameDamage& /*changed*/) {
    present(pixels);
  }
  // Memory for the kSurfaceWidth x kSurfaceHeight pixels that the window can show without copying
  // them, alive as long as the window; null where it has none. Asked once, before the first present.
  virtual std::uint32_t* surfaceMemory() { return nullptr; }
  // Moves up to max pending events into out, oldest first; returns how many.
  virtual std::size_t takeEvents(Event* out, std::size_t max) = 0;
  // Blocks until takeEvents would return at least one event.
  virtual void waitForEvent() = 0;

  virtual int outerLeft() = 0;
  virtual int outerTop() = 0;
  virtual void maximise() = 0;
  virtual void moveTo(int left, int top) = 0;
  virtual void setInputMethodEnabled(bool enabled) = 0;
  // What the screen now shows, as UTF-8 text for those who cannot see it (a screen reader, a copy to
  // the clipboard); results is true when the text is one line of the calculation's results. The
  // text lives only for the call. A window with no such reader ignores it.
  virtual void announce(std::string_view /*utf8*/, bool /*results*/) {}

  // The program has ended with this exit code. A window that outlives the program (a page) says so;
  // a desktop window simply goes with the process.
  virtual void programEnded(int /*exitCode*/) {}

  // A failure ends the program: start-up failed (exit 1), or an error came while recovering from
  // one (exit 70). By default one English line on the standard error; a platform whose users see no
  // console (Windows) tells them where they look.
  virtual void reportFailure(ProgramFailure failure, const char* detail) {
    std::fprintf(
        stderr, "toneria-anchor: %s: %s\n",
        failure == ProgramFailure::StartUp ? "start-up failed" : "error while recovering from an error",
        detail);
  }

  // Test seams; the real window ignores them. atCheckpoint may throw to inject a runtime error.
  virtual void atCheckpoint(std::uint64_t /*count*/) {}
  virtual bool takeImageFailure() { return false; }
};

}  // namespace toneria
