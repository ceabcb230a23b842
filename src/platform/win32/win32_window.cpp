#include "platform/win32/win32_window.h"

#include <windows.h>
#include <windowsx.h>
// windows.h first: imm.h needs its types.
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win32/win32_keys.h"
#include "screen/display_fit.h"

namespace toneria {
namespace {

constexpr wchar_t kClassName[] = L"ToneriaAnchorWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr std::size_t kPumpLimit = 64;
constexpr int kMaxScale = 4;

RECT workAreaOf(HWND hwnd) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi);
  return mi.rcWork;
}

// The outer size of a window whose client area holds the surface at this scale.
SIZE outerSizeFor(int scale, UINT dpi) {
  RECT r{0, 0, kSurfaceWidth * scale, kSurfaceHeight * scale};
  AdjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

// 96 dpi is the density the layout was drawn for. A scale whose window would not fit the monitor's
// work area is stepped down: a surface cut off by the screen edge is worse than a smaller one.
int scaleFor(UINT dpi, const RECT& work) {
  const int wanted = std::clamp(static_cast<int>(std::lround(dpi / 96.0)), 1, kMaxScale);
  // The frame is as wide at every scale: the room for the client area is the work area less it.
  const SIZE frame = outerSizeFor(1, dpi);
  const int roomWidth = work.right - work.left - (frame.cx - kSurfaceWidth);
  const int roomHeight = work.bottom - work.top - (frame.cy - kSurfaceHeight);
  return wholeScaleWithin(fitDisplay(kSurfaceWidth, kSurfaceHeight, wanted, roomWidth, roomHeight),
                          kSurfaceWidth);
}

std::wstring toUtf16(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  if (n <= 0) throw StartupError("toneria-anchor: the window caption is not valid UTF-8");
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                      n);
  return out;
}

std::string lastErrorText(const char* what) {
  return std::string("toneria-anchor: ") + what + " (Windows error " + std::to_string(GetLastError()) + ")";
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Win32Window*>(create->lpCreateParams)->attach(hwnd);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // An exception must not cross the system's code that called this procedure; the one thing that
  // can throw here is a full event queue's allocation, and dropping that event is the lesser harm.
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

Win32Window::Win32Window() : shown_(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, 0xFFFFFF) {
  pending_.reserve(256);
}

std::unique_ptr<Win32Window> Win32Window::open(const WindowOptions& options) {
  const std::wstring caption = toUtf16(options.captionUtf8);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // CS_DBLCLKS: the system's own double-click rule (time and distance) decides what a second press is.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = nullptr;  // WM_PAINT paints everything; an erase first would flicker
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw StartupError(lastErrorText("cannot register the window class"));
  }
  std::unique_ptr<Win32Window> w(new Win32Window());
  // Created hidden at any size: the scale, and so the size, depends on the monitor it lands on.
  HWND hwnd = CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              kSurfaceWidth, kSurfaceHeight, nullptr, nullptr, instance, w.get());
  if (!hwnd) throw StartupError(lastErrorText("cannot create the window"));
  const UINT dpi = GetDpiForWindow(hwnd);
  const RECT work = workAreaOf(hwnd);
  w->fixedScale_ = options.scale > 0;
  w->scale_ = w->fixedScale_ ? options.scale : scaleFor(dpi, work);
  // The client area holds the surface whatever the frame is; the window opens centred on the desktop.
  const SIZE size = outerSizeFor(w->scale_, dpi);
  const int left = work.left + std::max(0L, (work.right - work.left - size.cx) / 2);
  const int top = work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2);
  SetWindowPos(hwnd, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return w;
}

Win32Window::~Win32Window() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

int Win32Window::toSurface(int clientCoordinate) const {
  // Floor, not truncation: a captured pointer left of or above the client area stays outside.
  const int q = clientCoordinate / scale_;
  return (clientCoordinate % scale_ < 0) ? q - 1 : q;
}

void Win32Window::releaseButton(int x, int y) {
  if (!buttonHeld_) return;
  buttonHeld_ = false;
  push({EventType::ButtonUp, x, y});
}

std::intptr_t Win32Window::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const int x = toSurface(GET_X_LPARAM(lParam));
  const int y = toSurface(GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_CLOSE:
    case WM_ENDSESSION:
      // The program ends at its next intake; the window goes with it.
      if (message == WM_CLOSE || wParam) push({EventType::Close});
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint();
      return 0;
    case WM_MOUSEMOVE:
      push({EventType::MouseMove, x, y});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Captured, so that a release outside the window is still seen and the button never sticks.
      SetCapture(hwnd_);
      buttonHeld_ = true;
      push({EventType::ButtonDown, x, y, message == WM_LBUTTONDBLCLK ? 2 : 1});
      return 0;
    case WM_LBUTTONUP:
      releaseButton(x, y);
      ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a dialog of the system, Alt+Tab) while the button was down.
      releaseButton(-1, -1);
      return 0;
    case WM_KEYDOWN: {
      Event key;
      if (eventFromKeyMapping(
              mapWin32KeyDown(static_cast<unsigned>(wParam), (lParam >> 24) & 1, currentModifiers()), key))
        push(key);
      return 0;
    }
    case WM_CHAR: {
      Event key;
      if (eventFromKeyMapping(mapWin32Char(static_cast<unsigned>(wParam), currentModifiers()), key))
        push(key);
      return 0;
    }
    case WM_DPICHANGED: {
      // The window moved to a monitor of another density: the next integer scale, placed where the
      // system suggests. A maximised window is resized by the system itself.
      if (!fixedScale_) scale_ = scaleFor(HIWORD(wParam), workAreaOf(hwnd_));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      if (!IsZoomed(hwnd_)) {
        const SIZE s = outerSizeFor(scale_, HIWORD(wParam));
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, s.cx, s.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void Win32Window::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = kSurfaceWidth;
  bmi.bmiHeader.biHeight = -kSurfaceHeight;  // top-down, as the surface is
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;  // 0xRRGGBB little-endian is the DIB's B, G, R, unused
  bmi.bmiHeader.biCompression = BI_RGB;
  const int w = kSurfaceWidth * scale_, h = kSurfaceHeight * scale_;
  if (scale_ == 1) {
    SetDIBitsToDevice(dc, 0, 0, kSurfaceWidth, kSurfaceHeight, 0, 0, 0, kSurfaceHeight, shown_.data(), &bmi,
                      DIB_RGB_COLORS);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, w, h, 0, 0, kSurfaceWidth, kSurfaceHeight, shown_.data(), &bmi, DIB_RGB_COLORS,
                  SRCCOPY);
  }
  // The rest of a larger client area (maximised) stays white.
  RECT client;
  GetClientRect(hwnd_, &client);
  auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (client.right > w) {
    RECT right{w, 0, client.right, client.bottom};
    FillRect(dc, &right, white);
  }
  if (client.bottom > h) {
    RECT below{0, h, std::min<LONG>(w, client.right), client.bottom};
    FillRect(dc, &below, white);
  }
  EndPaint(hwnd_, &ps);
}

void Win32Window::present(const std::uint32_t* pixels) {
  std::memcpy(shown_.data(), pixels, shown_.size() * sizeof(std::uint32_t));
  RECT surface{0, 0, kSurfaceWidth * scale_, kSurfaceHeight * scale_};
  InvalidateRect(hwnd_, &surface, FALSE);
  UpdateWindow(hwnd_);
}

void Win32Window::pump() {
  MSG msg;
  while (pending_.size() < kPumpLimit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      push({EventType::Close});
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::size_t Win32Window::takeEvents(Event* out, std::size_t max) {
  pump();
  const std::size_t n = std::min(max, pending_.size());
  std::copy_n(pending_.begin(), n, out);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void Win32Window::waitForEvent() {
  // Messages that make no event (paint, focus, the system's own) are handled and the wait goes on;
  // MWMO_INPUTAVAILABLE also wakes for messages that were already in the queue before the call.
  while (pending_.empty()) {
    pump();
    if (!pending_.empty()) break;
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

int Win32Window::outerLeft() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.left;
}

int Win32Window::outerTop() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.top;
}

void Win32Window::maximise() {
  ShowWindow(hwnd_, SW_MAXIMIZE);
}

void Win32Window::moveTo(int left, int top) {
  if (!IsZoomed(hwnd_)) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // Windows keeps a maximised window on its monitor's work area; the move goes to the place the
  // window takes when it is restored. Those coordinates are relative to the work area.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd_, &wp);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
  const LONG width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
  const LONG height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  wp.rcNormalPosition.left = left - (mi.rcWork.left - mi.rcMonitor.left);
  wp.rcNormalPosition.top = top - (mi.rcWork.top - mi.rcMonitor.top);
  wp.rcNormalPosition.right = wp.rcNormalPosition.left + width;
  wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + height;
  wp.showCmd = SW_SHOWMAXIMIZED;
  SetWindowPlacement(hwnd_, &wp);
}

void Win32Window::setInputMethodEnabled(bool enabled) {
  // No input context at all: typed keys arrive as plain characters, whatever the user's IME mode.
  ImmAssociateContextEx(hwnd_, nullptr, enabled ? IACE_DEFAULT : 0);
}

}  // namespace toneria
