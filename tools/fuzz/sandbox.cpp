// One checked run per child process. The child reports over a pipe in three lines: rule, idle index,
// detail. Anything else that ends it (a signal, a sanitizer's exit) is a crash, reported with the
// tail of what it wrote to stderr.
#include "fuzz/sandbox.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "fuzz/parser_checks.h"
#include "replay/replay_driver.h"
#include "replay/script.h"

namespace toneria::fuzz {
namespace {

constexpr int kReported = 3;  // the child's exit code when it wrote a failure to the pipe

// The work of one run, shared by the child and by the mode without isolation. With parserOnly the
// script is not played. Otherwise it is parsed, replayed and checked; a script that does not parse
// fails under the rule "script", which the ignored rules do not affect.
CheckedRun checkInProcess(const std::string& scriptText, const SandboxOptions& options) {
  CheckedRun run;
  if (options.parserOnly) {
    if (auto v = checkParser(scriptText); v && !options.ignored.contains(v->rule)) {
      run.failed = true;
      run.violation = *v;
    }
    return run;
  }
  std::vector<ScriptCommand> script;
  try {
    script = parseScript(scriptText);
  } catch (const ScriptError& e) {
    run.failed = true;
    run.violation = {"script", e.what()};
    return run;
  }
  ReplayOptions replay;
  // The checks read states, counters and the exit code, not pictures, so the pixels need not be
  // kept.
  replay.keepPixels = false;
  const ReplayResult result = runReplay(script, replay);
  if (auto f = checkReplay(script, result, options.ignored)) {
    run.failed = true;
    run.violation = f->violation;
    run.idleIndex = f->idleIndex;
  }
  return run;
}

// A write to a pipe may take part of the text, hence the loop. It gives up on an error; a report
// cut off before its second newline is then treated by the parent as a crash.
void writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void childMain(const std::string& scriptText, const SandboxOptions& options, int reportFd,
                            int stderrFd) {
  // Done before the run starts, so that what a sanitizer prints on its way out reaches the
  // parent's pipe.
  dup2(stderrFd, STDERR_FILENO);
  const CheckedRun run = checkInProcess(scriptText, options);
  int code = 0;
  if (run.failed) {
    const long idle = run.idleIndex == kWholeRun ? -1 : static_cast<long>(run.idleIndex);
    // The detail goes last because it may contain newlines itself: the parent splits at the first
    // two and takes the rest whole.
    writeAll(reportFd, run.violation.rule + "\n" + std::to_string(idle) + "\n" + run.violation.detail);
    code = kReported;
  }
  // _exit: the parent's atexit work (and a leak check of state shared with it) is not the child's.
  _exit(code);
}

std::string tail(const std::string& text, std::size_t n) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

}  // namespace

// Forks a child, drains its two pipes until both close or time runs out, reaps it, and turns its
// exit status into a CheckedRun. Failures to set up the pipes or the child are reported as the
// rule "sandbox". Without isolation there is no time limit.
CheckedRun runChecked(const std::string& scriptText, const SandboxOptions& options) {
  if (!options.isolate) return checkInProcess(scriptText, options);
  // The glyph atlas is unpacked once here, not once in every child.
  if (!options.parserOnly) sharedGlyphs();
  int report[2], errors[2];
  if (pipe(report) != 0) return {true, {"sandbox", std::strerror(errno)}, kWholeRun};
  if (pipe(errors) != 0) {
    close(report[0]);
    close(report[1]);
    return {true, {"sandbox", std::strerror(errno)}, kWholeRun};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    close(errors[0]);
    childMain(scriptText, options, report[1], errors[1]);
  }
  // The parent must drop its write ends: while it held them, the pipes would not reach end of file
  // and the loop below would wait for the deadline.
  close(report[1]);
  close(errors[1]);
  if (pid < 0) {
    close(report[0]);
    close(errors[0]);
    return {true, {"sandbox", "fork failed"}, kWholeRun};
  }
  std::string reported, stderrText;
  // Both pipes are watched together, since a child blocked on a full stderr pipe would not get to
  // its report.
  pollfd fds[2] = {{report[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  int open = 2;
  bool timedOut = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (pollfd& f : fds) {
      if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(f.fd, buf, sizeof buf);
      if (n > 0) {
        (f.fd == report[0] ? reported : stderrText).append(buf, static_cast<std::size_t>(n));
      } else {
        close(f.fd);
        // poll skips negative descriptors, so a finished pipe drops out while the other is still
        // read.
        f.fd = -1;
        --open;
      }
    }
  }
  // The kill comes before waitpid, which would otherwise wait for a child that may not end.
  if (timedOut) kill(pid, SIGKILL);
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  CheckedRun run;
  // Tested before the status, because the SIGKILL sent above would otherwise be reported as a
  // crash.
  if (timedOut) {
    run.failed = true;
    run.violation = {"hang", "no end within " + std::to_string(options.timeoutSeconds) + " s"};
    return run;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return run;
  run.failed = true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kReported) {
    // For "D-range\n4\n..." a is 7 and b is 9, so the index is the one character between them, and
    // the detail starts at 10.
    const std::size_t a = reported.find('\n');
    const std::size_t b = a == std::string::npos ? a : reported.find('\n', a + 1);
    if (b != std::string::npos) {
      run.violation = {reported.substr(0, a), reported.substr(b + 1)};
      const long idle = std::stol(reported.substr(a + 1, b - a - 1));
      run.idleIndex = idle < 0 ? kWholeRun : static_cast<std::size_t>(idle);
      return run;
    }
  }
  // Reached by signals, by other exit codes, and by kReported without a complete report.
  const std::string how = WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                              : "exit code " + std::to_string(WEXITSTATUS(status));
  run.violation = {"crash", how + "\n" + tail(stderrText, 3000)};
  return run;
}

}  // namespace toneria::fuzz
