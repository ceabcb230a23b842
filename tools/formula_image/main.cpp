// toneria-formula-image OUTPUT_PATH: draws the formula picture and writes it in its stored form.
// Exit codes: 0 written, 1 usage or other failure, 3 a required font is not installed (the tests
// tell that case apart and skip instead of failing).
#include <cstdio>
#include <exception>
#include <string>

#include "dib_writer.h"
#include "fonts.h"
#include "sheet_layout.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitMissingFont = 3;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_PATH\n", argc > 0 ? argv[0] : "toneria-formula-image");
    return kExitFailure;
  }
  try {
    const toneria::formula::FontSet fonts;
    toneria::formula::writeFile(argv[1], toneria::formula::encodeDib(toneria::formula::renderSheet(fonts)));
  } catch (const toneria::formula::MissingFontError& e) {
    std::fprintf(stderr, "toneria-formula-image: %s\n", e.what());
    return kExitMissingFont;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-formula-image: %s\n", e.what());
    return kExitFailure;
  }
  return 0;
}
