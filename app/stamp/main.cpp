// quorvex-stamp FILE...: writes each executable's digest into its own stamp
// block, so that the program's self-check at start accepts it. The build
// runs it after linking quorvex, and the install runs it on the installed
// file, whose RPATH the install may have rewritten. Stripping, or adding a
// debug link, changes nothing the check reads, so a package build needs no
// stamp of its own: this tool is not installed.
#include <cstdio>
#include <string>

#include "integrity/stamp.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quorvex-stamp FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string failure = quorvex::integrity::StampFile(argv[i]);
    if (failure.empty()) continue;
    std::fprintf(stderr, "quorvex-stamp: %s\n", failure.c_str());
    status = 1;
  }
  return status;
}
