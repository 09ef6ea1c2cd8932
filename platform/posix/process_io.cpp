#include <unistd.h>

#include "platform/process_io.h"

namespace quorvex {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO); }

std::filesystem::path PathFromArgument(const std::string& argument) { return argument; }

}  // namespace quorvex
