// What quorvex-find needs of its own process besides the file system: its
// arguments, its standard streams and whether a person watches standard
// error. POSIX in posix_process_io.cpp, Windows in win32/process_io.cpp.
#pragma once

#include <filesystem>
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

// A file named on the command line (UTF-8), for the standard library.
std::filesystem::path PathFromArgument(const std::string& argument);

}  // namespace quorvex
