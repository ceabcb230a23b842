/*
 * Shares one System V memory segment between the program and the X server. create() checks the
 * display and its visual, then makes the image header, the segment and the server's attachment,
 * giving null when one of these fails. The object owns them until its destructor but only borrows
 * the display connection, which must outlive it.
 */
#include "platform/sdl/x11_shm_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <string_view>

namespace toneria {

struct X11ShmImage::Parts {
  Display* dpy = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;
};

namespace {

// At file level because Xlib hands an error handler no pointer of the caller's.
bool attachFailed = false;
int noteAttachFailure(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

// The server can map the program's memory only when both run on the same machine.
bool localDisplay(Display* dpy) {
  const std::string_view name = DisplayString(dpy);
  return name.starts_with(':') || name.starts_with("unix:") || name.starts_with('/');
}

}  // namespace

std::unique_ptr<X11ShmImage> X11ShmImage::create(const X11Window& w, int width, int height) {
  Display* dpy = w.display;
  if (!dpy || !localDisplay(dpy) || !XShmQueryExtension(dpy)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, w.window, &attributes)) return nullptr;
  const Visual* v = attributes.visual;
  if (v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) return nullptr;

  auto parts = std::make_unique<Parts>();
  parts->dpy = dpy;
  parts->window = w.window;
  parts->image =
      XShmCreateImage(dpy, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                      &parts->shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!parts->image) return nullptr;
  XImage* image = parts->image;
  // XDestroyImage would free() the pixel data, but this memory belongs to the segment, so the
  // pointer is cleared first.
  auto fail = [&] {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  };
  // The segment's size counts on rows without padding: a width of 640 must give 2560 bytes a line.
  if (image->bits_per_pixel != 32 || image->bytes_per_line != width * 4) return fail();
  parts->shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(width) * height * 4, IPC_CREAT | 0600);
  if (parts->shm.shmid < 0) return fail();
  void* memory = shmat(parts->shm.shmid, nullptr, 0);
  // Marked for removal at once: the system frees it when the program and the server have let go,
  // however the program ends.
  shmctl(parts->shm.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return fail();
  parts->shm.shmaddr = image->data = static_cast<char*>(memory);
  parts->shm.readOnly = True;
  attachFailed = false;
  // Errors of earlier requests go to the old handler here; the second XSync brings in the attach's
  // own error while noteAttachFailure is still installed, since a refusal arrives asynchronously.
  XSync(dpy, False);
  auto* previous = XSetErrorHandler(noteAttachFailure);
  XShmAttach(dpy, &parts->shm);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (attachFailed) {
    shmdt(memory);
    return fail();
  }
  parts->attached = true;
  parts->gc = XCreateGC(dpy, w.window, 0, nullptr);
  auto* pixels = reinterpret_cast<std::uint32_t*>(memory);
  std::unique_ptr<X11ShmImage> result(new X11ShmImage(std::move(parts)));
  result->pixels_ = pixels;
  return result;
}

X11ShmImage::X11ShmImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

X11ShmImage::~X11ShmImage() {
  Parts& p = *parts_;
  if (p.attached) XShmDetach(p.dpy, &p.shm);
  if (p.gc) XFreeGC(p.dpy, p.gc);
  // Has the server handle the detach before the memory is unmapped here.
  XSync(p.dpy, False);
  shmdt(p.shm.shmaddr);
  p.image->data = nullptr;
  XDestroyImage(p.image);
}

void X11ShmImage::put(const FrameBox* boxes, int count) {
  Parts& p = *parts_;
  for (int i = 0; i < count; ++i) {
    const FrameBox& b = boxes[i];
    // False asks for no completion event: the one XSync after the loop waits for all the boxes
    // together.
    XShmPutImage(p.dpy, p.window, p.gc, p.image, b.x, b.y, b.x, b.y, static_cast<unsigned>(b.w),
                 static_cast<unsigned>(b.h), False);
  }
  XSync(p.dpy, False);
}

}  // namespace toneria
