/*
 * Finds a material by exact name: "M8" matches, its grid label "M 8" gives nullptr.
 */
#include "calc/catalogue.h"

namespace toneria {

const MaterialEntry* findMaterial(std::string_view materialName) {
  for (const MaterialEntry& e : kMaterials) {
    if (e.materialName == materialName) return &e;
  }
  return nullptr;
}

}  // namespace toneria
