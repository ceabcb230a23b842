// What a user feels of a desktop window, measured from outside through the X server, for the
// calculator and for bare window programs side by side: exec to the first main-screen frame, a click
// (XTEST) to the changed pixels (polled with XShm), and resident memory after start-up.
// Usage: toneria-window-bench [--scale S] [--starts N] [--clicks N] APP BARE_SDL BARE_XSHM
// The bare programs get the scale as their argument; the calculator finds it from the display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/checked_number.h"

extern char** environ;

namespace {

// The bare programs take at most the same scale.
constexpr int kMaxScale = 8;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

bool gXError = false;
int onXError(Display*, XErrorEvent*) {
  gXError = true;  // a window not yet mapped, or gone: the caller tries again
  return 0;
}

struct Rect {
  int x, y, w, h;
};

// Surface coordinates; all three programs draw the same geometry.
constexpr Rect kReadyProbe{780, 130, 30, 60};   // red on the first main screen
constexpr Rect kClickProbe{700, 120, 300, 80};  // the strength values, which every material changes
constexpr int kClickA[2] = {580, 480};          // M20
constexpr int kClickB[2] = {580, 440};          // M16, the first screen's material

class Probe {
 public:
  Probe(Display* dpy, Rect r, int scale) : dpy_(dpy), r_{r.x * scale, r.y * scale, r.w * scale, r.h * scale} {
    const int screen = DefaultScreen(dpy);
    image_ =
        XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                        ZPixmap, nullptr, &shm_, static_cast<unsigned>(r_.w), static_cast<unsigned>(r_.h));
    shm_.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * r_.h, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(dpy, &shm_);
    XSync(dpy, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~Probe() {
    XShmDetach(dpy_, &shm_);
    XSync(dpy_, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  // Reads the region from the window; false while the window cannot be read.
  bool read(Window w) {
    gXError = false;
    Bool ok = XShmGetImage(dpy_, w, image_, r_.x, r_.y, AllPlanes);
    return ok && !gXError;
  }
  std::uint32_t at(int x, int y) const {
    auto* row =
        reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<long>(y) * image_->bytes_per_line);
    return row[x] & 0xFFFFFF;
  }
  bool contains(std::uint32_t rgb) const {
    for (int y = 0; y < r_.h; ++y)
      for (int x = 0; x < r_.w; ++x)
        if (at(x, y) == rgb) return true;
    return false;
  }
  bool allOf(std::uint32_t rgb) const {
    for (int y = 0; y < r_.h; ++y)
      for (int x = 0; x < r_.w; ++x)
        if (at(x, y) != rgb) return false;
    return true;
  }
  std::vector<std::uint32_t> copy() const {
    std::vector<std::uint32_t> v;
    v.reserve(static_cast<std::size_t>(r_.w) * r_.h);
    for (int y = 0; y < r_.h; ++y)
      for (int x = 0; x < r_.w; ++x) v.push_back(at(x, y));
    return v;
  }
  bool differsFrom(const std::vector<std::uint32_t>& v) const {
    std::size_t i = 0;
    for (int y = 0; y < r_.h; ++y)
      for (int x = 0; x < r_.w; ++x)
        if (at(x, y) != v[i++]) return true;
    return false;
  }

 private:
  Display* dpy_;
  Rect r_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

std::optional<long> cardinal(Display* dpy, Window w, Atom prop) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  gXError = false;
  if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) !=
          Success ||
      gXError || !data || n == 0) {
    if (data) XFree(data);
    return std::nullopt;
  }
  long v = *reinterpret_cast<long*>(data);
  XFree(data);
  return v;
}

// The top-level client window of a process, as the window manager lists it once it is mapped.
Window findWindow(Display* dpy, pid_t pid) {
  const Atom clients = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
  const Atom wmPid = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), clients, 0, 1024, False, XA_WINDOW, &type, &format, &n,
                         &after, &data) != Success ||
      !data)
    return 0;
  Window found = 0;
  auto* list = reinterpret_cast<Window*>(data);
  for (unsigned long i = 0; i < n && !found; ++i) {
    if (cardinal(dpy, list[i], wmPid) == pid) found = list[i];
  }
  XFree(data);
  return found;
}

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Memory {
  double rssMb = 0;
  int threads = 0;
};

Memory memoryOf(pid_t pid) {
  Memory m;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) m.rssMb = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("Threads:", 0) == 0) m.threads = std::atoi(line.c_str() + 8);
  }
  return m;
}

struct Started {
  pid_t pid = -1;
  Window window = 0;
  double ms = 0;
  bool whiteFirst = false;  // a blank frame was on the window before the first main screen
};

Started start(Display* dpy, const std::vector<std::string>& args, int scale) {
  Probe ready(dpy, kReadyProbe, scale);
  Started s;
  const auto t0 = Clock::now();
  s.pid = spawn(args);
  if (s.pid < 0) return s;
  while (msSince(t0) < 10000) {
    if (!s.window) {
      s.window = findWindow(dpy, s.pid);
      if (!s.window) {
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
    }
    if (ready.read(s.window)) {
      if (ready.contains(0xFF0000)) {
        s.ms = msSince(t0);
        return s;
      }
      if (ready.allOf(0xFFFFFF)) s.whiteFirst = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop(s.pid);
  s.pid = -1;
  return s;
}

// Click (XTEST) to the first changed pixel of the probe region; negative when nothing changed.
double clickToPixels(Display* dpy, Window w, Probe& probe, const int at[2], int scale) {
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), at[0] * scale, at[1] * scale, &rx, &ry, &child);
  if (!probe.read(w)) return -1;
  const std::vector<std::uint32_t> before = probe.copy();
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  const auto t0 = Clock::now();
  while (msSince(t0) < 2000) {
    if (probe.read(w) && probe.differsFrom(before)) return msSince(t0);
  }
  return -1;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

struct Result {
  std::string name;
  double startMedian = 0;
  double clickMedian = 0, clickP90 = 0;
  int clicksLost = 0;
  Memory memory;
  int whiteFirst = 0;
  bool ok = false;
};

Result measure(Display* dpy, const std::string& name, const std::vector<std::string>& args, int scale,
               int starts, int clicks) {
  Result r;
  r.name = name;
  std::vector<double> startMs;
  for (int i = 0; i < starts; ++i) {
    Started s = start(dpy, args, scale);
    if (s.pid < 0) {
      std::fprintf(stderr, "%s: no main-screen frame within 10 s\n", name.c_str());
      return r;
    }
    startMs.push_back(s.ms);
    r.whiteFirst += s.whiteFirst;
    if (i == 0) {
      // Settled: what the program holds while it waits for the user.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      r.memory = memoryOf(s.pid);
      Probe probe(dpy, kClickProbe, scale);
      std::vector<double> clickMs;
      for (int c = 0; c < clicks; ++c) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        double ms = clickToPixels(dpy, s.window, probe, c % 2 == 0 ? kClickA : kClickB, scale);
        if (ms < 0)
          ++r.clicksLost;
        else
          clickMs.push_back(ms);
      }
      r.clickMedian = percentile(clickMs, 0.5);
      r.clickP90 = percentile(clickMs, 0.9);
    }
    stop(s.pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  r.startMedian = percentile(startMs, 0.5);
  r.ok = true;
  return r;
}

void verdict(const char* what, double value, double floor, double limit) {
  const double ratio = floor > 0 ? value / floor : 0;
  std::printf("  %-38s %6.2f x  (target <= %.1f x)  %s\n", what, ratio, limit,
              ratio <= limit ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 1, starts = 10, clicks = 40;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](int high) {
      return toneria::numberOption("toneria-window-bench", a.c_str(), i + 1 < argc ? argv[++i] : nullptr, 1,
                                   high);
    };
    if (a == "--scale")
      scale = number(kMaxScale);
    else if (a == "--starts")
      starts = number(10'000);
    else if (a == "--clicks")
      clicks = number(100'000);
    else
      programs.push_back(a);
  }
  if (programs.size() != 3 || scale < 1 || starts < 1 || clicks < 1) {
    std::fprintf(
        stderr, "usage: toneria-window-bench [--scale S] [--starts N] [--clicks N] APP BARE_SDL BARE_XSHM\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  int ev, err, major, minor;
  if (!dpy || !XShmQueryExtension(dpy) || !XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
    std::fprintf(stderr, "toneria-window-bench: needs an X display with the MIT-SHM and XTEST extensions\n");
    return 2;
  }
  XSetErrorHandler(onXError);
  const std::string s = std::to_string(scale);
  std::vector<Result> results{
      measure(dpy, "toneria-anchor", {programs[0]}, scale, starts, clicks),
      measure(dpy, "bare SDL window surface", {programs[1], s}, scale, starts, clicks),
      measure(dpy, "bare Xlib + XShm", {programs[2], s}, scale, starts, clicks),
  };
  std::printf("scale %d; %d start-ups and %d clicks per program; medians\n", scale, starts, clicks);
  std::printf("%-26s %12s %10s %14s %9s %8s %12s\n", "program", "click ms", "click p90", "start-up ms",
              "RSS MB", "threads", "blank first");
  for (const Result& r : results) {
    if (!r.ok) {
      std::printf("%-26s failed\n", r.name.c_str());
      continue;
    }
    std::printf("%-26s %12.2f %10.2f %14.1f %9.1f %8d %9d/%d", r.name.c_str(), r.clickMedian, r.clickP90,
                r.startMedian, r.memory.rssMb, r.memory.threads, r.whiteFirst, starts);
    if (r.clicksLost) std::printf("  %d clicks showed nothing", r.clicksLost);
    std::printf("\n");
  }
  const Result &app = results[0], &sdl = results[1], &xshm = results[2];
  if (!app.ok || !sdl.ok || !xshm.ok) return 1;
  verdict("click to pixels / bare XShm", app.clickMedian, xshm.clickMedian, 1.5);
  verdict("exec to first main screen / bare SDL", app.startMedian, sdl.startMedian, 1.5);
  verdict("resident memory / bare SDL", app.memory.rssMb, sdl.memory.rssMb, 2.0);
  return 0;
}
