/*
 * Runs readelf on the file and takes the section's offset from the matching row of its output.
 */
#include "tests/support/elf_sections.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/run_program.h"

namespace quorvex::testing {

size_t SectionOffset(const std::string& path, const std::string& name) {
  // "  [15] .text   PROGBITS   0000000000001110 001110 000655 00  AX  0   0 16"
  const ProgramRun run = RunProgram(QUORVEX_READELF, {"-SW", path});
  const std::regex line("\\] " + std::regex_replace(name, std::regex("\\."), "\\.") +
                        " +[A-Z_]+ +[0-9a-f]+ ([0-9a-f]+) ");
  std::smatch found;
  if (!std::regex_search(run.out, found, line)) {
    ADD_FAILURE() << "readelf shows no section " << name << " in " << path << ": " << run.err;
    return 0;
  }
  // The group holds the third column after the name, in hexadecimal: 001110 in the row above gives
  // 4368.
  return std::stoul(found[1], nullptr, 16);
}

}  // namespace quorvex::testing
