// The comparison floors for X11: a plain Xlib window that shows a shared-memory image and answers a
// click with a new frame. Nothing between the program and the X server but Xlib and the MIT-SHM
// extension.
// - "box" fills and puts one compact box of about the number of pixels a click on a material changes:
//   the least a program does for that many pixels, the floor for start-up and memory.
// - "whole" refills and puts the whole frame.
// - "damage FRAMES_FILE" goes between the calculator's own two screens (toneria-bench-frames makes
//   the file): each click writes only the pixels that differ, spread over the screen as they are, and
//   puts the boxes the calculator's present puts for that change. The same damage as the calculator,
//   with nothing else done per click: the floor for a click.
// Usage: toneria-bare-xshm [SCALE] [box|whole|damage FRAMES_FILE]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/checked_number.h"
#include "same_damage.h"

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

// The two screens and, worked out before the first click, what a click between them writes and puts.
struct Damage {
  toneria::bench::SameDamage change;
  int showing = 0;
};

void putWhole(const Frame& f) {
  put(f, 0, 0, f.image->width, f.image->height);
}

// The other screen's differing pixels into the image, each as a scale x scale block, then its boxes.
void click(const Frame& f, Damage& d) {
  d.showing ^= 1;
  const std::uint32_t* values = d.change.valuesIn[static_cast<std::size_t>(d.showing)].data();
  const int s = f.scale;
  for (const toneria::bench::Run& r : d.change.runs) {
    const std::uint32_t* src = values;
    values += r.x1 - r.x0 + 1;
    for (int by = 0; by < s; ++by) {
      auto* row = reinterpret_cast<std::uint32_t*>(f.image->data +
                                                   static_cast<long>(r.y * s + by) * f.image->bytes_per_line);
      for (int x = r.x0; x <= r.x1; ++x)
        for (int bx = 0; bx < s; ++bx) row[x * s + bx] = src[x - r.x0];
    }
  }
  const toneria::FrameChanges& boxes = d.change.boxesTo[static_cast<std::size_t>(d.showing)];
  for (int i = 0; i < boxes.count; ++i) {
    const toneria::FrameBox& b = boxes.boxes[static_cast<std::size_t>(i)];
    XShmPutImage(f.dpy, f.window, f.gc, f.image, b.x, b.y, b.x, b.y, static_cast<unsigned>(b.w),
                 static_cast<unsigned>(b.h), False);
  }
  XSync(f.dpy, False);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-xshm", "the scale", argv[1], 1, 8) : 1;
  const bool whole = argc > 2 && std::strcmp(argv[2], "whole") == 0;
  const bool damaged = argc > 2 && std::strcmp(argv[2], "damage") == 0;
  Damage damage;
  toneria::bench::Frames frames;
  if (damaged) {
    // The boxes come from the calculator's present, which scales up to 4.
    if (scale > 4 || argc < 4 || !toneria::bench::readFrames(argv[3], frames)) {
      std::fprintf(stderr, "toneria-bare-xshm: damage needs a scale of 1 to 4 and a frames file\n");
      return 2;
    }
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) return 1;
  const int screen = DefaultScreen(dpy);
  const unsigned w = 1000u * static_cast<unsigned>(scale), h = 680u * static_cast<unsigned>(scale);
  Window window =
      XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, WhitePixel(dpy, screen));
  XStoreName(dpy, window,
             damaged ? "bare XShm, same damage"
             : whole ? "bare XShm, whole frame"
                     : "bare XShm, changed box");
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
  if (damaged) {
    const toneria::FrameBuffer buffer{reinterpret_cast<std::uint32_t*>(image->data),
                                      image->bytes_per_line / 4, image->width, image->height};
    toneria::updateFrame(frames[0].data(), buffer, scale, nullptr);
    damage.change = toneria::bench::sameDamage(frames, buffer, scale);
    frames = {};  // the runs' values are all a click needs
  }

  XMapWindow(dpy, window);
  std::uint32_t box = 0x3F3F3F;
  bool shown = false;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == close) break;
    if (e.type == MapNotify || (e.type == Expose && e.xexpose.count == 0)) {
      if (e.type == MapNotify || shown) {
        if (damaged)
          putWhole(f);
        else
          drawFrame(f, box);
      }
      shown = true;
    }
    if (e.type == ButtonPress) {
      box ^= 0xC0C0C0;
      if (damaged)
        click(f, damage);
      else if (whole)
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
