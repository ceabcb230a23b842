// What a user feels of a desktop window, measured from outside through the X server, for the
// calculator and for bare window programs side by side: exec to the first main-screen frame, a click
// (XTEST) to the changed pixels (polled with XShm), resident memory and connections after start-up.
// The programs take turns within each round, in an order rotated from round to round, so that a
// shared machine's drift lands on all of them alike; each ratio is taken within a round and reported
// as min / median / max over the rounds.
// Usage: toneria-window-bench [--scale S] [--rounds N] [--clicks N] APP BARE_SDL BARE_XSHM BARE_XCB FRAMES
// The bare programs get the scale as their argument; the calculator finds it from the display.
// FRAMES is the calculator's two screens (toneria-bench-frames makes it). The floors:
// - for a click, bare XShm with the same damage: it goes between those two screens, writes only the
//   pixels that differ and puts the boxes the calculator's present puts, so that it does the least
//   any program does for the same visible change;
// - for start-up and memory, bare XShm with one compact box, which draws no screen of its own. Its
//   click (one box of about as many pixels, in one place) is reported beside, without a target.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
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
#include <string_view>
#include <thread>
#include <vector>

#include "common/checked_number.h"

// Each run starts a program, waits for red pixels in its window, samples its /proc entries, then
// times a series of clicks and stops it. Probe does the looking: it copies one region of the
// window into shared memory, and start and clickToPixels poll it until the picture is as expected
// or time runs out. main files the runs by program and round, so that equal round numbers can be
// divided by each other, and turns the missed targets into the exit code. X errors from windows
// that come and go end up in the shared flag gXError, which the readers clear before they ask.
extern char** environ;

namespace {

// The bare programs take at most the same scale.
constexpr int kMaxScale = 8;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Has to be cleared before a request and read after its reply. That works because the requests
// checked this way wait for an answer, so their error has been handled by the time they return.
bool gXError = false;
int onXError(Display*, XErrorEvent*) {
  gXError = true;  // a window not yet mapped, or gone: the caller tries again
  return 0;
}

struct Rect {
  int x, y, w, h;
};

// Surface coordinates; all the programs draw the same geometry.
constexpr Rect kReadyProbe{780, 130, 30, 60};   // red on the first main screen
constexpr Rect kClickProbe{700, 120, 300, 80};  // the strength values, which every material changes
constexpr int kClickA[2] = {580, 480};          // M20
constexpr int kClickB[2] = {580, 440};          // M16, the first screen's material

// Holds one image and its segment for its whole life. It must not be copied: the image keeps a
// pointer to shm_, and a second destructor would detach the same segment again.
class Probe {
 public:
  Probe(Display* dpy, Rect r, int scale) : dpy_(dpy), r_{r.x * scale, r.y * scale, r.w * scale, r.h * scale} {
    const int screen = DefaultScreen(dpy);
    image_ =
        XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                        ZPixmap, nullptr, &shm_, static_cast<unsigned>(r_.w), static_cast<unsigned>(r_.h));
    // Sized by bytes_per_line rather than by width times four, since the rows are laid out as the
    // image says.
    shm_.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * r_.h, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(dpy, &shm_);
    // The server must have attached before the segment is marked for removal. After the mark the
    // system frees it once both sides detach, even if this program dies.
    XSync(dpy, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~Probe() {
    XShmDetach(dpy_, &shm_);
    XSync(dpy_, False);
    shmdt(shm_.shmaddr);
    // The pixels were in the segment, not on the heap, so XDestroyImage is left with nothing but
    // the image structure to release.
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  // Reads the region from the window; false while the window cannot be read.
  bool read(Window w) {
    gXError = false;
    // Fails with an X error while the window is not viewable or the region reaches off the screen,
    // so a failure is a normal answer during start-up.
    Bool ok = XShmGetImage(dpy_, w, image_, r_.x, r_.y, AllPlanes);
    return ok && !gXError;
  }
  // Coordinates count from the region's corner and are already scaled. The top byte is masked off
  // because it carries no colour and would spoil comparisons.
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
  // The vector must come from copy() on this same Probe: it is walked in the same row order
  // without a length check.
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

// Empty when the window is gone or has no such property, so a comparison with a process id is then
// simply false.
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
  // Xlib hands out 32-bit property items as longs, which are 8 bytes on 64-bit systems, hence the
  // cast to long.
  long v = *reinterpret_cast<long*>(data);
  XFree(data);
  return v;
}

// The top-level client window of a process, as the window manager lists it once it is mapped.
Window findWindow(Display* dpy, pid_t pid) {
  // The list is kept on the root window by the window manager, so a manager that publishes it must
  // be running. A result of 0 means not found yet, and start asks again.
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

// The first argument is the program's path and is not looked up in PATH. Returns -1 when the
// process could not be created; otherwise the caller has to end and reap it with stop.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // Pointers are taken only once envStrings is complete, because a vector that grows moves its
  // strings and would leave them dangling.
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keeps the program's own output out of the result table; its error output still shows.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Gives the process 300 waits of 10 ms, about 3 s, to end by itself before it is killed. Either
// way it is reaped, so no zombie stays behind.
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
  int sockets = 0;  // open sockets: X connections, and whatever else a library connects to
};

// Reads Linux's /proc; entries that cannot be opened leave the figures at zero.
Memory memoryOf(pid_t pid) {
  Memory m;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream status(proc + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives the value in kB: 51200 becomes 50.0.
    if (line.rfind("VmRSS:", 0) == 0) m.rssMb = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("Threads:", 0) == 0) m.threads = std::atoi(line.c_str() + 8);
  }
  if (DIR* fds = opendir((proc + "/fd").c_str())) {
    while (dirent* d = readdir(fds)) {
      char target[64] = "";
      const std::string path = proc + "/fd/" + d->d_name;
      const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
      // readlink adds no terminator, so the length bounds the view. The entries "." and ".." are
      // no links and drop out with -1.
      if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)).starts_with("socket:")) ++m.sockets;
    }
    closedir(fds);
  }
  return m;
}

struct Started {
  pid_t pid = -1;
  Window window = 0;
  double ms = 0;
  bool whiteFirst = false;  // a blank frame was on the window before the first main screen
};

// Polls in two stages, first for the window and then for red in the ready region. On success the
// process keeps running and the caller must stop it; after 10 s without red it is stopped here and
// pid is -1.
Started start(Display* dpy, const std::vector<std::string>& args, const std::vector<std::string>& env,
              int scale) {
  Probe ready(dpy, kReadyProbe, scale);
  Started s;
  // Taken after the Probe is set up, so that the segment's creation does not count as start-up
  // time.
  const auto t0 = Clock::now();
  s.pid = spawn(args, env);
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
      // Seen only if a poll falls into the blank moment, so a very short one can go unnoticed.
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
  // XTEST moves the pointer in root coordinates, so the point in the window is translated first,
  // wherever the window manager has placed it.
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), at[0] * scale, at[1] * scale, &rx, &ry, &child);
  // The picture before the click is the reference; without it no change could be told.
  if (!probe.read(w)) return -1;
  const std::vector<std::uint32_t> before = probe.copy();
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  // The clock starts once the click has been sent. The loop does not sleep, so the resolution is
  // about the cost of one read, and it gives up after 2 s.
  const auto t0 = Clock::now();
  while (msSince(t0) < 2000) {
    if (probe.read(w) && probe.differsFrom(before)) return msSince(t0);
  }
  return -1;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank on a sorted copy. For 10 values, 0.5 gives 0.5 * 9 + 0.5 = 5, the upper of the
  // two middle ones, and 0.9 gives 8.6, cut to index 8, the ninth.
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

struct Program {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> env;
};

// One program's figures of one round.
struct Round {
  bool ok = false;
  double startMs = 0;
  double clickMs = 0;  // the median of the round's clicks
  Memory memory;
  bool whiteFirst = false;
  int clicksLost = 0;
  std::vector<double> clicks;
};

Round runOnce(Display* dpy, const Program& p, int scale, int clicks) {
  Round r;
  Started s = start(dpy, p.args, p.env, scale);
  if (s.pid < 0) {
    std::fprintf(stderr, "%s: no main-screen frame within 10 s\n", p.name.c_str());
    return r;
  }
  r.startMs = s.ms;
  r.whiteFirst = s.whiteFirst;
  // Settled: what the program holds while it waits for the user.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  r.memory = memoryOf(s.pid);
  Probe probe(dpy, kClickProbe, scale);
  for (int c = 0; c < clicks; ++c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // The first screen already shows M16, so the series begins with M20 and alternates; a click on
    // the material already chosen could leave the pixels as they are and count as lost.
    const double ms = clickToPixels(dpy, s.window, probe, c % 2 == 0 ? kClickA : kClickB, scale);
    if (ms < 0)
      ++r.clicksLost;
    else
      r.clicks.push_back(ms);
  }
  r.clickMs = percentile(r.clicks, 0.5);
  // Ended before the next program starts, so the programs do not compete with each other.
  stop(s.pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  r.ok = true;
  return r;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spreadOf(const std::vector<double>& v) {
  if (v.empty()) return {};
  return {*std::min_element(v.begin(), v.end()), percentile(v, 0.5), *std::max_element(v.begin(), v.end())};
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 1, rounds = 8, clicks = 10;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](int high) {
      return toneria::numberOption("toneria-window-bench", a.c_str(), i + 1 < argc ? argv[++i] : nullptr, 1,
                                   high);
    };
    if (a == "--scale")
      scale = number(kMaxScale);
    else if (a == "--rounds")
      rounds = number(10'000);
    else if (a == "--clicks")
      clicks = number(100'000);
    else
      paths.push_back(a);
  }
  if (paths.size() != 5) {
    std::fprintf(
        stderr,
        "usage: toneria-window-bench [--scale 1-8] [--rounds N] [--clicks N] APP BARE_SDL BARE_XSHM "
        "BARE_XCB FRAMES\n"
        "  FRAMES: the calculator's two screens, from toneria-bench-frames, for the click's floor\n");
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
  // The calculator's own environment for every program: no compose table, no input method.
  const std::vector<std::string> quiet{"XCOMPOSEFILE=/dev/null", "XMODIFIERS=@im=none"};
  enum : std::size_t { kApp, kSdl, kXshmBox, kXshmWhole, kXcb, kXshmDamage };
  const std::vector<Program> programs{
      {"toneria-anchor", {paths[0]}, quiet},
      {"bare SDL window surface", {paths[1], s}, quiet},
      {"bare Xlib + XShm, box", {paths[2], s, "box"}, quiet},
      {"bare Xlib + XShm, whole", {paths[2], s, "whole"}, quiet},
      {"bare xcb + SHM, box", {paths[3], s}, quiet},
      {"bare Xlib + XShm, same damage", {paths[2], s, "damage", paths[4]}, quiet},
  };
  const std::size_t n = programs.size();
  std::vector<std::vector<Round>> results(n);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (static_cast<std::size_t>(round) + k) % n;
      results[i].push_back(runOnce(dpy, programs[i], scale, clicks));
      if (!results[i].back().ok) return 1;
    }
  }

  std::printf("scale %d; %d rounds, programs in rotated order, %d clicks per program and round; medians\n",
              scale, rounds, clicks);
  std::printf("%-30s %9s %10s %12s %8s %8s %8s %12s\n", "program", "click ms", "click p90", "start-up ms",
              "RSS MB", "threads", "sockets", "blank first");
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> all, startMs, rss;
    int white = 0, lost = 0, threads = 0, sockets = 0;
    for (const Round& r : results[i]) {
      all.insert(all.end(), r.clicks.begin(), r.clicks.end());
      startMs.push_back(r.startMs);
      rss.push_back(r.memory.rssMb);
      white += r.whiteFirst;
      lost += r.clicksLost;
      threads = std::max(threads, r.memory.threads);
      sockets = std::max(sockets, r.memory.sockets);
    }
    std::printf("%-30s %9.2f %10.2f %12.1f %8.1f %8d %8d %9d/%d", programs[i].name.c_str(),
                percentile(all, 0.5), percentile(all, 0.9), percentile(startMs, 0.5), percentile(rss, 0.5),
                threads, sockets, white, rounds);
    if (lost) std::printf("  %d clicks showed nothing", lost);
    std::printf("\n");
  }

  // Ratios of the calculator to a floor, each within its round.
  using Figure = double (*)(const Round&);
  const Figure startUp = [](const Round& r) { return r.startMs; };
  const Figure click = [](const Round& r) { return r.clickMs; };
  const Figure memory = [](const Round& r) { return r.memory.rssMb; };
  auto ratios = [&](std::size_t floor, Figure figure) {
    std::vector<double> v;
    for (int r = 0; r < rounds; ++r) {
      const double b = figure(results[floor][static_cast<std::size_t>(r)]);
      if (b > 0) v.push_back(figure(results[kApp][static_cast<std::size_t>(r)]) / b);
    }
    return spreadOf(v);
  };
  bool missed = false;
  auto report = [&](const char* what, std::size_t floor, Figure figure, double target) {
    const Spread sp = ratios(floor, figure);
    std::printf("  %-25s / %-30s %5.2f %5.2f %5.2f", what, programs[floor].name.c_str(), sp.min, sp.median,
                sp.max);
    if (target > 0) {
      std::printf("   target <= %.1f: %s", target, sp.median <= target ? "met" : "MISSED");
      missed |= sp.median > target;
    }
    std::printf("\n");
  };
  std::printf("%-60s   min median   max\n", "ratios over the rounds:");
  report("exec to first main screen", kXshmBox, startUp, 1.3);
  report("exec to first main screen", kXcb, startUp, 0);
  report("exec to first main screen", kSdl, startUp, 0);
  report("click to changed pixels", kXshmDamage, click, 1.2);
  report("click to changed pixels", kXshmBox, click, 0);
  report("click to changed pixels", kXshmWhole, click, 0);
  report("click to changed pixels", kSdl, click, 0);
  report("resident memory", kXshmBox, memory, 2.0);
  int sockets = 0;
  for (const Round& r : results[kApp]) sockets = std::max(sockets, r.memory.sockets);
  std::printf("  X connections of toneria-anchor: %d   target 1: %s\n", sockets,
              sockets == 1 ? "met" : "MISSED");
  return missed || sockets != 1 ? 3 : 0;
}
