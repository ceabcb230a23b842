// What every program's entry point does: check the stored glyphs, open the window of the backend
// this build selected, run the calculator over it; a failure before the program exists is told
// where the platform shows such things.
#pragma once

namespace toneria {

// Returns the program's exit code: 1 when it could not start.
int startProgram();

}  // namespace toneria
