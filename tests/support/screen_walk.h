// Replay scripts that between them bring up every screen and every text the program can show: each
// material, Fc from end to end, every hole length, the diameter up and down to its limits, the help,
// about and formula screens, the Ctrl+C notice, an error caught by the trap and a cycle cut short by
// F1. Each script is short enough that keeping a copy of the surface at each of its idles is cheap.
#pragma once
#include <string>
#include <vector>

#include "calc/catalogue.h"
#include "screen/regions.h"

namespace toneria::testing {

inline std::vector<std::string> screenWalkScripts() {
  std::vector<std::string> scripts;
  scripts.push_back(
      "idle\nkey f1\nidle\nkey clear\nidle\nkey clear\nidle\nkey f2\nidle\nclick 500 30\nidle\n");
  std::string materials;
  for (const MaterialEntry& m : kMaterials) {
    const Rect label = gridLabelCells(m);
    materials += "click " + std::to_string(label.x1 + 5) + " " + std::to_string(label.y1 + 5) + "\nidle\n";
  }
  scripts.push_back(materials);
  std::string fc;
  for (int i = 0; i < 11; ++i) fc += "click 815 105\nidle\n";
  scripts.push_back(fc);
  fc.clear();
  for (int i = 0; i < 21; ++i) fc += "click 815 105\n";
  for (int i = 0; i < 21; ++i) fc += "click 880 105\nidle\n";
  scripts.push_back(fc);
  for (int from = 10; from <= 420; from += 140) {
    std::string lengths = "click 575 320\n";  // M8, whose 9 mm hole allows every length
    for (int L = from; L < from + 140 && L <= 420; L += 10) {
      lengths += "click " + std::to_string(L == 420 ? 520 : L + 100) + " 630\nidle\n";
    }
    scripts.push_back(lengths);
  }
  std::string diameter = "click 575 320\n";  // M8: the smallest hole, so down stops at d + 2
  for (int i = 0; i < 48; ++i) diameter += i % 6 == 5 ? "key up\nidle\n" : "key up\n";
  diameter += "idle\nkey right\nidle\nkey left\nidle\n";
  for (int i = 0; i < 50; ++i) diameter += i % 10 == 9 ? "key down\nidle\n" : "key down\n";
  for (int i = 0; i < 12; ++i) diameter += "key left\n";
  diameter += "idle\n";
  scripts.push_back(diameter);
  scripts.push_back(
      "click 350 630\nidle\nafter 200\nkey f1\nidle\nkey x\nidle\nfail checkpoint 30\nkey up\nidle\n");
  scripts.push_back("key f1\nidle\nkey ctrl+c\nidle\n");
  scripts.push_back("key ctrl+c\nidle\nkey a\n");
  return scripts;
}

}  // namespace toneria::testing
