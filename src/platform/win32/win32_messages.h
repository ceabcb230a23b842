// Every text the Windows program shows a user in a message box or writes to the standard error, in one
// table: Japanese first (the program's users read it), English after, each with advice that fits a
// program unzipped from a download rather than installed.
#pragma once
#include <string>

namespace toneria {

enum class Win32Message {
  DamagedProgram,  // the data built into the .exe fails its checks
  OldWindows,      // a function of Windows 10 1607 or later is missing
  NoWindow,        // the window class or the window could not be made
  StartUpFailed,   // start-up failed after the window opened
  RecoveryFailed,  // an error while recovering from an error
};

// The message with the failing code's own detail (English, for a bug report) at its end.
std::string win32MessageText(Win32Message message, const std::string& detail);

// Writes text to the standard error (UTF-16 to a console, UTF-8 to a file or pipe) and shows it in a
// message box; returns when the box is dismissed.
void showWin32Failure(const std::string& text);

}  // namespace toneria
