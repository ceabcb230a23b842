#include "resources.h"

extern "C" const std::uint8_t toneria_formula_dib[];
extern "C" const std::uint8_t toneria_formula_dib_end[];

namespace toneria {

std::span<const std::uint8_t> findResource(std::string_view name) {
  if (name == kFormulaImageName) {
    return {toneria_formula_dib, static_cast<std::size_t>(toneria_formula_dib_end - toneria_formula_dib)};
  }
  return {};
}

}  // namespace toneria
