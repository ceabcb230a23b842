/*
 * Wraps one XImage around either a System V shared segment or ordinary heap memory and sends boxes
 * of it to the window. The choice is made once in create, and the attached flag then steers each
 * put and the teardown. In shared mode a put marks the memory as being read, and the pixels may be
 * written again only after waitUntilRead, or after noteRead when the event loop met the completion
 * first. Over the connection that mark is never set, so waiting returns at once.
 */
#include "platform/x11/x11_shm_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <string_view>

namespace toneria {

// The image keeps a pointer to shm, so this struct must not move in memory while the image lives;
// holding it by unique_ptr ensures that.
struct X11ShmImage::Parts {
  Display* dpy = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  // True only once the server has accepted the segment.
  bool attached = false;
};

namespace {

bool attachFailed = false;
int noteAttachFailure(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

// The server can map the program's memory only when both run on the same machine.
bool localDisplay(Display* dpy) {
  // ":0" and "unix:0" count as local; "localhost:10.0", the form a forwarded ssh display takes,
  // does not.
  const std::string_view name = DisplayString(dpy);
  return name.starts_with(':') || name.starts_with("unix:") || name.starts_with('/');
}

// On failure nothing stays mapped and image->data is null, so the caller can destroy the image and
// fall back to heap memory. At 1000 x 680 the segment takes 2,720,000 bytes.
bool attachShared(Display* dpy, XImage* image, XShmSegmentInfo& shm, int width, int height) {
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(width) * height * 4, IPC_CREAT | 0600);
  if (shm.shmid < 0) return false;
  void* memory = shmat(shm.shmid, nullptr, 0);
  // Marked for removal at once: the system frees it when the program and the server have let go,
  // however the program ends.
  shmctl(shm.shmid, IPC_RMID, nullptr);
  // shmat reports failure as -1, not as null.
  if (memory == reinterpret_cast<void*>(-1)) return false;
  shm.shmaddr = image->data = static_cast<char*>(memory);
  shm.readOnly = True;
  attachFailed = false;
  XSync(dpy, False);
  auto* previous = XSetErrorHandler(noteAttachFailure);
  XShmAttach(dpy, &shm);
  // The attach request has no reply. This round trip brings a refusal in while the temporary
  // handler is in place; later it would reach the handler that ends the program.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (attachFailed) {
    shmdt(memory);
    // The mapping is gone, so the image must not keep its address.
    image->data = nullptr;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<X11ShmImage> X11ShmImage::create(Display* dpy, unsigned long window, int width, int height) {
  const int screen = DefaultScreen(dpy);
  Visual* visual = DefaultVisual(dpy, screen);
  const unsigned depth = static_cast<unsigned>(DefaultDepth(dpy, screen));
  // Pixels are handed out as 0x00RRGGBB words, so a visual with other masks would show wrong
  // colours.
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;

  auto parts = std::make_unique<Parts>();
  parts->dpy = dpy;
  parts->window = window;
  const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  if (localDisplay(dpy) && XShmQueryExtension(dpy)) {
    parts->image = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &parts->shm, w, h);
    // Callers take the width as the row stride, so rows with padding or pixels of another size
    // cannot be used.
    if (parts->image && (parts->image->bits_per_pixel != 32 || parts->image->bytes_per_line != width * 4)) {
      XDestroyImage(parts->image);
      return nullptr;
    }
    if (parts->image && attachShared(dpy, parts->image, parts->shm, width, height)) {
      parts->attached = true;
    } else if (parts->image) {
      XDestroyImage(parts->image);
      parts->image = nullptr;
    }
  }
  if (!parts->image) {
    // Over the connection: the pixels travel with each put.
    char* memory = static_cast<char*>(std::calloc(static_cast<std::size_t>(width) * height, 4));
    if (!memory) return nullptr;
    parts->image = XCreateImage(dpy, visual, depth, ZPixmap, 0, memory, w, h, 32, width * 4);
    if (!parts->image) {
      std::free(memory);
      return nullptr;
    }
    if (parts->image->bits_per_pixel != 32) {
      XDestroyImage(parts->image);  // frees memory too
      return nullptr;
    }
  }
  parts->gc = XCreateGC(dpy, window, 0, nullptr);
  // Read before parts is moved into the new object, after which it is null.
  auto* pixels = reinterpret_cast<std::uint32_t*>(parts->image->data);
  std::unique_ptr<X11ShmImage> result(new X11ShmImage(std::move(parts)));
  result->pixels_ = pixels;
  result->width_ = width;
  result->height_ = height;
  return result;
}

X11ShmImage::X11ShmImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Needs the connection still open, so the owner must destroy the image before it closes the
// display.
X11ShmImage::~X11ShmImage() {
  Parts& p = *parts_;
  if (p.gc) XFreeGC(p.dpy, p.gc);
  if (p.attached) {
    XShmDetach(p.dpy, &p.shm);
    // The server must have let go of the segment before the program unmaps it and drops the image.
    XSync(p.dpy, False);
    shmdt(p.shm.shmaddr);
    p.image->data = nullptr;
  }
  XDestroyImage(p.image);
}

bool X11ShmImage::shared() const {
  return parts_->attached;
}

// In shared mode, call waitUntilRead before each put that follows another: a wait takes one
// completion from the queue, so two outstanding puts would leave a stale one behind. Requests are
// handled in order, so the completion of the last box covers the earlier ones. A count of 0 sends
// no box and expects no completion.
void X11ShmImage::put(const FrameBox* boxes, int count) {
  Parts& p = *parts_;
  for (int i = 0; i < count; ++i) {
    const FrameBox& b = boxes[i];
    const auto w = static_cast<unsigned>(b.w), h = static_cast<unsigned>(b.h);
    if (p.attached) {
      // The last box asks for word when the server has read the memory.
      XShmPutImage(p.dpy, p.window, p.gc, p.image, b.x, b.y, b.x, b.y, w, h, i == count - 1);
      reading_ = true;
    } else {
      XPutImage(p.dpy, p.window, p.gc, p.image, b.x, b.y, b.x, b.y, w, h);
    }
  }
  XFlush(p.dpy);
}

// The server assigns extension event numbers at run time, so the type is the extension's base plus
// an offset.
int X11ShmImage::completionEvent() const {
  return parts_->attached ? XShmGetEventBase(parts_->dpy) + ShmCompletion : -1;
}

namespace {

Bool isCompletion(Display*, XEvent* e, XPointer type) {
  return e->type == *reinterpret_cast<int*>(type);
}

}  // namespace

// The early return matters: if the event loop has already taken the completion and called
// noteRead, XIfEvent would block waiting for an event that is not coming.
void X11ShmImage::waitUntilRead() {
  if (!reading_) return;
  int type = completionEvent();
  XEvent e;
  // Takes the completion out of the queue and leaves every other event where it was.
  XIfEvent(parts_->dpy, &e, isCompletion, reinterpret_cast<XPointer>(&type));
  reading_ = false;
}

}  // namespace toneria
