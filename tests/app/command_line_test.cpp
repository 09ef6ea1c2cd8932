// The command line's argument text as the window's load receives it.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(CommandLineArgument, PosixPathsBecomeDriveFormAndEverythingElseStaysAsGiven) {
  const std::vector<Drive> drives{{u'c', "/"}, {u'd', "/mnt/d"}};
  struct Case {
    std::vector<std::string> arguments;
    Text expected;
  };
  const Case cases[] = {
      {{}, u""},
      {{"x"}, u"c:\\home\\anna\\x"},
      {{"."}, u"c:\\home\\anna"},
      {{"   "}, u"   "},  // blanks name no directory, and stay blanks
      {{"c:\\tmp\\Daten"}, u"c:\\tmp\\Daten"},
      {{"D:\\x"}, u"D:\\x"},
      {{"/mnt/d/x/../y"}, u"d:\\y"},
      {{"/mnt/dd"}, u"c:\\mnt\\dd"},
      {{"/"}, u"c:\\"},
      {{"briefe/2024"}, u"c:\\home\\anna\\briefe\\2024"},
      {{".."}, u"c:\\home"},
      {{"Neuer", "Ordner"}, u"c:\\home\\anna\\Neuer Ordner"},
      {{"", ""}, u" "},  // two empty arguments: one blank between them
      {{"\"/tmp\""}, u"c:\\home\\anna\\\"\\tmp\""},
      {{"gr\xC3\xBC\xC3\x9F"
        "e"},
       u"c:\\home\\anna\\grüße"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    EXPECT_EQ(CommandLineArgument(c.arguments, drives, "/home/anna"), c.expected);
  }
}

}  // namespace
}  // namespace quorvex
