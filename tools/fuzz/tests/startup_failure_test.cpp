// The desktop binary on a machine that cannot run it: no display (and, which it does not need, no
// font). It must say what is missing and how to get it, and end with a non-zero exit code instead of
// running unseen or hanging.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Ended {
  bool timedOut = false;
  int exitCode = -1;   // -1 when killed by a signal
  std::string output;  // stdout and stderr together
};

// Runs the binary with the environment changed as given, for at most timeoutSeconds.
Ended runBinary(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                double timeoutSeconds, const char* binary = TONERIA_ANCHOR_BINARY) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& u : unset) drop = drop || name == u;
    for (const std::string& s : set) drop = drop || name == s.substr(0, s.find('='));
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Ended ended;
  int out[2];
  if (pipe(out) != 0) return ended;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    char* argv[] = {const_cast<char*>(binary), nullptr};
    execve(binary, argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ended.timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    ended.output.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (ended.timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  return ended;
}

class StartUpFailure : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("toneria-startup-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// The glyphs are stored with the program: a machine without a single font gets as far as the
// display, and no further only because there is none.
TEST_F(StartUpFailure, WithoutAnyFontGetsAsFarAsTheDisplay) {
  const std::filesystem::path conf = dir_ / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                         "<fontconfig><cachedir>"
                      << (dir_ / "cache").string() << "</cachedir></fontconfig>\n";
  const Ended e =
      runBinary({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "FONTCONFIG_PATH"},
                {"FONTCONFIG_FILE=" + conf.string(), "XDG_CACHE_HOME=" + (dir_ / "xdg").string()}, 30);
  ASSERT_FALSE(e.timedOut) << "still running after 30 s:\n" << e.output;
  EXPECT_NE(e.exitCode, 0) << e.output;
  EXPECT_NE(e.output.find("no display"), std::string::npos) << e.output;
  EXPECT_EQ(e.output.find("font"), std::string::npos) << e.output;
  EXPECT_EQ(e.output.find("Sanitizer"), std::string::npos) << e.output;
}

TEST_F(StartUpFailure, WithoutADisplaySaysHowToGetOne) {
  const Ended e =
      runBinary({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"XDG_RUNTIME_DIR=" + dir_.string()}, 10);
  ASSERT_FALSE(e.timedOut) << "still running after 10 s without a display, so nobody can see or end it:\n"
                           << e.output;
  EXPECT_NE(e.exitCode, 0) << e.output;
  EXPECT_NE(e.output.find("DISPLAY"), std::string::npos) << e.output;
  EXPECT_EQ(e.output.find("Sanitizer"), std::string::npos) << e.output;
}

// Checked before the window opens: with a display or without, the message is about the atlas.
TEST_F(StartUpFailure, DamagedGlyphAtlasIsRefusedBeforeAnyWindow) {
  const Ended e = runBinary({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                            {"XDG_RUNTIME_DIR=" + dir_.string()}, 10, TONERIA_DAMAGED_ATLAS_BINARY);
  ASSERT_FALSE(e.timedOut) << e.output;
  EXPECT_EQ(e.exitCode, 1) << e.output;
  EXPECT_NE(e.output.find("glyph atlas stored with the program is damaged (truncated"), std::string::npos)
      << e.output;
  EXPECT_EQ(e.output.find("DISPLAY"), std::string::npos) << e.output;
  EXPECT_EQ(e.output.find("Sanitizer"), std::string::npos) << e.output;
}

}  // namespace
