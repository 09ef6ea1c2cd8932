// The argument text behind the program's name on the command line Windows
// keeps: quoted and plain names, blanks and quotation marks after them.
#include "app/windows/command_line_text.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

struct Case {
  const char* line;
  const char* argument;
};

TEST(ArgumentTextOf, IsEverythingBehindTheProgramsName) {
  constexpr Case kCases[] = {
      {"quorvex.exe", ""},
      {"quorvex.exe   ", ""},
      {"quorvex.exe c:\\daten", "c:\\daten"},
      {"\"c:\\Program Files\\quorvex.exe\" d:\\briefe", "d:\\briefe"},
      {"\"c:\\Program Files\\quorvex.exe\"d:\\x", "d:\\x"},
      {"quorvex.exe \t \"c:\\mit blank\" ", "\"c:\\mit blank\" "},
      {"quorvex.exe x", "x"},
      {"\"quorvex.exe", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(ArgumentTextOf(c.line), c.argument) << c.line;
}

}  // namespace
}  // namespace quorvex
