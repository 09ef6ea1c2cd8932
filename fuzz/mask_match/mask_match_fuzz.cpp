// The mask parser and MaskMatch against the reference that tries every split
// of the name among the "*"s. Input: mask, NUL, name; every byte is one
// character through Windows-1252, so high bytes give characters beyond
// Latin-1 (the euro sign, typographic quotes) and ranges across them.
#include <cstdio>
#include <cstdlib>

#include "engine/mask_match.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/reference.h"

namespace quorvex::fuzz {
namespace {

// The reference is quadratic; names and masks a user could give are well
// within this, longer ones are only run for crashes and time.
constexpr size_t kReferenceLimit = 300;

[[noreturn]] void Disagree(const char* what, const Text& name, const Text& mask) {
  std::fprintf(stderr, "%s\nmask: %s\nname: %s\n", what, Utf8Encode(mask).c_str(),
               Utf8Encode(name).c_str());
  std::abort();
}

void Check(const Text& name, const Text& mask) {
  const std::optional<CompiledMask> compiled = CompiledMask::Parse(mask);
  const bool matches = MaskMatch(name, mask);
  if (MaskIsValid(mask) != compiled.has_value())
    Disagree("MaskIsValid and Parse differ", name, mask);
  if (compiled && compiled->Matches(name) != matches)
    Disagree("Parse+Matches and MaskMatch differ", name, mask);
  if (!compiled && matches) Disagree("an invalid mask matched", name, mask);
  if (compiled && compiled->MatchesEverything() && !matches)
    Disagree("match-all did not match", name, mask);
  if (name.size() > kReferenceLimit || mask.size() > kReferenceLimit) return;
  const std::optional<bool> expected = ReferenceMaskMatch(name, mask);
  if (expected.has_value() != compiled.has_value())
    Disagree("validity differs from the reference", name, mask);
  if (expected && *expected != matches) Disagree("match differs from the reference", name, mask);
}

}  // namespace
}  // namespace quorvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvex;
  fuzz::FuzzInput in(data, size);
  const Text mask = Cp1252Decode(in.UpToNul());
  const Text name = Cp1252Decode(in.Rest());
  fuzz::Check(name, mask);
  // As the search uses them: both lower-cased.
  fuzz::Check(LowerText(name), LowerText(mask));
  return 0;
}
