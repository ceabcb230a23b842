// The Win32 backend behind the program's entry point.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/win32/win32_window.h"

namespace toneria {

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return Win32Window::open(options);
}

// A program without a console has nowhere to print: the message goes to a box the user sees, and to
// the standard error that a starting shell (or Wine) may have given the process.
void reportStartupError(const char* utf8) {
  std::fprintf(stderr, "%s\n", utf8);
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), n);
  MessageBoxW(nullptr, text.c_str(), L"toneria-anchor", MB_OK | MB_ICONERROR);
}

}  // namespace toneria
