// A console helper for the Windows end-to-end runs: acts on the calculator's window from another
// process through the Win32 API, as the system itself would, where Wine's window manager cannot.
//   window_probe size W H   restores the window and asks for an outer size of W x H; prints the
//                           client size it got ("client W H")
//   window_probe menu       asks for the window menu as Alt+Space does; prints "menu open" once the
//                           popup shows, or "menu none" after five seconds; then presses Escape
//                           until menu mode ends and adds "closed" once the popup is gone
//   window_probe origin     prints where the client area's top-left is on the screen ("origin X Y")
//   window_probe fit        prints how large the picture must be for the window's DPI and the work
//                           area of its monitor by the shared rule ("fit W H WHOLE_SCALE")
// Exit code 0 when the calculator's window was found and the request made, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/display_fit.h"

namespace {

HWND findCalculator() {
  for (int i = 0; i < 100; ++i) {
    if (HWND w = FindWindowW(L"ToneriaAnchorWindow", nullptr)) return w;
    Sleep(50);
  }
  return nullptr;
}

int size(HWND w, int width, int height) {
  ShowWindow(w, SW_RESTORE);
  SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(w, &client);
  std::printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
  return 0;
}

bool popupShown() {
  // The system's popup menus are windows of class #32768.
  HWND popup = FindWindowW(L"#32768", nullptr);
  return popup && IsWindowVisible(popup);
}

void pressEscape() {
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

int menu(HWND w) {
  PostMessageW(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  bool open = false;
  for (int i = 0; i < 100 && !open; ++i) {
    open = popupShown();
    if (!open) Sleep(50);
  }
  if (!open) {
    std::printf("menu none\n");
    return 0;
  }
  // The first Escape closes the popup and may leave the window in menu mode; the second ends that.
  for (int i = 0; i < 2; ++i) {
    pressEscape();
    Sleep(200);
  }
  for (int i = 0; i < 60 && popupShown(); ++i) Sleep(50);
  std::printf(popupShown() ? "menu open\n" : "menu open closed\n");
  return 0;
}

int origin(HWND w) {
  POINT p{0, 0};
  ClientToScreen(w, &p);
  std::printf("origin %ld %ld\n", p.x, p.y);
  return 0;
}

int fit(HWND w) {
  // The window may be maximised; the fit is the one of a window of its style on its monitor.
  const UINT dpi = GetDpiForWindow(w);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  const toneria::DisplayFit f = toneria::fitDisplay(
      1000, 680, dpi / 96.0, (mi.rcWork.right - mi.rcWork.left) - (frame.right - frame.left),
      (mi.rcWork.bottom - mi.rcWork.top) - (frame.bottom - frame.top));
  std::printf("fit %d %d %d\n", f.width, f.height, f.wholeScale);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HWND w = findCalculator();
  if (!w) {
    std::fprintf(stderr, "window_probe: no calculator window\n");
    return 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "size") == 0) return size(w, std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 2 && std::strcmp(argv[1], "menu") == 0) return menu(w);
  if (argc == 2 && std::strcmp(argv[1], "origin") == 0) return origin(w);
  if (argc == 2 && std::strcmp(argv[1], "fit") == 0) return fit(w);
  std::fprintf(stderr, "usage: window_probe size W H | menu | origin | fit\n");
  return 1;
}
