// toneria-anchor in a web page: the calculator over the page's canvas.
#include "programs/start.h"

int main() {
  return toneria::startProgram();
}
