// toneria-anchor.exe: the calculator in a Windows desktop window.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/win32/win32_window.h"
#include "screen/cp932.h"
#include "screen/glyph_atlas.h"

namespace {

// A program without a console has nowhere to print: the message goes to a box the user sees, and to
// the standard error that a starting shell (or Wine) may have given the process.
int failStartUp(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  const int n = MultiByteToWideChar(CP_UTF8, 0, message.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, message.c_str(), -1, text.data(), n);
  MessageBoxW(nullptr, text.c_str(), L"toneria-anchor", MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The glyphs are checked before the window opens: a damaged atlas would draw garbage.
  const toneria::GlyphSource* glyphs = nullptr;
  std::unique_ptr<toneria::Win32Window> window;
  try {
    glyphs = &toneria::GlyphAtlas::embedded();
    window = toneria::Win32Window::open({toneria::utf8ToCp932(toneria::kCaptionUtf8)});
  } catch (const std::exception& e) {
    return failStartUp(std::string("toneria-anchor: ") + e.what());
  }
  toneria::Program program(*window, *glyphs);
  return program.run();
}
