#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/x11_dpi.h"

namespace toneria {
namespace {

int scaleFromDpi() {
  float dpi = 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "x11") dpi = x11DisplayDpi();
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (dpi <= 0 && SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0) dpi = hdpi;
  if (dpi <= 0) return 1;
  // 96 dpi is the density the layout was drawn for.
  return std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 1, 4);
}

std::string noDisplayMessage() {
  std::string m = "toneria-anchor: cannot open a window (";
  m += SDL_GetError();
  m += ")";
  if (const char* display = std::getenv("DISPLAY")) {
    m += "\nDISPLAY is set to \"";
    m += display;
    m += "\" but no X server answers there: start the desktop session or correct DISPLAY.";
  } else if (std::getenv("WAYLAND_DISPLAY")) {
    m += "\nWAYLAND_DISPLAY is set but the compositor does not answer; or set DISPLAY for XWayland.";
  }
  return m;
}

// Half-width katakana typed with the input method off arrive as UTF-8; the program's key codes are
// their single CP932 bytes.
int typedCodeOf(const char* text, std::size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  if ((b & 0xF0) == 0xE0 && text[i + 1] && text[i + 2]) {
    char32_t cp =
        (char32_t(b & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) | char32_t(text[i + 2] & 0x3F);
    i += 3;
    if (cp >= 0xFF61 && cp <= 0xFF9F) return static_cast<int>(cp - 0xFF61 + 0xA1);
    return -1;
  }
  ++i;
  while ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return -1;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const SdlWindowOptions& options) {
  // Without a desktop to show the window on, SDL would fall back to drivers that draw nowhere
  // visible (or hang waiting for a console), so refuse early and say what to set.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    throw StartupError(
        "toneria-anchor: no display: run the calculator inside a desktop session, or set DISPLAY (for "
        "example DISPLAY=:0), or start a virtual one with xvfb-run (Debian package xvfb).");
  }
  // A desktop window or nothing: SDL's console and off-screen drivers would run the calculator
  // where nobody can see it.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw StartupError(noDisplayMessage());
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->scale_ = options.scale > 0 ? options.scale : scaleFromDpi();
  // The desktop window this calculator was made for is 1016 x 700 outside; its client area holds the
  // 1000 x 680 surface. Asking for the client size keeps the surface whole whatever the decorations.
  const int cw = kSurfaceWidth * w->scale_;
  const int ch = kSurfaceHeight * w->scale_;
  w->window_ = SDL_CreateWindow(options.captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                cw, ch, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!w->window_) throw StartupError(noDisplayMessage());
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    throw StartupError(std::string("toneria-anchor: no usable renderer (") + SDL_GetError() +
                       "); install the SDL2 library (Debian package libsdl2-2.0-0) and a working X server.");
  }
  w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kSurfaceWidth, kSurfaceHeight);
  if (!w->texture_)
    throw StartupError(std::string("toneria-anchor: cannot create the surface texture: ") + SDL_GetError());
  std::vector<std::uint32_t> white(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, 0xFFFFFF);
  SDL_UpdateTexture(w->texture_, nullptr, white.data(), kSurfaceWidth * 4);
  SDL_ShowWindow(w->window_);
  w->repaint();
  w->pending_.reserve(256);
  return w;
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::repaint() {
  // The back buffer is undefined after a present, so every frame is the whole texture again; only
  // the margins beside and below the surface need painting white, which is cheaper than a clear.
  const int w = kSurfaceWidth * scale_, h = kSurfaceHeight * scale_;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  if (outW > w) {
    SDL_Rect right{w, 0, outW - w, outH};
    SDL_RenderFillRect(renderer_, &right);
  }
  if (outH > h) {
    SDL_Rect below{0, h, std::min(w, outW), outH - h};
    SDL_RenderFillRect(renderer_, &below);
  }
  SDL_Rect dst{0, 0, w, h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::present(const std::uint32_t* pixels) {
  SDL_UpdateTexture(texture_, nullptr, pixels, kSurfaceWidth * 4);
  repaint();
}

void SdlWindow::translate(const SDL_Event& e) {
  auto push = [&](Event ev) { pending_.push_back(ev); };
  switch (e.type) {
    case SDL_QUIT:
      push({EventType::Close});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) push({EventType::Close});
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN) {
        repaint();
      }
      break;
    case SDL_MOUSEMOTION:
      push({EventType::MouseMove, e.motion.x / scale_, e.motion.y / scale_});
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        push({EventType::ButtonDown, e.button.x / scale_, e.button.y / scale_, e.button.clicks});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        push({EventType::ButtonUp, e.button.x / scale_, e.button.y / scale_});
      break;
    case SDL_KEYDOWN: {
      KeyMapping m = mapSdlKeyDown(e.key.keysym.sym, e.key.keysym.mod);
      if (m.kind == KeyMapping::Kind::Code) push({EventType::Key, 0, 0, 1, m.value});
      if (m.kind == KeyMapping::Kind::Function) push({EventType::FunctionKey, 0, 0, 1, m.value});
      if (m.kind == KeyMapping::Kind::CtrlC) push({EventType::CtrlC});
      break;
    }
    case SDL_TEXTINPUT: {
      const unsigned mods = modifiersFromSdl(static_cast<std::uint16_t>(SDL_GetModState()));
      for (std::size_t i = 0; e.text.text[i];) {
        int c = typedCodeOf(e.text.text, i);
        if (c < 0) continue;
        KeyMapping m = mapTypedCode(c, mods);
        if (m.kind == KeyMapping::Kind::Code) push({EventType::Key, 0, 0, 1, m.value});
      }
      break;
    }
    default:
      break;
  }
}

std::size_t SdlWindow::takeEvents(Event* out, std::size_t max) {
  SDL_Event e;
  while (pending_.size() < max && SDL_PollEvent(&e)) translate(e);
  std::size_t n = std::min(max, pending_.size());
  std::copy_n(pending_.begin(), n, out);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void SdlWindow::waitForEvent() {
  if (!pending_.empty()) return;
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
  // Text events are what carry typed characters, so they stay on; switching the input method off
  // means no composition, and characters arrive as they are typed.
  // FIXME: SDL 2 has no per-window switch for an X11 input method (IBus, fcitx): with one running in
  // Japanese mode, a typed letter starts a composition instead of arriving as its code.
  SDL_StartTextInput();
  if (!enabled) {
    SDL_ClearComposition();
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "0");
  }
}

}  // namespace toneria
