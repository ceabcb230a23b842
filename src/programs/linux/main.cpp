// toneria-anchor: the calculator in a desktop window.
#include "programs/start.h"

int main() {
  return toneria::startProgram();
}
