#include "platform/x11/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/x11/quit_signals.h"
#include "platform/x11/x11_desktop.h"
#include "screen/display_fit.h"

namespace toneria {

enum X11Window::Atoms : int {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmPing,
  kNetWmName,
  kNetWmIconName,
  kUtf8String,
  kNetWmPid,
  kNetWmState,
  kNetWmStateMaximizedVert,
  kNetWmStateMaximizedHorz,
  kNetWmWindowType,
  kNetWmWindowTypeNormal,
  kNetWorkArea,
  kNetFrameExtents,
  kAtomCount
};

namespace {

// clang-format off
const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "UTF8_STRING",
    "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WORKAREA", "_NET_FRAME_EXTENTS",
};
// clang-format on

// The events the window lives by: what to repaint, its size and mapping, the keyboard and the
// pointer, and a lost focus or pointer that ends a double-click.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | FocusChangeMask;

// How long input may wait in the connection while the program draws: far below what anybody notices,
// far above the microsecond between two intakes.
constexpr std::chrono::microseconds kLookInterval{250};

// Events a present cycle keeps without allocating; past it the rest wait in Xlib's queue.
constexpr std::size_t kPendingEvents = 256;

FrameBox unite(const FrameBox& a, const FrameBox& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::unique_ptr<X11Window> X11Window::open(const WindowOptions& options) {
  // Before the connection: a signal during start-up closes the window as soon as it has one.
  catchQuitSignals();
  std::unique_ptr<X11Window> w(new X11Window());
  w->dpy_ = connectToX();
  endOnXFailure();
  w->create(options);
  return w;
}

void X11Window::create(const WindowOptions& options) {
  Display* dpy = dpy_;
  const int screen = DefaultScreen(dpy);
  root_ = RootWindow(dpy, screen);
  std::vector<Atom> atoms(kAtomCount);
  XInternAtoms(dpy, const_cast<char**>(kAtomNames), kAtomCount, False, atoms.data());
  atoms_.assign(atoms.begin(), atoms.end());

  // 96 dpi is the density the layout was drawn for; the scale is the largest whole multiple of it
  // that the density asks for and the usable area (the desktop less its panels) still holds.
  const WorkArea area = x11WorkArea(dpy, atoms_[kNetWorkArea]);
  if (options.scale > 0) {
    scale_ = std::min(options.scale, 4);
  } else {
    const float dpi = x11Dpi(dpy);
    const int wanted = dpi > 0 ? std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 1, 4) : 1;
    scale_ = wholeScaleWithin(fitDisplay(kSurfaceWidth, kSurfaceHeight, wanted, area.width, area.height),
                              kSurfaceWidth);
  }
  width_ = kSurfaceWidth * scale_;
  height_ = kSurfaceHeight * scale_;
  left_ = area.x + std::max(0, (area.width - width_) / 2);
  top_ = area.y + std::max(0, (area.height - height_) / 2);

  // No background until the first frame is on, so the server never clears the window to a blank
  // frame before it. The pixels keep their place when the window grows.
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  window_ = XCreateWindow(dpy, root_, left_, top_, static_cast<unsigned>(width_),
                          static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask, &attributes);

  // The caption in UTF-8 for the window manager, the class the launcher entry names, and the pid
  // and host that tie the window to this process.
  const auto* caption = reinterpret_cast<const unsigned char*>(options.captionUtf8.data());
  const int captionLength = static_cast<int>(options.captionUtf8.size());
  for (Atom name : {static_cast<Atom>(XA_WM_NAME), atoms_[kNetWmName], static_cast<Atom>(XA_WM_ICON_NAME),
                    atoms_[kNetWmIconName]}) {
    XChangeProperty(dpy, window_, name, atoms_[kUtf8String], 8, PropModeReplace, caption, captionLength);
  }
  XClassHint classHint{const_cast<char*>("toneria-anchor"), const_cast<char*>("toneria-anchor")};
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMProperties(dpy, window_, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
  setSizeHints();
  const long pid = getpid();
  XChangeProperty(dpy, window_, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const Atom type = atoms_[kNetWmWindowTypeNormal];
  XChangeProperty(dpy, window_, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  Atom protocols[] = {atoms_[kWmDeleteWindow], atoms_[kNetWmPing]};
  XSetWMProtocols(dpy, window_, protocols, 2);

  image_ = X11ShmImage::create(dpy, window_, width_, height_);
  if (!image_) {
    throw StartupError(
        "toneria-anchor: the X server's default visual has no 24-bit true colour (pixels 0x00RRGGBB in 32 "
        "bits), which the calculator draws in; run it on a desktop in true colour (24 or 32 bits).");
  }
  completionEvent_ = image_->completionEvent();
  // One more for the Close of a signal, which an intake adds whatever the queue holds.
  pending_.reserve(kPendingEvents + 1);
}

X11Window::~X11Window() {
  image_.reset();
  if (dpy_) {
    if (window_) XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }
}

void X11Window::setSizeHints() {
  XSizeHints hints{};
  hints.flags = PMinSize | PPosition;
  hints.x = left_;
  hints.y = top_;
  hints.min_width = kSurfaceWidth * scale_;
  hints.min_height = kSurfaceHeight * scale_;
  XSetWMNormalHints(dpy_, window_, &hints);
}

void X11Window::fitScaleToWindow() {
  // The maximised client area is the usable area less the decorations, which nobody knows before
  // the window is on the screen.
  const int before = scale_;
  scale_ =
      wholeScaleWithin(fitDisplay(kSurfaceWidth, kSurfaceHeight, scale_, width_, height_), kSurfaceWidth);
  if (scale_ == before) return;
  setSizeHints();
  image_.reset();
  image_ = X11ShmImage::create(dpy_, window_, kSurfaceWidth * scale_, kSurfaceHeight * scale_);
  if (!image_) endWithMessage("no memory for the window's image at scale " + std::to_string(scale_) + ".");
  completionEvent_ = image_->completionEvent();
  imageStale_ = true;
  exposed_ = {0, 0, width_, height_};
}

void X11Window::present(const std::uint32_t* pixels) {
  shown_ = pixels;
  update(nullptr);
}

void X11Window::presentChanged(const std::uint32_t* pixels, const FrameDamage& changed) {
  shown_ = pixels;
  update(&changed);
}

void X11Window::show() {
  // Mapped when the program first looks for input or presents, which is once start-up has placed
  // and maximised it: the window manager frames and maximises the window while the program draws its
  // first screen. The window has no background yet, so nothing blank shows before the first frame;
  // the exposure of the new window puts it once both are done.
  visible_ = true;
  XMapWindow(dpy_, window_);
  XFlush(dpy_);
}

void X11Window::update(const FrameDamage* changed) {
  if (!visible_) show();
  image_->waitUntilRead();
  const FrameBuffer fb{image_->pixels(), image_->width(), image_->width(), image_->height()};
  FrameChanges changes;
  if (imageStale_ || !changed) {
    writeWholeImage();
    exposed_ = FrameBox{0, 0, image_->width(), image_->height()};
  } else {
    changes = syncFrame(shown_, fb, scale_, *changed, differing_, scale_ > 1 ? shownCopy_.data() : nullptr);
  }
  // Unmapped, the exposure that maps the window puts what is needed; one waiting puts it all.
  if (!mapped_) return;
  if (exposed_.w > 0 || !marginsPainted_) {
    repaint();
    return;
  }
  if (changes.count > 0) image_->put(changes.boxes.data(), changes.count);
}

void X11Window::writeWholeImage() {
  updateFrame(shown_, FrameBuffer{image_->pixels(), image_->width(), image_->width(), image_->height()},
              scale_, nullptr);
  if (scale_ > 1) {
    // What the image shows at surface size, which the next presents compare with side by side.
    shownCopy_.resize(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
    std::copy_n(shown_, shownCopy_.size(), shownCopy_.begin());
  }
  imageStale_ = false;
}

void X11Window::repaint() {
  if (!marginsPainted_ && mapped_) exposed_ = unite(exposed_, FrameBox{0, 0, width_, height_});
  if (exposed_.w <= 0 || !mapped_ || !shown_) return;
  // The part of the exposure inside the image; the server paints the margins white itself.
  const int left = std::max(0, exposed_.x), top = std::max(0, exposed_.y);
  const int right = std::min(exposed_.x + exposed_.w, image_->width());
  const int bottom = std::min(exposed_.y + exposed_.h, image_->height());
  const FrameBox clipped{left, top, right - left, bottom - top};
  exposed_ = {};
  image_->waitUntilRead();
  if (imageStale_) writeWholeImage();
  const bool whole =
      clipped.x == 0 && clipped.y == 0 && clipped.w == image_->width() && clipped.h == image_->height();
  if (whole) wholePutSerial_ = NextRequest(dpy_);
  if (clipped.w > 0 && clipped.h > 0) image_->put(&clipped, 1);
  if (!marginsPainted_) {
    // Once the first frame is on: from now on the server paints the margins itself, white.
    marginsPainted_ = true;
    XSetWindowBackground(dpy_, window_, WhitePixel(dpy_, DefaultScreen(dpy_)));
    // Width or height 0 reaches to the window's edge, whatever size the window manager gave it.
    XClearArea(dpy_, window_, image_->width(), 0, 0, 0, False);
    XClearArea(dpy_, window_, 0, image_->height(), static_cast<unsigned>(image_->width()), 0, False);
    XFlush(dpy_);
  }
}

void X11Window::translate(XEvent& e) {
  auto push = [&](Event ev) { pending_.push_back(ev); };
  if (e.type == completionEvent_) {
    image_->noteRead();
    return;
  }
  switch (e.type) {
    case Expose:
      // An exposure that the server sent before it put the whole image is repainted already.
      if (e.xexpose.serial >= wholePutSerial_ || !marginsPainted_)
        exposed_ = unite(exposed_, FrameBox{e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height});
      break;
    case ConfigureNotify:
      width_ = e.xconfigure.width;
      height_ = e.xconfigure.height;
      break;
    case MapNotify:
      mapped_ = true;
      fitScaleToWindow();
      break;
    case UnmapNotify:
      mapped_ = false;
      clicks_.forget();
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == window_)
        endWithMessage("the window was destroyed by another X client; start the calculator again.");
      break;
    case ClientMessage:
      if (e.xclient.message_type == atoms_[kWmProtocols] && e.xclient.format == 32) {
        const auto protocol = static_cast<Atom>(e.xclient.data.l[0]);
        if (protocol == atoms_[kWmDeleteWindow]) push({EventType::Close});
        if (protocol == atoms_[kNetWmPing]) {
          // Answered at once, so that the window manager never takes the window for hung.
          e.xclient.window = root_;
          XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
        }
      }
      break;
    case MotionNotify:
      push({EventType::MouseMove, e.xmotion.x / scale_, e.xmotion.y / scale_});
      break;
    case ButtonPress:
      if (e.xbutton.button == Button1) {
        push({EventType::ButtonDown, e.xbutton.x / scale_, e.xbutton.y / scale_,
              clicks_.press(e.xbutton.x, e.xbutton.y, static_cast<std::uint32_t>(e.xbutton.time))});
      } else if (e.xbutton.button < 4 || e.xbutton.button > 7) {
        clicks_.forget();  // another button; 4 to 7 are the wheel's turns, no press
      }
      break;
    case ButtonRelease:
      if (e.xbutton.button == Button1)
        push({EventType::ButtonUp, e.xbutton.x / scale_, e.xbutton.y / scale_});
      break;
    case LeaveNotify:
      if (e.xcrossing.mode == NotifyNormal) clicks_.forget();
      break;
    case FocusOut:
      if (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed) clicks_.forget();
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      numLockKnown_ = false;
      break;
    case KeyPress: {
      if (!numLockKnown_) {
        // Which modifier bit Num Lock is, by the layout: asked at the first key, not at start-up.
        numLockMask_ = XkbKeysymToModifiers(dpy_, XK_Num_Lock);
        numLockKnown_ = true;
      }
      // The keysym and its text by the layout (XKB) and the pressed modifiers; no input method, so
      // nothing composes and no key is taken for a composition.
      char text[8];
      KeySym sym = NoSymbol;
      const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
      const KeyMapping m =
          mapX11KeyPress(static_cast<std::uint32_t>(sym), modifiersFromX11State(e.xkey.state, numLockMask_),
                         std::string_view(text, static_cast<std::size_t>(std::max(n, 0))));
      if (m.kind == KeyMapping::Kind::Code) push({EventType::Key, 0, 0, 1, m.value});
      if (m.kind == KeyMapping::Kind::Function) push({EventType::FunctionKey, 0, 0, 1, m.value});
      if (m.kind == KeyMapping::Kind::CtrlC) push({EventType::CtrlC});
      break;
    }
    default:
      break;
  }
}

void X11Window::intake(bool readable) {
  if (!visible_) show();
  if (pending_.size() <= kPendingEvents && takeQuitSignal()) pending_.push_back({EventType::Close});
  // Most intakes find nothing, and a screen's drawing makes a thousand of them in a millisecond: a
  // look at Xlib's queue, and at most every kLookInterval a zero-timeout poll of the connection.
  bool waiting = XEventsQueued(dpy_, QueuedAlready) > 0;
  if (!waiting) {
    const auto now = std::chrono::steady_clock::now();
    if (readable) {
      lastLook_ = now;
      waiting = true;
    } else if (now - lastLook_ >= kLookInterval) {
      lastLook_ = now;
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      waiting = poll(&p, 1, 0) != 0;  // an error too: the read below finds out what it is
    }
  }
  if (waiting) {
    // Xlib reads the connection to its end once; reading again after each event would only find it
    // empty, a system call per event. What arrives later waits for the next look or the wait's poll.
    int queued = XEventsQueued(dpy_, QueuedAfterReading);
    XEvent e;
    while (queued > 0 && pending_.size() < kPendingEvents) {
      XNextEvent(dpy_, &e);
      translate(e);
      // A translation that asks the server something may have queued more on the way.
      if (--queued == 0) queued = XEventsQueued(dpy_, QueuedAlready);
    }
  }
  repaint();
}

std::size_t X11Window::takeEvents(Event* out, std::size_t max) {
  intake(false);
  const std::size_t n = std::min(max, pending_.size());
  std::copy_n(pending_.begin(), n, out);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void X11Window::waitForEvent() {
  while (pending_.empty()) {
    if (!clickRuleRead_ && marginsPainted_) {
      // The desktop's double-click settings cost a few round trips: asked once the first frame is
      // on the screen, while the user looks at it.
      clickRuleRead_ = true;
      clicks_ = ClickCounter(x11DoubleClickRule(dpy_));
    }
    XFlush(dpy_);
    bool readable = false;
    if (XEventsQueued(dpy_, QueuedAlready) == 0) {
      pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {quitSignalFd(), POLLIN, 0}};
      // Interrupted by a signal: its handler has noted it. An error on the connection counts as
      // readable, so that the read finds out what it is.
      if (poll(p, p[1].fd >= 0 ? 2 : 1, -1) > 0) readable = p[0].revents != 0;
    }
    intake(readable);
  }
}

void X11Window::frameExtents(int& left, int& top) {
  left = top = 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, window_, atoms_[kNetFrameExtents], 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 4) {
    const auto* v = reinterpret_cast<const long*>(data);
    left = static_cast<int>(v[0]);
    top = static_cast<int>(v[2]);
  }
  if (data) XFree(data);
}

void X11Window::outerCorner(int& left, int& top) {
  if (!visible_) {
    left = left_;
    top = top_;
    return;
  }
  int x = 0, y = 0, extentLeft = 0, extentTop = 0;
  ::Window child;
  XTranslateCoordinates(dpy_, window_, root_, 0, 0, &x, &y, &child);
  frameExtents(extentLeft, extentTop);
  left = x - extentLeft;
  top = y - extentTop;
}

int X11Window::outerLeft() {
  int left = 0, top = 0;
  outerCorner(left, top);
  return left;
}

int X11Window::outerTop() {
  int left = 0, top = 0;
  outerCorner(left, top);
  return top;
}

void X11Window::maximise() {
  const Atom vert = atoms_[kNetWmStateMaximizedVert], horz = atoms_[kNetWmStateMaximizedHorz];
  if (!visible_) {
    // Unmapped, the state is the window's own property, which the window manager reads at the map.
    const Atom state[] = {vert, horz};
    XChangeProperty(dpy_, window_, atoms_[kNetWmState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = atoms_[kNetWmState];
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // add
  e.xclient.data.l[1] = static_cast<long>(vert);
  e.xclient.data.l[2] = static_cast<long>(horz);
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  XFlush(dpy_);
}

void X11Window::moveTo(int left, int top) {
  if (!visible_) {
    left_ = left;
    top_ = top;
    setSizeHints();
    XMoveWindow(dpy_, window_, left, top);
    return;
  }
  int extentLeft = 0, extentTop = 0;
  frameExtents(extentLeft, extentTop);
  XMoveWindow(dpy_, window_, left + extentLeft, top + extentTop);
  XFlush(dpy_);
}

void X11Window::setInputMethodEnabled(bool /*enabled*/) {
  // The window opens no input method at all: typed characters come from the key events by the
  // layout, so one in Japanese mode never takes the letters for a composition.
}

}  // namespace toneria
