// What the window shows, as an X shared-memory image at the window's scale: the program writes the
// pixels that changed into memory that the X server reads itself, and puts only those boxes. Where
// that cannot be (a remote display, no MIT-SHM), the same image lives in the program's memory and
// goes to the server over the connection (XPutImage). Pixels must be 0x00RRGGBB in 32 bits, which
// every TrueColor visual of depth 24 has; without such a visual there is no image.
#pragma once
#include <cstdint>
#include <memory>

struct _XDisplay;

#include "platform/frame_update.h"

namespace toneria {

class X11ShmImage {
 public:
  // Null when the visual has no 32-bit 0x00RRGGBB pixels or the memory cannot be had.
  static std::unique_ptr<X11ShmImage> create(_XDisplay* display, unsigned long window, int width, int height);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  std::uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool shared() const;
  // Puts the boxes (image and window pixels alike) into the window without waiting for the server.
  void put(const FrameBox* boxes, int count);
  // Returns once the server has read the memory of the last put, so that it may be written again.
  void waitUntilRead();
  // The event type of the server's word that it has read a put (-1 over the connection); the window
  // passes it to noteRead when its intake meets it first.
  int completionEvent() const;
  void noteRead() { reading_ = false; }

 private:
  struct Parts;
  explicit X11ShmImage(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool reading_ = false;
};

}  // namespace toneria
