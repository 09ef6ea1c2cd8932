// Where a section of an ELF file lies in the file, as readelf shows it: for
// tests that change one byte of a program's code or data.
#pragma once

#include <cstddef>
#include <string>

namespace quorvex::testing {

// The file offset of the section `name` (".text") in the ELF file at `path`.
// Adds a test failure, and gives 0, when readelf does not list it.
size_t SectionOffset(const std::string& path, const std::string& name);

}  // namespace quorvex::testing
