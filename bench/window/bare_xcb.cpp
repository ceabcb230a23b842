// The comparison floor for xcb: the bare XShm program's picture and clicks through xcb and its SHM
// extension instead of Xlib, putting only the box that changed.
// Usage: toneria-bare-xcb [SCALE]
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/checked_number.h"

namespace {

// The program paints into a shared-memory segment that the X server also has attached, so a put
// sends only a request and no pixels. main creates the window and the segment, then loops over
// events: mapping and exposure repaint the whole picture through drawFrame, and a button press
// flips the box colour and goes through drawBox. Both fill the pixels first and then call put,
// which waits for the server before the memory may be written again.
struct Frame {
  xcb_connection_t* c;
  xcb_window_t window;
  xcb_gcontext_t gc;
  xcb_shm_seg_t seg;
  std::uint32_t* pixels;
  int width, height, scale;
};

// Does no clipping: the rectangle must lie inside the frame, since the index runs straight into
// the segment.
void fill(const Frame& f, int x0, int y0, int w, int h, std::uint32_t rgb) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) f.pixels[static_cast<long>(y) * f.width + x] = rgb;
}

void put(const Frame& f, int x, int y, int w, int h) {
  // The protocol carries 16-bit sizes and positions. The largest scale, 8, gives 8000 by 5440,
  // which fits both types.
  const auto u = [](int v) { return static_cast<std::uint16_t>(v); };
  const auto s = [](int v) { return static_cast<std::int16_t>(v); };
  xcb_shm_put_image(f.c, f.window, f.gc, u(f.width), u(f.height), u(x), u(y), u(w), u(h), s(x), s(y), 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, f.seg, 0);
  // Asking for the input focus is only a round trip: its reply comes after the put was handled, so
  // the next fill cannot change pixels the server is still reading.
  free(xcb_get_input_focus_reply(f.c, xcb_get_input_focus(f.c), nullptr));  // the server has read it
}

void drawFrame(const Frame& f, std::uint32_t box) {
  const int s = f.scale;
  fill(f, 0, 0, f.width, f.height, 0xFFFFFF);
  fill(f, 785 * s, 140 * s, 20 * s, 40 * s, 0xFF0000);
  fill(f, 820 * s, 130 * s, 150 * s, 60 * s, box);
  put(f, 0, 0, f.width, f.height);
}

void drawBox(const Frame& f, std::uint32_t box) {
  const int s = f.scale;
  fill(f, 820 * s, 130 * s, 150 * s, 60 * s, box);
  put(f, 820 * s, 130 * s, 150 * s, 60 * s);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  // A failed request gives no reply and yields atom 0, which stands for no atom; free accepts the
  // null pointer.
  const xcb_atom_t a = r ? r->atom : 0;
  free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-xcb", "the scale", argv[1], 1, 8) : 1;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  Frame f{c,       xcb_generate_id(c), xcb_generate_id(c), xcb_generate_id(c),
          nullptr, 1000 * scale,       680 * scale,        scale};
  // The values must follow the order of the mask bits, back pixel before event mask, whatever the
  // order in the call.
  const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                                           XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, f.window, screen->root, 0, 0,
                    static_cast<std::uint16_t>(f.width), static_cast<std::uint16_t>(f.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, f.window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
  const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), close = atom(c, "WM_DELETE_WINDOW");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, f.window, protocols, XCB_ATOM_ATOM, 32, 1, &close);
  xcb_create_gc(c, f.gc, f.window, 0, nullptr);

  const int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(f.width) * f.height * 4, IPC_CREAT | 0600);
  f.pixels = static_cast<std::uint32_t*>(shmat(id, nullptr, 0));
  xcb_shm_attach(c, f.seg, static_cast<std::uint32_t>(id), 0);
  // Waits until the server has handled the attach; only then is the segment marked for removal,
  // and it disappears when both sides have let go.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  shmctl(id, IPC_RMID, nullptr);

  xcb_map_window(c, f.window);
  xcb_flush(c);
  std::uint32_t box = 0x3F3F3F;
  bool shown = false;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    // Drops the top bit, which marks events sent by another client, as a window manager's close
    // message is.
    const int type = e->response_type & 0x7F;
    bool quit = false;
    if (type == XCB_CLIENT_MESSAGE) {
      quit = reinterpret_cast<xcb_client_message_event_t*>(e)->data.data32[0] == close;
    } else if (type == XCB_MAP_NOTIFY ||
               (type == XCB_EXPOSE && reinterpret_cast<xcb_expose_event_t*>(e)->count == 0)) {
      // An exposure that arrives before the map event is not drawn, because the map event draws
      // the frame anyway.
      if (type == XCB_MAP_NOTIFY || shown) drawFrame(f, box);
      shown = true;
    } else if (type == XCB_BUTTON_PRESS) {
      // Switches between 0x3F3F3F and 0xFFFFFF, so each press changes the box.
      box ^= 0xC0C0C0;
      drawBox(f, box);
    }
    // The event belongs to the caller, so it is freed before the loop is left.
    free(e);
    if (quit) break;
  }
  xcb_disconnect(c);
  return 0;
}
