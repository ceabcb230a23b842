// The replay script at its edges: numbers at and past their limits, the size limits, a byte-order mark
// and CRLF, what a message may quote of hostile text, and failures of the player's own work (a hook
// that cannot record, memory running out), which must end the run instead of passing for the
// program's own runtime error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless_window.h"
#include "replay/replay_driver.h"
#include "replay/script.h"
#include "replay/script_player.h"

namespace toneria {
namespace {

std::string errorOf(std::string_view text) {
  try {
    parseScript(text);
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "";
}

// What a terminal may be shown: printable ASCII, short.
bool safeForATerminal(const std::string& message) {
  return message.size() <= 200 &&
         std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

TEST(ScriptNumbers, OutOfRangeIsAnErrorNeverWrapped) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"click 4294967876 480\n", "line 1: coordinate out of range (-32767 to 32767): '4294967876'"},
      {"move 0 32768\n", "line 1: coordinate out of range"},
      {"dblclick -32768 0\n", "line 1: coordinate out of range"},
      {"move 99999999999999999999999 0\n", "line 1: coordinate out of range"},
      {"move 12a 0\n", "line 1: not a number: '12a'"},
      {"move +5 0\n", "line 1: not a number: '+5'"},
      {"click 1 1\nafter 0\nkey f1\n", "line 2: after count out of range (1 to 1000000000): '0'"},
      {"click 1 1\nafter 1000000001\nkey f1\n", "line 2: after count out of range"},
      {"click 1 1\nafter 18446744073709551617\nkey f1\n", "line 2: after count out of range"},
      {"fail checkpoint -1\n", "line 1: fail checkpoint count out of range"},
      {"fail checkpoint 4294967297\n", "line 1: fail checkpoint count out of range"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.script).substr(0, std::string(c.message).size()), c.message) << c.script;
}

TEST(ScriptNumbers, TheLimitsThemselvesAreAccepted) {
  const auto script =
      parseScript("move 32767 -32767\nclick 1 1\nafter 1000000000\nkey f1\nfail checkpoint 1000000000\n");
  ASSERT_EQ(script.size(), 7u);
  EXPECT_EQ(script[0].event.x, 32767);
  EXPECT_EQ(script[0].event.y, -32767);
  EXPECT_EQ(script[4].n, 1000000000u);
  EXPECT_EQ(script[6].n, 1000000000u);
}

TEST(ScriptSize, LinesAndScriptsPastTheLimitAreRefusedWithAShortMessage) {
  std::string longLine = "key " + std::string(kMaxLineBytes, 'a') + "\n";
  EXPECT_EQ(errorOf("idle\n" + longLine), "line 2: longer than the limit of 4096 bytes (4100)");
  // A comment counts: the limit is on what is read, not on what is used.
  EXPECT_EQ(errorOf("idle #" + std::string(kMaxLineBytes, 'x')).substr(0, 30),
            "line 1: longer than the limit ");
  std::string atLimit = "idle" + std::string(kMaxLineBytes - 4, ' ') + "\n";
  EXPECT_EQ(errorOf(atLimit), "");

  std::string big;
  while (big.size() <= kMaxScriptBytes) big += "idle\n";
  const std::string message = errorOf(big);
  EXPECT_NE(message.find("more than the limit of 4194304"), std::string::npos) << message;
  EXPECT_EQ(errorOf(big.substr(0, kMaxScriptBytes - kMaxScriptBytes % 5)), "");
}

// Every byte gives at most one command, which is what bounds the parsed script by the file's limit.
TEST(ScriptSize, NoLineGivesMoreCommandsThanItHasBytes) {
  for (const char* text :
       {"dblclick 1 1\n", "type abcdef\n", "down\n", "key f1\n", "click 1 1\nafter 1\nup\n"}) {
    EXPECT_LE(parseScript(text).size(), std::string_view(text).size()) << text;
  }
}

TEST(ScriptText, AByteOrderMarkAndCrlfReadAsPlainText) {
  const std::string plain = "click 580 480\nkey right\nidle\n";
  const std::string saved =
      "\xEF\xBB\xBF"
      "click 580 480\r\nkey right\r\nidle\r\n";
  const auto a = parseScript(plain);
  const auto b = parseScript(saved);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].event.type, b[i].event.type);
    EXPECT_EQ(a[i].event.x, b[i].event.x);
    EXPECT_EQ(a[i].event.code, b[i].event.code);
    EXPECT_EQ(a[i].line, b[i].line);
  }
  // Only at the very start: anywhere else the bytes are an unknown command, as any other text would be.
  EXPECT_EQ(errorOf("idle\n\xEF\xBB\xBFidle\n"), "line 2: unknown command: '\\xef\\xbb\\xbfidle'");
}

TEST(ScriptMessages, QuoteAShortEscapedExcerpt) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"key \x1b[2J\x1b]0;owned\x07\n", "line 1: unknown key: '\\x1b[2J\\x1b]0;owned\\x07'"},
      {"\x9b"
       "31m\n",
       "line 1: unknown command: '\\x9b31m'"},
      {"frob\\n'x'\n", "line 1: unknown command: 'frob\\x5cn\\x27x\\x27'"},
      {std::string("key a\0b\n", 8), "line 1: unknown key: 'a\\x00b'"},
      // As a C string the name would be cut at the NUL and name another file.
      {std::string("shot /tmp/a\0b.png\n", 19), "line 1: shot: the file name holds a NUL byte"},
      {"key " + std::string(4000, 'Z') + "\n",
       "line 1: unknown key: '" + std::string(40, 'Z') + "'... (4000 bytes)"},
  };
  for (const Case& c : cases) {
    const std::string message = errorOf(c.script);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(safeForATerminal(message)) << message;
  }
}

class ScriptFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("toneria-script-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string readError(const std::string& path) {
    try {
      readScriptFile(path);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "";
  }
  std::filesystem::path dir_;
};

TEST_F(ScriptFile, ReadsAScriptUpToTheLimit) {
  const std::string text =
      "\xEF\xBB\xBF"
      "click 580 480\n";
  EXPECT_EQ(readScriptFile(write("ok.replay", text)), text);
  const std::string full(kMaxScriptBytes, '\n');
  EXPECT_EQ(readScriptFile(write("full.replay", full)).size(), kMaxScriptBytes);
}

TEST_F(ScriptFile, RefusesWhatIsNoScript) {
  EXPECT_EQ(readError(dir_.string()), "cannot read the script: Is a directory");
  EXPECT_EQ(readError((dir_ / "missing").string()), "cannot open the script: No such file or directory");
  EXPECT_EQ(readError(write("over.replay", std::string(kMaxScriptBytes + 1, '\n'))),
            "the script is larger than the limit of 4194304 bytes");
  // Only a regular file is read: a device could be endless, a FIFO without a writer block the open.
  EXPECT_EQ(readError("/dev/zero"), "the script is not a regular file but a device");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(readError((dir_ / "fifo").string()), "the script is not a regular file but a pipe");
  EXPECT_EQ(readError(write("a.replay", "idle\n") + std::string(1, '\0') + "b"),
            "the script's name holds a NUL byte");
  // Opens, but its first page is not mapped: a read error, for root too.
  EXPECT_EQ(readError("/proc/self/mem").substr(0, 22), "cannot read the script");
}

TEST(ReplayOutputs, AFailedWriteFailsTheRun) {
  ReplayOptions options;
  options.keepPixels = false;
  options.tracePath = "/dev/full";
  ReplayResult r = runReplay("click 580 480\nidle\n", options);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.error, "cannot write the trace file '/dev/full': No space left on device");

  r = runReplay("idle\nshot /nonexistent-dir/x.png\nidle\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.error,
            "line 2: shot '/nonexistent-dir/x.png': png: cannot open the file for writing: No such file or "
            "directory");
  EXPECT_EQ(r.idles.size(), 1u) << "the run went on after the failed shot";
}

TEST(ReplayOutputs, WithoutKeptIdlesTheTraceStillHasEveryOne) {
  const std::string path = testing::TempDir() + "toneria-trace-" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
  ReplayOptions options;
  options.keepPixels = false;
  options.keepIdles = false;
  options.tracePath = path;
  const ReplayResult r = runReplay("idle\nclick 580 480\nidle\nkey right\nidle\n", options);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  EXPECT_TRUE(r.idles.empty());
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\"materialName\":\"M20\",\"pi\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"L\":210"), std::string::npos);
  std::filesystem::remove(path);
}

// A failure of what the player's owner records happens inside the program, under its error trap,
// which would take a std::exception for a runtime error of the program and start the main screen
// again: the failure would be lost and the run would go on.
TEST(ScriptPlayerHooks, AFailureInAHookEndsTheRun) {
  struct Case {
    const char* what;
    std::function<void()> idle;
    const char* message;
  };
  const Case cases[] = {
      {"no memory", [] { throw std::bad_alloc(); }, "out of memory while playing the script"},
      {"a failed write", [] { throw std::runtime_error("disk full"); }, "disk full"},
  };
  for (const Case& c : cases) {
    const std::vector<ScriptCommand> script = parseScript("idle\nkey right\nidle\n");
    HeadlessWindow window;
    Program program(window, sharedGlyphs());
    ScriptSource source(script);
    ScriptPlayer::Hooks hooks;
    int idles = 0;
    // Only the first time: a trap that swallowed it would run the same idle again.
    hooks.idle = [&] {
      if (++idles == 1) c.idle();
    };
    ScriptPlayer player(window, program.input(), source, hooks);
    try {
      program.run();
      ADD_FAILURE() << c.what << ": the run ended normally";
    } catch (const ScriptAbort& abort) {
      EXPECT_EQ(abort.what, c.message) << c.what;
    }
    EXPECT_EQ(idles, 1) << c.what;
  }
}

}  // namespace
}  // namespace toneria
