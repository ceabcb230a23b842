#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/frame_update.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/sdl_keys.h"
#include "screen/display_fit.h"

namespace toneria {
namespace {

// 96 dpi is the density the layout was drawn for; the scale is the largest whole multiple of it that
// the density asks for and the usable area (the desktop less its panels) still holds.
int fittedScale() {
  float dpi = 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "x11") dpi = x11Dpi();
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (dpi <= 0 && SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0) dpi = hdpi;
  const int wanted = dpi > 0 ? std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 1, 4) : 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
  return wholeScaleWithin(fitDisplay(kSurfaceWidth, kSurfaceHeight, wanted, usable.w, usable.h),
                          kSurfaceWidth);
}

// SDL's text events carry UTF-8; the one character starting at text[i], by code point, and i past it.
// Only one- and three-byte sequences can be keys (ASCII, half-width katakana); others give 0.
char32_t typedCharOf(const char* text, std::size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  if ((b & 0xF0) == 0xE0 && text[i + 1] && text[i + 2]) {
    char32_t cp =
        (char32_t(b & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) | char32_t(text[i + 2] & 0x3F);
    i += 3;
    return cp;
  }
  ++i;
  while ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return 0;
}

// Frame buffers whose pixels are 0x??RRGGBB in 32 bits, as the surface's, take the surface row by row.
bool takesSurfaceRows(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options) {
  // The calculator reads plain key codes and never composes text, so it connects to no X input
  // method: one in Japanese mode would take the letters for a composition before SDL sees them.
  setenv("XMODIFIERS", "@im=none", 1);
  // Nor does it compose: typed characters come straight from the keyboard layout, so Xlib's own
  // input method, which SDL opens anyway, need not parse the locale's table of compose sequences,
  // which took a fifth of start-up.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  startSdlVideo();
  // A window surface of shared-memory images on X11; an OpenGL texture would run on the CPU
  // anyway on displays without a GPU (Xvfb, VMs, remote desktops), with shader compilation and a
  // dozen threads, for nothing the calculator needs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The X server holds the pointer for the window from a press to its release by itself; SDL's own
  // capture adds a grab and two round trips to every click.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->scale_ = options.scale > 0 ? std::min(options.scale, 4) : fittedScale();
  // The desktop window this calculator was made for is 1016 x 700 outside; its client area holds the
  // 1000 x 680 surface. Asking for the client size keeps the surface whole whatever the decorations.
  const int cw = kSurfaceWidth * w->scale_;
  const int ch = kSurfaceHeight * w->scale_;
  w->window_ = SDL_CreateWindow(options.captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                cw, ch, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!w->window_)
    throw StartupError(std::string("toneria-anchor: cannot create the window (") + SDL_GetError() + ").");
  SDL_SetWindowMinimumSize(w->window_, cw, ch);
  w->x11_ = x11WindowOf(w->window_);
  if (w->x11_.display) {
    w->clicks_ = ClickCounter(x11DoubleClickRule(w->x11_.display));
    // The X events themselves: typed characters by the keyboard layout, and the serial numbers that
    // tell an exposure already repainted from one that is not.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    catchQuitSignals();
  }
  w->pending_.reserve(256);
  return w;
}

SdlWindow::~SdlWindow() {
  direct_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::show() {
  // Shown only now, with the first main screen ready: SDL_ShowWindow returns once the window is
  // mapped, and the pump takes the size the window manager gave it (maximised, as start-up asked).
  SDL_ShowWindow(window_);
  SDL_PumpEvents();
  visible_ = true;
  bufferLost_ = true;
  fitScaleToWindow();
}

void SdlWindow::fitScaleToWindow() {
  // The maximised client area is the usable area less the decorations, which nobody knows before
  // the window is on the screen.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int before = scale_;
  scale_ = wholeScaleWithin(fitDisplay(kSurfaceWidth, kSurfaceHeight, scale_, w, h), kSurfaceWidth);
  if (scale_ != before) SDL_SetWindowMinimumSize(window_, kSurfaceWidth * scale_, kSurfaceHeight * scale_);
}

std::uint32_t* SdlWindow::surfaceMemory() {
  if (x11_.display && scale_ == 1 && !direct_)
    direct_ = X11ShmImage::create(x11_, kSurfaceWidth, kSurfaceHeight);
  return direct_ ? direct_->pixels() : nullptr;
}

void SdlWindow::update(const FrameDamage* changed) {
  if (direct_ && shown_ == direct_->pixels() && scale_ == 1) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const FrameChanges boxes = changedBoxes(bufferLost_ ? nullptr : changed, w, h, 1);
    bufferLost_ = false;
    needsRepaint_ = false;
    // The margins go first, in the same stream of requests as the first frame, so that the window
    // never shows what was on the screen before it.
    if (!marginsPainted_) {
      x11PaintMarginsWhite(x11_, std::min(w, kSurfaceWidth), std::min(h, kSurfaceHeight));
      marginsPainted_ = true;
    }
    putSerial_ = x11NextRequest(x11_);
    direct_->put(boxes.boxes.data(), boxes.count);
    return;
  }
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || !shown_) return;
  if (s != buffer_ || bufferLost_) changed = nullptr;
  const bool everything = changed == nullptr;
  buffer_ = s;
  const int surfaceW = std::min(s->w, kSurfaceWidth * scale_);
  const int surfaceH = std::min(s->h, kSurfaceHeight * scale_);
  std::array<SDL_Rect, FrameChanges::kMaxBoxes + 2> rects;
  int n = 0;
  if (takesSurfaceRows(s)) {
    const FrameBuffer fb{static_cast<std::uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
    const FrameChanges changes = updateFrame(shown_, fb, scale_, changed);
    for (int i = 0; i < changes.count; ++i) {
      const FrameBox& b = changes.boxes[static_cast<std::size_t>(i)];
      rects[static_cast<std::size_t>(n++)] = SDL_Rect{b.x, b.y, b.w, b.h};
    }
  } else {
    // Another pixel format (a 16-bit display): SDL converts, a whole frame each time.
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(shown_), kSurfaceWidth, kSurfaceHeight,
                                           32, kSurfaceWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    SDL_Rect dst{0, 0, kSurfaceWidth * scale_, kSurfaceHeight * scale_};
    SDL_BlitScaled(src, nullptr, s, &dst);
    SDL_FreeSurface(src);
    rects[static_cast<std::size_t>(n++)] = SDL_Rect{0, 0, surfaceW, surfaceH};
  }
  if (everything && !x11_.display) {
    // Without an X server to paint them, the margins are the buffer's own, painted once per buffer.
    const Uint32 white = SDL_MapRGB(s->format, 255, 255, 255);
    SDL_Rect right{surfaceW, 0, s->w - surfaceW, s->h};
    SDL_Rect below{0, surfaceH, surfaceW, s->h - surfaceH};
    for (SDL_Rect* r : {&right, &below}) {
      if (r->w <= 0 || r->h <= 0) continue;
      SDL_FillRect(s, r, white);
      rects[static_cast<std::size_t>(n++)] = *r;
    }
  }
  bufferLost_ = false;
  needsRepaint_ = false;
  if (n == 0) return;
  if (x11_.display && !marginsPainted_) {
    x11PaintMarginsWhite(x11_, surfaceW, surfaceH);
    marginsPainted_ = true;
  }
  putSerial_ = x11NextRequest(x11_);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), n);
}

void SdlWindow::repaint() {
  if (!visible_) return;
  if (bufferLost_ || direct_) {
    update(nullptr);
    return;
  }
  // The buffer still holds the last present: hand the surface's part of it to the display again.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  SDL_Rect r{0, 0, std::min(s->w, kSurfaceWidth * scale_), std::min(s->h, kSurfaceHeight * scale_)};
  putSerial_ = x11NextRequest(x11_);
  SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  needsRepaint_ = false;
}

void SdlWindow::present(const std::uint32_t* pixels) {
  shown_ = pixels;
  if (!visible_) show();
  update(nullptr);
}

void SdlWindow::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  shown_ = pixels;
  if (!visible_) show();
  update(&changed);
}

void SdlWindow::translate(const SDL_Event& e) {
  auto push = [&](Event ev) { pending_.push_back(ev); };
  switch (e.type) {
    case SDL_QUIT:
      push({EventType::Close});
      break;
    case SDL_SYSWMEVENT:
      if (x11ExposedSince(e.syswm.msg, putSerial_)) needsRepaint_ = true;
      if (textFromKeys_) {
        Event key;
        if (eventFromKeyMapping(mapTypedCode(x11TypedCode(e.syswm.msg), 0), key)) push(key);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          push({EventType::Close});
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          bufferLost_ = true;
          needsRepaint_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // On X11 the exposure's own event says whether the last present already covered it.
          if (!x11_.display) needsRepaint_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          clicks_.forget();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      push({EventType::MouseMove, e.motion.x / scale_, e.motion.y / scale_});
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) {
        clicks_.forget();
        break;
      }
      // SDL's own count pairs presses up to 32 px apart, a radius meant for touch screens.
      push({EventType::ButtonDown, e.button.x / scale_, e.button.y / scale_,
            clicks_.press(e.button.x, e.button.y, e.button.timestamp)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        push({EventType::ButtonUp, e.button.x / scale_, e.button.y / scale_});
      break;
    case SDL_KEYDOWN: {
      Event key;
      if (eventFromKeyMapping(mapSdlKeyDown(e.key.keysym.sym, e.key.keysym.mod), key)) push(key);
      break;
    }
    case SDL_TEXTINPUT: {
      if (textFromKeys_) break;
      const unsigned mods = modifiersFromSdl(static_cast<std::uint16_t>(SDL_GetModState()));
      for (std::size_t i = 0; e.text.text[i];) {
        Event key;
        if (eventFromKeyMapping(mapTypedChar(typedCharOf(e.text.text, i), mods), key)) push(key);
      }
      break;
    }
    default:
      break;
  }
}

std::size_t SdlWindow::takeEvents(Event* out, std::size_t max) {
  // Most intakes find nothing: a zero-timeout look at the X connection tells so for a fraction of
  // what SDL's pump costs. Whatever is there is still taken at this very intake.
  const bool sdlQueued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  if (x11_.display && takeQuitSignal()) pending_.push_back({EventType::Close});
  const bool xWaiting = !x11_.display || x11EventsWaiting(x11_.display);
  if (pending_.empty() && !sdlQueued && !xWaiting) return 0;
  if (xWaiting) SDL_PumpEvents();
  std::array<SDL_Event, 32> batch;
  while (pending_.size() < max) {
    const int n = SDL_PeepEvents(batch.data(), static_cast<int>(batch.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                                 SDL_LASTEVENT);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) translate(batch[static_cast<std::size_t>(i)]);
  }
  if (needsRepaint_) repaint();
  std::size_t n = std::min(max, pending_.size());
  std::copy_n(pending_.begin(), n, out);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void SdlWindow::waitForEvent() {
  if (!pending_.empty()) return;
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  // On X11 the events come from the connection, or from SIGINT or SIGTERM. Sleeping on the
  // connection spares SDL's wake-up machinery, which sends itself an X event for every wait that an
  // event ends.
  if (x11_.display) {
    x11WaitForEvents(x11_.display, quitSignalFd());
    return;
  }
  // Blocks without taking the event off SDL's queue; the next intake takes it.
  SDL_WaitEvent(nullptr);
}

int SdlWindow::outerLeft() {
  int x = 0, y = 0, top = 0, left = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
  return x - left;
}

int SdlWindow::outerTop() {
  int x = 0, y = 0, top = 0, left = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
  return y - top;
}

void SdlWindow::maximise() {
  SDL_MaximizeWindow(window_);
}

void SdlWindow::moveTo(int left, int top) {
  int bTop = 0, bLeft = 0;
  SDL_GetWindowBordersSize(window_, &bTop, &bLeft, nullptr, nullptr);
  SDL_SetWindowPosition(window_, left + bLeft, top + bTop);
}

void SdlWindow::setInputMethodEnabled(bool enabled) {
  if (enabled) {
    SDL_StartTextInput();
    textFromKeys_ = false;
    return;
  }
  // On X11 the characters come from the key events by the keyboard layout, so text input (and with
  // it any input method that SDL talks to over D-Bus) is stopped.
  // FIXME: SDL 2 on Wayland has no key-event text; there the text events stay on, with whatever
  // the compositor's input method makes of them.
  if (x11_.display) {
    SDL_StopTextInput();
    textFromKeys_ = true;
  } else {
    SDL_StartTextInput();
  }
}

}  // namespace toneria
