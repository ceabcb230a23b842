/*
 * Turns a failure code into one bilingual text and delivers it. win32MessageText looks the code up
 * in a constant table, adds the download advice where it fits and puts the caller's detail last,
 * all in UTF-8. showWin32Failure takes a finished text, converts it to UTF-16 and writes to the
 * standard error before it opens the box, which blocks.
 */
#include "platform/win32/win32_messages.h"

#include <windows.h>

#include <cstdio>

namespace toneria {
namespace {

struct MessageText {
  Win32Message message;
  const char* japanese;
  const char* english;
};

constexpr const char kDownloadAgainJa[] =
    "zip ファイルをもう一度ダウンロードし、新しいフォルダーに展開してから toneria-anchor.exe "
    "を起動してください。";
constexpr const char kDownloadAgainEn[] =
    "Download the zip file again, unzip it into a new folder and start toneria-anchor.exe from there.";

// Rows are found by their message value, so their order is free; a value without a row would give
// empty texts.
constexpr MessageText kMessages[] = {
    {Win32Message::DamagedProgram, "プログラムのファイルが壊れているため起動できません。",
     "The program file is damaged, so the program cannot start."},
    {Win32Message::OldWindows,
     "このプログラムには Windows 10 (バージョン 1607 以降) または Windows 11 の 64 ビット版が必要です。",
     "This program needs the 64-bit Windows 10 (version 1607 or later) or Windows 11."},
    {Win32Message::NoWindow,
     "ウィンドウを開けませんでした。Windows を再起動してからもう一度起動してください。",
     "The window could not be opened. Restart Windows and start the program again."},
    {Win32Message::StartUpFailed, "起動中にエラーが発生しました。", "The program failed while starting."},
    {Win32Message::RecoveryFailed, "エラーから回復できなかったため、プログラムを終了します。",
     "The program could not recover from an error and ends."},
};

// Which messages can only come from a damaged or mis-built program, so that the advice is a new copy.
bool asksForNewCopy(Win32Message m) {
  return m == Win32Message::DamagedProgram || m == Win32Message::StartUpFailed ||
         m == Win32Message::RecoveryFailed;
}

std::wstring toWide(const std::string& utf8) {
  // The length is passed explicitly, so n counts no terminator and the string below gets exactly n
  // units.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // Empty text or a failed conversion gives 0; the program's name stands in, so that the box is
  // not blank.
  if (n <= 0) return L"toneria-anchor";
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

}  // namespace

std::string win32MessageText(Win32Message message, const std::string& detail) {
  std::string ja, en;
  for (const MessageText& m : kMessages) {
    if (m.message != message) continue;
    ja = m.japanese;
    en = m.english;
  }
  if (asksForNewCopy(message)) {
    ja += kDownloadAgainJa;
    en += std::string(" ") + kDownloadAgainEn;
  }
  std::string text = ja + "\n\n" + en;
  // With the detail "abc" the text ends in a blank line and "(abc)"; an empty detail leaves no
  // stray brackets.
  if (!detail.empty()) text += "\n\n(" + detail + ")";
  return text;
}

void showWin32Failure(const std::string& text) {
  const std::wstring wide = toWide(text);
  // A console shows UTF-16 through WriteConsoleW whatever its code page; a file or pipe gets UTF-8.
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, which makes it the test for a redirected
  // error stream; the mode itself is not used.
  if (err != nullptr && err != INVALID_HANDLE_VALUE && GetConsoleMode(err, &mode)) {
    DWORD written = 0;
    WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    WriteConsoleW(err, L"\r\n", 2, &written, nullptr);
  } else {
    std::fprintf(stderr, "toneria-anchor: %s\n", text.c_str());
    std::fflush(stderr);
  }
  // No owner window, so this also works before one exists.
  MessageBoxW(nullptr, wide.c_str(), L"toneria-anchor", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace toneria
