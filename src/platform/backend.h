// The way in to the one backend a build selects (TONERIA_BACKEND): each backend folder implements
// these functions, and the program's entry point sees nothing of it but this header and Window.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/startup_error.h"
#include "platform/window.h"

namespace toneria {

struct WindowOptions {
  std::string captionUtf8;
  int scale = 0;  // surface pixels per window pixel; 0: what the display's density asks for and fits
};

// Opens the program's window; throws StartupError (or the atlas's or any other std::exception a
// platform call raises) when it cannot.
std::unique_ptr<Window> openWindow(const WindowOptions& options);

// What kept the program from starting, for a platform whose advice differs by kind.
enum class StartupProblem {
  Window,          // no window: the StartupError's message says why and what to do
  DamagedProgram,  // the data built into the program fails its checks: the text says what is wrong
  Other,           // any other failure: the text is the exception's
};

// Tells the user why the program could not start, where this platform shows such things: the
// standard error, a message box, the page. The text is UTF-8.
void reportStartupError(StartupProblem problem, const char* utf8);

// Where a build that keeps a stored resource apart from the program gets it: the page holds the
// formula picture apart, so that its start neither inflates nor compiles it, and hands it in on first
// use. The call waits until it has the bytes, which stay valid for the rest of the run; an empty span
// is a resource that could not be had. Null where the program holds all it needs.
using ResourceSource = std::span<const std::uint8_t> (*)(std::string_view name);
ResourceSource keptApartResources();

// The one English line of a backend without wording of its own: the message as it is for a window
// that could not open, otherwise named after the program, with the advice to rebuild or reinstall a
// damaged one.
inline std::string startupErrorLine(StartupProblem problem, const char* utf8) {
  if (problem == StartupProblem::Window) return utf8;
  std::string line = std::string("toneria-anchor: ") + utf8;
  if (problem == StartupProblem::DamagedProgram) line += "; rebuild or reinstall toneria-anchor";
  return line;
}

}  // namespace toneria
