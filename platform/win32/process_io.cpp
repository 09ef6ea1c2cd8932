#include "platform/process_io.h"

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace quorvex {
namespace {

UINT original_output_page = 0;
volatile std::sig_atomic_t stop_signal = 0;

void RestoreConsole() { SetConsoleOutputCP(original_output_page); }

bool IsConsole(DWORD which) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The C runtime resets the handler to the default before it calls it, so a
// second Ctrl+C ends the program.
void RecordStop(int signal) { stop_signal = signal; }

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < n; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
  original_output_page = GetConsoleOutputCP();
  if (original_output_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsole);
}

// A console shows the progress line only with its escape sequences on.
bool ErrorIsTerminal() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(error, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
         SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool OutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool OutputAndErrorAreOneFile() {
  if (IsConsole(STD_OUTPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE)) return true;
  BY_HANDLE_FILE_INFORMATION out, err;
  if (!GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &out) ||
      !GetFileInformationByHandle(GetStdHandle(STD_ERROR_HANDLE), &err)) {
    return false;
  }
  return out.dwVolumeSerialNumber == err.dwVolumeSerialNumber &&
         out.nFileIndexHigh == err.nFileIndexHigh && out.nFileIndexLow == err.nFileIndexLow;
}

int ErrorTerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

std::FILE* OpenInputFile(const std::string& argument) {
  return _wfopen(WideFromUtf8(argument).c_str(), L"rb");
}

void CatchStopSignals() {
  std::signal(SIGINT, RecordStop);
  std::signal(SIGBREAK, RecordStop);
}

int StopSignal() { return stop_signal; }

// Windows has no death by a signal; 130 is what a POSIX shell would show.
void EndBySignal(int) {
  std::fflush(nullptr);
  std::_Exit(130);
}

}  // namespace quorvex
