/*
 * Builds the argument list for a run under setpriv: the switch of user comes first, then, if
 * LSAN_OPTIONS is set, an env call carrying the rewritten options, and last the command itself.
 */
#include "tests/support/as_nobody.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quorvex::testing {

std::string LeakOptionsWithCopyIn(const std::string& folder) {
  const char* options = std::getenv("LSAN_OPTIONS");
  if (!options) return "";
  constexpr std::string_view kSuppressions = "suppressions=";
  std::string out;
  std::istringstream parts(options);
  // Only the suppressions part changes: with folder /t, "a=1:suppressions=/x/s" becomes
  // "a=1:suppressions=/t/lsan-suppressions.txt".
  for (std::string part; std::getline(parts, part, ':');) {
    if (part.rfind(kSuppressions, 0) == 0) {
      const std::filesystem::path original = part.substr(kSuppressions.size());
      const std::filesystem::path copy = std::filesystem::path(folder) / "lsan-suppressions.txt";
      std::error_code ignored;
      std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing,
                                 ignored);
      // The copy could otherwise be readable by its owner alone, which would shut out nobody.
      chmod(copy.c_str(), 0644);
      part = std::string(kSuppressions) + copy.string();
    }
    if (!out.empty()) out += ':';
    out += part;
  }
  return out;
}

std::vector<std::string> ArgumentsAsNobody(const std::string& folder,
                                           std::vector<std::string> command) {
  const std::string id = std::to_string(kNobody);
  // setpriv refuses --regid without a choice about the supplementary groups; clearing them drops
  // those inherited from root.
  std::vector<std::string> args{"--reuid=" + id, "--regid=" + id, "--clear-groups"};
  const std::string leak_options = LeakOptionsWithCopyIn(folder);
  if (!leak_options.empty()) {
    // env must stand directly before the command, since it sets the variable and then runs what
    // follows.
    args.insert(args.end(), {"/usr/bin/env", "LSAN_OPTIONS=" + leak_options});
  }
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

}  // namespace quorvex::testing
