// The surface's pixels as an X shared-memory image: the program draws into memory that the X server
// reads itself, so a present at scale 1 copies nothing in the program, as a bare XShm program does.
// Where that cannot be (a remote display, no MIT-SHM, pixels that are not 0x00RRGGBB in 32 bits),
// there is no image and the window copies into SDL's window surface instead.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/frame_update.h"
#include "platform/sdl/x11_desktop.h"

namespace toneria {

class X11ShmImage {
 public:
  static std::unique_ptr<X11ShmImage> create(const X11Window& window, int width, int height);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  std::uint32_t* pixels() const { return pixels_; }
  // Puts the boxes (image and window pixels alike) into the window and returns once the server has
  // read them, so that drawing may go on.
  void put(const FrameBox* boxes, int count);

 private:
  struct Parts;
  explicit X11ShmImage(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
  std::uint32_t* pixels_ = nullptr;
};

}  // namespace toneria
