// Output files written whole or not at all. The bytes go to a new file beside the target, which
// replaces the target by a rename only once every byte is on disk; a failure on the way (a full disk,
// an exception, a crash) leaves the target as it was and no half file under its name. A symbolic link
// at the target is replaced, not written through. A target that exists and is no regular file (a
// terminal, a pipe, /dev/null) cannot be replaced and is written in place; a FIFO without a reader
// is an error, not a wait, and a block device (a disk) is refused. Bytes are written as they are, on
// Windows too.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace toneria {

// "cannot open the file for writing: REASON" or "cannot write the file: REASON".
struct OutputFileError : std::runtime_error {
  OutputFileError(bool opening, const std::string& reason);
  bool opening;        // true: the file could not be opened at all
  std::string reason;  // "No space left on device", or what else went wrong
};

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);  // throws OutputFileError
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // not committed: the new file is removed, the target left alone

  void write(std::string_view bytes);  // throws OutputFileError
  void commit();                       // all on disk and in place; throws OutputFileError

 private:
  std::string path_;
  std::string temporary_;  // empty: writing the target in place
  int fd_ = -1;
};

// The whole file at once.
void writeFileWhole(const std::string& path, std::string_view bytes);

}  // namespace toneria
