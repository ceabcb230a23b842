// The comparison floor for X11: a plain Xlib window that shows a shared-memory image and answers a
// click by filling the image and putting it again. Nothing between the program and the X server but
// Xlib and the MIT-SHM extension. Usage: toneria-bare-xshm [SCALE]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "common/checked_number.h"

namespace {

struct Frame {
  Display* dpy;
  Window window;
  GC gc;
  XImage* image;
  int scale;
};

// The same picture as the bare SDL program: the surface, and a red mark where the calculator's first
// main screen shows its red bond value.
void drawFrame(const Frame& f, std::uint32_t background) {
  const int w = f.image->width, h = f.image->height;
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(f.image->data + static_cast<long>(y) * f.image->bytes_per_line);
    for (int x = 0; x < w; ++x) row[x] = background;
  }
  for (int y = 140 * f.scale; y < 180 * f.scale; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(f.image->data + static_cast<long>(y) * f.image->bytes_per_line);
    for (int x = 785 * f.scale; x < 805 * f.scale; ++x) row[x] = 0xFF0000;
  }
  XShmPutImage(f.dpy, f.window, f.gc, f.image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
               False);
  XSync(f.dpy, False);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-xshm", "the scale", argv[1], 1, 8) : 1;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) return 1;
  const int screen = DefaultScreen(dpy);
  const unsigned w = 1000u * static_cast<unsigned>(scale), h = 680u * static_cast<unsigned>(scale);
  Window window =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, WhitePixel(dpy, screen));
  XStoreName(dpy, window, "bare XShm");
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
  std::uint32_t background = 0xFFFFFF;
  bool shown = false;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == close) break;
    if (e.type == MapNotify || (e.type == Expose && e.xexpose.count == 0)) {
      if (e.type == MapNotify || shown) drawFrame(f, background);
      shown = true;
    }
    if (e.type == ButtonPress) {
      background ^= 0x3F3F3F;
      drawFrame(f, background);
    }
  }
  XShmDetach(dpy, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(dpy);
  return 0;
}
