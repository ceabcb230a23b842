// The comparison floors for X11: a plain Xlib window that shows a shared-memory image and answers a
// click with a new frame. Nothing between the program and the X server but Xlib and the MIT-SHM
// extension. "box" puts only the box that changed (what the calculator's present can at best do),
// "whole" refills and puts the whole frame.
// Usage: toneria-bare-xshm [SCALE] [box|whole]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/checked_number.h"

namespace {

struct Frame {
  Display* dpy;
  Window window;
  GC gc;
  XImage* image;
  int scale;
};

void fill(const Frame& f, int x0, int y0, int w, int h, std::uint32_t rgb) {
  for (int y = y0; y < y0 + h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(f.image->data + static_cast<long>(y) * f.image->bytes_per_line);
    for (int x = x0; x < x0 + w; ++x) row[x] = rgb;
  }
}

void put(const Frame& f, int x, int y, int w, int h) {
  XShmPutImage(f.dpy, f.window, f.gc, f.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
               False);
  XSync(f.dpy, False);
}

// The same picture as the other bare programs: the surface, a red mark where the calculator's first
// main screen shows its red bond value, and a box of about 9,000 surface pixels where it shows the
// strength values that a click on a material changes.
void drawFrame(const Frame& f, std::uint32_t box) {
  const int s = f.scale;
  fill(f, 0, 0, f.image->width, f.image->height, 0xFFFFFF);
  fill(f, 785 * s, 140 * s, 20 * s, 40 * s, 0xFF0000);
  fill(f, 820 * s, 130 * s, 150 * s, 60 * s, box);
  put(f, 0, 0, f.image->width, f.image->height);
}

void drawBox(const Frame& f, std::uint32_t box) {
  const int s = f.scale;
  fill(f, 820 * s, 130 * s, 150 * s, 60 * s, box);
  put(f, 820 * s, 130 * s, 150 * s, 60 * s);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-xshm", "the scale", argv[1], 1, 8) : 1;
  const bool whole = argc > 2 && std::strcmp(argv[2], "whole") == 0;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) return 1;
  const int screen = DefaultScreen(dpy);
  const unsigned w = 1000u * static_cast<unsigned>(scale), h = 680u * static_cast<unsigned>(scale);
  Window window =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, WhitePixel(dpy, screen));
  XStoreName(dpy, window, whole ? "bare XShm, whole frame" : "bare XShm, changed box");
  long pid = getpid();
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, window, &close, 1);
  XSelectInput(dpy, window, ExposureMask | ButtonPressMask | StructureNotifyMask);

  XShmSegmentInfo shm{};
  XImage* image =
      XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                      ZPixmap, nullptr, &shm, w, h);
  if (!image) return 1;
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);  // freed by the system when both sides have detached
  Frame f{dpy, window, XCreateGC(dpy, window, 0, nullptr), image, scale};

  XMapWindow(dpy, window);
  std::uint32_t box = 0x3F3F3F;
  bool shown = false;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == close) break;
    if (e.type == MapNotify || (e.type == Expose && e.xexpose.count == 0)) {
      if (e.type == MapNotify || shown) drawFrame(f, box);
      shown = true;
    }
    if (e.type == ButtonPress) {
      box ^= 0xC0C0C0;
      if (whole)
        drawFrame(f, box);
      else
        drawBox(f, box);
    }
  }
  XShmDetach(dpy, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(dpy);
  return 0;
}
