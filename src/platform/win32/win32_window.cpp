#include "platform/win32/win32_window.h"

#include <windows.h>
#include <windowsx.h>
// windows.h first: imm.h needs its types.
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/frame_update.h"
#include "platform/win32/win32_keys.h"
#include "platform/win32/win32_messages.h"
#include "screen/display_fit.h"

namespace toneria {
namespace {

constexpr wchar_t kClassName[] = L"ToneriaAnchorWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr std::size_t kPumpLimit = 64;

// Windows 10 1607's per-monitor DPI functions, looked up at run time: imported by name, an older
// Windows would refuse the .exe with a loader error that says nothing of what is needed.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
GetDpiForWindowFn getDpiForWindow = nullptr;
AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;

template <typename Fn>
Fn user32Function(const char* name) {
  // Through void (*)(), which converts to and from every function pointer without a warning.
  return reinterpret_cast<Fn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

void loadDpiFunctions() {
  getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
  adjustWindowRectExForDpi = user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (!getDpiForWindow || !adjustWindowRectExForDpi) {
    throw StartupError(win32MessageText(Win32Message::OldWindows, "user32.dll has no GetDpiForWindow"));
  }
}

RECT workAreaOf(HMONITOR monitor) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(monitor, &mi);
  return mi.rcWork;
}

RECT workAreaOf(HWND hwnd) {
  return workAreaOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// The outer size of a window whose client area is this large.
SIZE outerSizeFor(SIZE client, UINT dpi) {
  RECT r{0, 0, client.cx, client.cy};
  adjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

// 96 dpi is the density the layout was drawn for: DPI / 96 is the scale the monitor asks for, and
// the client area the work area leaves room for bounds it. Whole scales stay exact; a fractional one
// (125, 150, 175 %) is shown at that size through the sharp filter rather than at the next whole scale
// down, which would leave the text small beside every other program.
DisplayFit fitFor(UINT dpi, const RECT& work) {
  const SIZE frame = outerSizeFor({0, 0}, dpi);
  return fitDisplay(kSurfaceWidth, kSurfaceHeight, dpi / 96.0, work.right - work.left - frame.cx,
                    work.bottom - work.top - frame.cy);
}

// Where a window of this outer size lies on the work area near the wanted top-left: moved back in
// when it would stick out, the top-left corner kept on the work area first.
POINT keptOnWorkArea(POINT wanted, SIZE outer, const RECT& work) {
  POINT p = wanted;
  p.x = std::max(work.left, std::min<LONG>(p.x, work.right - outer.cx));
  p.y = std::max(work.top, std::min<LONG>(p.y, work.bottom - outer.cy));
  return p;
}

std::wstring toUtf16(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  if (n <= 0) {
    throw StartupError(
        win32MessageText(Win32Message::DamagedProgram, "the window caption is not valid UTF-8"));
  }
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                      n);
  return out;
}

StartupError noWindow(const char* what) {
  return StartupError(win32MessageText(
      Win32Message::NoWindow, std::string(what) + ", Windows error " + std::to_string(GetLastError())));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Win32Window*>(create->lpCreateParams)->attach(hwnd);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // An exception must not cross the system's code that called this procedure; what can throw here
  // is an allocation (a full event queue, a refit's buffers), and dropping that event, or keeping
  // the old fit, is the lesser harm.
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
  loadDpiFunctions();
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
    throw noWindow("cannot register the window class");
  }
  std::unique_ptr<Win32Window> w(new Win32Window());
  // Created hidden at any size: the scale, and so the size, depends on the monitor it lands on.
  HWND hwnd = CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              kSurfaceWidth, kSurfaceHeight, nullptr, nullptr, instance, w.get());
  if (!hwnd) throw noWindow("cannot create the window");
  w->fixedScale_ = options.scale > 0;
  if (w->fixedScale_) {
    w->setFit({kSurfaceWidth * options.scale, kSurfaceHeight * options.scale, options.scale});
  }
  w->dpi_ = getDpiForWindow(hwnd);
  w->refit(workAreaOf(hwnd));
  // The client area holds the picture whatever the frame is; the window opens centred on the desktop.
  const RECT work = workAreaOf(hwnd);
  const SIZE size = w->outerSize();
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

void Win32Window::setFit(const DisplayFit& fit) {
  // Made aside first: if the memory runs out, the window goes on with the fit it had.
  std::unique_ptr<SharpResampler> resampler;
  std::vector<std::uint32_t> display;
  if (fit.wholeScale == 0) {
    // Sized once per fit, so that a present allocates nothing.
    resampler = std::make_unique<SharpResampler>(kSurfaceWidth, kSurfaceHeight, fit.width, fit.height);
    display.resize(static_cast<std::size_t>(fit.width) * fit.height);
    resampler->resample(shown_.data(), kSurfaceWidth, display.data(), fit.width,
                        {0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1});
  }
  fit_ = fit;
  resampler_ = std::move(resampler);
  display_ = std::move(display);
}

bool Win32Window::refit(const RECT& work) {
  if (fixedScale_) return false;
  const DisplayFit fit = fitFor(dpi_, work);
  if (fit == fit_) return false;
  setFit(fit);
  return true;
}

SIZE Win32Window::outerSize() const {
  return outerSizeFor({fit_.width, fit_.height}, dpi_);
}

void Win32Window::refitAndResize() {
  // A maximised window keeps the size the system gives it; the picture inside is what changes.
  if (!refit(workAreaOf(hwnd_))) return;
  if (!IsZoomed(hwnd_) && !IsIconic(hwnd_)) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const SIZE outer = outerSize();
    const POINT p = keptOnWorkArea({r.left, r.top}, outer, workAreaOf(hwnd_));
    SetWindowPos(hwnd_, nullptr, p.x, p.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Window::releaseButton(int x, int y) {
  if (!buttonHeld_) return;
  buttonHeld_ = false;
  push({EventType::ButtonUp, x, y});
}

std::intptr_t Win32Window::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Rounded down, unclamped: a captured pointer left of or above the client area stays outside.
  const int x = surfaceCoordinate(GET_X_LPARAM(lParam), kSurfaceWidth, fit_.width);
  const int y = surfaceCoordinate(GET_Y_LPARAM(lParam), kSurfaceHeight, fit_.height);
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
    case WM_SYSCOMMAND:
      // F10, a lone Alt and Alt+letter ask for keyboard menu mode; the window has no menu bar, and in
      // the system menu the next arrow or Enter would miss the calculator. Alt+Space (the window
      // menu) and Alt+F4 (SC_CLOSE) go on to the system.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != ' ') return 0;
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_GETMINMAXINFO: {
      // The client area never gets smaller than the picture, which would then be cut off.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE outer = outerSize();
      info->ptMinTrackSize = {outer.cx, outer.cy};
      return 0;
    }
    case WM_GETDPISCALEDSIZE: {
      // Asked before a move to a monitor of another density, so that the system's suggested
      // rectangle in WM_DPICHANGED is already the right size. The window mostly lies on the new
      // monitor by then, so its work area is the one the picture must fit.
      if (fixedScale_) return FALSE;
      auto* size = reinterpret_cast<SIZE*>(lParam);
      const UINT dpi = static_cast<UINT>(wParam);
      const DisplayFit fit = fitFor(dpi, workAreaOf(hwnd_));
      *size = outerSizeFor({fit.width, fit.height}, dpi);
      return TRUE;
    }
    case WM_DPICHANGED: {
      // The suggested rectangle lies on the monitor the window is moving to: its work area decides
      // the fit, and when the fit gives the size asked for in WM_GETDPISCALEDSIZE the rectangle is
      // taken as it is. A maximised window is resized by the system itself.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      dpi_ = HIWORD(wParam);
      const RECT work = workAreaOf(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST));
      refit(work);
      if (!IsZoomed(hwnd_)) {
        const SIZE outer = outerSize();
        const bool asSuggested =
            suggested->right - suggested->left == outer.cx && suggested->bottom - suggested->top == outer.cy;
        const POINT p = asSuggested ? POINT{suggested->left, suggested->top}
                                    : keptOnWorkArea({suggested->left, suggested->top}, outer, work);
        SetWindowPos(hwnd_, nullptr, p.x, p.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    case WM_DISPLAYCHANGE:
      // A resolution changed or a monitor came or went (a projector plugged in).
      refitAndResize();
      return 0;
    case WM_SETTINGCHANGE:
      // The taskbar moved or grew: the work area the picture must fit changed.
      if (wParam == SPI_SETWORKAREA) refitAndResize();
      return DefWindowProcW(hwnd_, message, wParam, lParam);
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
  const int w = fit_.width, h = fit_.height;
  if (fit_.wholeScale == 1) {
    SetDIBitsToDevice(dc, 0, 0, kSurfaceWidth, kSurfaceHeight, 0, 0, 0, kSurfaceHeight, shown_.data(), &bmi,
                      DIB_RGB_COLORS);
  } else if (fit_.wholeScale > 1) {
    // Each surface pixel a whole block: nearest neighbour is exact here.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, w, h, 0, 0, kSurfaceWidth, kSurfaceHeight, shown_.data(), &bmi, DIB_RGB_COLORS,
                  SRCCOPY);
  } else {
    // Already resampled at present; the system clips the copy to the part it asks for.
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      display_.data(), &bmi, DIB_RGB_COLORS);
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
  if (resampler_) {
    resampler_->resample(shown_.data(), kSurfaceWidth, display_.data(), fit_.width,
                         {0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1});
  }
  RECT picture{0, 0, fit_.width, fit_.height};
  InvalidateRect(hwnd_, &picture, FALSE);
  UpdateWindow(hwnd_);
}

void Win32Window::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  // Only what the surface drew since the last present is copied, resampled and repainted.
  for (int y = 0; y < kSurfaceHeight; ++y) {
    const int first = changed.first[y], last = changed.last[y];
    if (first > last) continue;
    const std::size_t at = static_cast<std::size_t>(y) * kSurfaceWidth + first;
    std::memcpy(shown_.data() + at, pixels + at,
                static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
  }
  const FrameChanges boxes = changedBoxes(&changed, kSurfaceWidth, kSurfaceHeight, 1);
  for (int i = 0; i < boxes.count; ++i) {
    const FrameBox& b = boxes.boxes[static_cast<std::size_t>(i)];
    RECT dirty;
    if (resampler_) {
      const Rect d = resampler_->resample(shown_.data(), kSurfaceWidth, display_.data(), fit_.width,
                                          {b.x, b.y, b.x + b.w - 1, b.y + b.h - 1});
      dirty = {d.x1, d.y1, d.x2 + 1, d.y2 + 1};
    } else {
      const int s = fit_.wholeScale;
      dirty = {b.x * s, b.y * s, (b.x + b.w) * s, (b.y + b.h) * s};
    }
    InvalidateRect(hwnd_, &dirty, FALSE);
  }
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

void Win32Window::reportFailure(ProgramFailure failure, const char* detail) {
  showWin32Failure(win32MessageText(
      failure == ProgramFailure::StartUp ? Win32Message::StartUpFailed : Win32Message::RecoveryFailed,
      detail));
}

}  // namespace toneria
