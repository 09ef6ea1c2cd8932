// What quorvex-find needs of its own process besides the file system: its
// arguments, its standard streams, the terminal behind them and the signals
// that stop it. POSIX in posix/process_io.cpp, Windows in win32/process_io.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quorvex {

// The arguments, program name first, as UTF-8 (on Windows from the wide
// command line, since argv is in the ANSI code page and loses characters).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Sets the standard streams up for bytes as they are: no line-end or
// end-of-file translation, and a console shows UTF-8 for as long as the
// program runs.
void PrepareStandardStreams();

// Whether standard error is a terminal that shows the progress line.
bool ErrorIsTerminal();
// Whether standard output is a terminal (names shown there must not be able
// to steer it).
bool OutputIsTerminal();
// Whether standard output and standard error are one file, pipe or terminal,
// as after 2>&1.
bool OutputAndErrorAreOneFile();
// The width in columns of the terminal on standard error; 0 when unknown.
int ErrorTerminalColumns();

// Opens a file named on the command line (UTF-8) for reading bytes; nullptr
// when it cannot be opened.
std::FILE* OpenInputFile(const std::string& argument);

// From this call on, the first SIGINT or SIGTERM (on Windows Ctrl+C or
// Ctrl+Break) only records its number for StopSignal; the next ends the
// program at once, as the signal does by default.
void CatchStopSignals();
// The signal that asked the program to stop, or 0.
int StopSignal();
// Ends the program by that signal, so that the shell sees it was interrupted
// (status 128 + signal) and a loop around it stops.
[[noreturn]] void EndBySignal(int signal);

}  // namespace quorvex
