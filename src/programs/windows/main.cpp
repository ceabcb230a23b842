// toneria-anchor.exe: the calculator in a Windows desktop window, without a console; a failure to
// start is shown in a message box.
#include <windows.h>

#include "programs/start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return toneria::startProgram();
}
