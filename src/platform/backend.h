// The way in to the one backend a build selects (TONERIA_BACKEND): each backend folder implements
// these two functions, and the program's entry point sees nothing of it but this header and Window.
#pragma once
#include <memory>
#include <string>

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

// Tells the user why the program could not start, where this platform shows such things: the
// standard error, a message box, the page. The text is one UTF-8 line.
void reportStartupError(const char* utf8);

}  // namespace toneria
