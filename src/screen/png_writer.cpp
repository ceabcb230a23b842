#include "screen/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace toneria {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void quietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp back to the setjmp below, so this function holds no object with a
// destructor: the jump would skip it.
bool writeImage(png_structp png, png_infop info, std::FILE* file, const std::uint32_t* pixels, int width,
                int height, png_byte* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("png: empty image");
  auto failure = [](const char* what) {
    const int error = errno;
    return std::runtime_error(std::string("png: ") + what +
                              (error ? std::string(": ") + std::strerror(error) : ""));
  };
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw failure("cannot open the file for writing");
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);

  // The error is reported by the exception below; libpng's own handler would print it as well.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  errno = 0;
  const bool written = info && writeImage(png, info, file.get(), pixels, width, height, row.data());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!written || std::fflush(file.get()) != 0) throw failure("cannot write the file");
  // A full disk or a lost network file system may only show when the file is closed.
  if (std::fclose(file.release()) != 0) throw failure("cannot write the file");
}

}  // namespace toneria
