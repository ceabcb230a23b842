// Output files are written whole: nothing under the target's name until every byte is written, the
// old file kept when anything fails, the bytes exactly as given, links replaced rather than followed.
#include "screen/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toneria {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("toneria-output-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Every name in the folder: a temporary file left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(OutputFileTest, WritesTheBytesAsGivenAndReplacesTheOldFile) {
  // CR, LF, NUL and a byte past ASCII: no text-mode translation on Windows either.
  const std::string bytes("line\nnext\r\n\0\xFF end", 17);
  put(path("out"), "an older, longer content");
  writeFileWhole(path("out"), bytes);
  EXPECT_EQ(read(path("out")), bytes);
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
}

TEST_F(OutputFileTest, NothingChangesUntilTheCommit) {
  put(path("out"), "old");
  {
    OutputFile file(path("out"));
    file.write("new, but never committed");
    EXPECT_EQ(read(path("out")), "old");
  }
  EXPECT_EQ(read(path("out")), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
  {
    OutputFile file(path("fresh"));
    file.write("abandoned");
  }
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
}

TEST_F(OutputFileTest, RefusesNamesItCannotWrite) {
  struct Case {
    std::string name;
    const char* reason;
  };
  const Case cases[] = {
      {"", "the name is empty"},
      {path("a") + std::string(1, '\0') + "b", "the name holds a NUL byte"},
      {dir_.string(), nullptr},        // a folder
      {path("missing/out"), nullptr},  // in a folder that does not exist
  };
  for (const Case& c : cases) {
    try {
      OutputFile file(c.name);
      ADD_FAILURE() << "opened " << c.name;
    } catch (const OutputFileError& e) {
      EXPECT_TRUE(e.opening) << c.name;
      if (c.reason) {
        EXPECT_EQ(e.reason, c.reason);
      }
    }
  }
  EXPECT_FALSE(fs::exists(path("a")));
  EXPECT_EQ(names(), std::vector<std::string>{});
}

#ifndef _WIN32
TEST_F(OutputFileTest, ALinkIsReplacedNotWrittenThrough) {
  put(path("target"), "precious");
  fs::create_symlink(path("target"), path("link"));
  writeFileWhole(path("link"), "new");
  EXPECT_EQ(read(path("target")), "precious");
  EXPECT_FALSE(fs::is_symlink(path("link")));
  EXPECT_EQ(read(path("link")), "new");
}

TEST_F(OutputFileTest, WhatIsNoRegularFileIsWrittenInPlaceWithoutWaiting) {
  // A FIFO without a reader fails at once instead of blocking the open.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  try {
    OutputFile file(path("fifo"));
    ADD_FAILURE() << "opened a FIFO without a reader";
  } catch (const OutputFileError& e) {
    EXPECT_TRUE(e.opening);
  }
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  // Never a disk, where the bytes would overwrite what it holds.
  for (const auto& e : fs::directory_iterator("/dev")) {
    if (!e.is_block_file()) continue;
    try {
      OutputFile file(e.path().string());
      ADD_FAILURE() << "opened the block device " << e.path();
    } catch (const OutputFileError& error) {
      EXPECT_EQ(error.reason, "a block device is not written to");
    }
    break;
  }
  writeFileWhole("/dev/null", "gone");
  try {
    writeFileWhole("/dev/full", "no room");
    ADD_FAILURE() << "wrote to /dev/full";
  } catch (const OutputFileError& e) {
    EXPECT_FALSE(e.opening);
    EXPECT_EQ(e.reason, "No space left on device");
  }
}
#endif

}  // namespace
}  // namespace toneria
