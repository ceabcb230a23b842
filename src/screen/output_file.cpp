#include "screen/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace toneria {
namespace {

#ifdef _WIN32
constexpr int kOpenFlags = O_WRONLY | O_BINARY | O_NOINHERIT;
constexpr int kNewFileMode = S_IREAD | S_IWRITE;
int processId() {
  return _getpid();
}
int syncFile(int fd) {
  return _commit(fd);
}
#else
constexpr int kOpenFlags = O_WRONLY | O_CLOEXEC;
constexpr int kNewFileMode = 0666;  // less the umask, as any new file
int processId() {
  return static_cast<int>(getpid());
}
int syncFile(int fd) {
  return fsync(fd);
}
#endif

std::string errorText(int error) {
  return error ? std::strerror(error) : "unknown error";
}

[[noreturn]] void failOpen(int error) {
  throw OutputFileError(true, errorText(error));
}
[[noreturn]] void failWrite(int error) {
  throw OutputFileError(false, errorText(error));
}

// The folder part of path, with its separator; empty for a bare name.
std::string folderOf(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A target that is there and cannot be replaced by a rename: written in place. O_NONBLOCK keeps the
// open of a FIFO without a reader from waiting for one (it fails with ENXIO instead).
int openInPlace(const std::string& path) {
#ifdef _WIN32
  const int fd = ::_open(path.c_str(), kOpenFlags);
#else
  const int fd = ::open(path.c_str(), kOpenFlags | O_NONBLOCK);
  if (fd >= 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
#endif
  return fd;
}

int openNew(const std::string& path) {
#ifdef _WIN32
  return ::_open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, kNewFileMode);
#else
  return ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, kNewFileMode);
#endif
}

}  // namespace

OutputFileError::OutputFileError(bool opening, const std::string& reason)
    : std::runtime_error((opening ? "cannot open the file for writing: " : "cannot write the file: ") +
                         reason),
      opening(opening),
      reason(reason) {}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  // A C string would end at the NUL and name another file.
  if (path.empty()) throw OutputFileError(true, "the name is empty");
  if (path.find('\0') != std::string::npos) throw OutputFileError(true, "the name holds a NUL byte");
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) failOpen(EISDIR);
#ifdef S_ISBLK
    // A disk: a screenshot or a trace is never meant for one, and writing there destroys what it holds.
    if (S_ISBLK(st.st_mode)) throw OutputFileError(true, "a block device is not written to");
#endif
    fd_ = openInPlace(path);
    if (fd_ < 0) failOpen(errno);
    return;
  }
  // Beside the target, so that the rename stays on one file system; hidden, and named after this
  // process so that two writers never share one.
  static std::atomic<unsigned> serial{0};
  const std::string folder = folderOf(path);
  const std::string name = path.substr(folder.size());
  const auto clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = folder + "." + name + "." + std::to_string(processId()) + "-" + std::to_string(serial++) +
                 "-" + std::to_string(clock % 1000000) + ".tmp";
    fd_ = openNew(temporary_);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  temporary_.clear();
  failOpen(error);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) failWrite(EBADF);
  while (!bytes.empty()) {
    const auto n =
        ::write(fd_, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWrite(errno);
    if (n == 0) failWrite(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::commit() {
  if (fd_ < 0) failWrite(EBADF);
  // A full disk or a lost network file system may only show at the sync or the close.
  if (!temporary_.empty() && syncFile(fd_) != 0) failWrite(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) failWrite(errno);
  if (temporary_.empty()) return;
  // Replaces an existing target in one step on Windows too (MoveFileExW), where rename() would not.
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) throw OutputFileError(false, ec.message());
  temporary_.clear();
}

void writeFileWhole(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.write(bytes);
  file.commit();
}

}  // namespace toneria
