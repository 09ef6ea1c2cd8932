// ContainedText::Found over arbitrary bytes and texts against the plain
// search of every form, the linear matcher alone against both, and the carry:
// a text split over two chunks is found when the second chunk is searched
// behind the last Carry() bytes of the first. Input: flags, a counted text
// (UTF-8, so any 16-bit character and escaped bytes), a split point, then the
// bytes to search.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/contained_text.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/reference.h"

namespace quorvex::fuzz {
namespace {

[[noreturn]] void Disagree(const char* what, const Text& text, bool case_sensitive, size_t n) {
  std::fprintf(stderr, "%s\ntext: %s (%zu characters)%s, %zu bytes\n", what,
               Utf8Encode(text).c_str(), text.size(), case_sensitive ? " case-sensitive" : "", n);
  std::abort();
}

bool FoundInChunks(const ContainedText& matcher, const uint8_t* data, size_t n, size_t split) {
  if (matcher.Found(data, split, true, split == n)) return true;
  if (split == n) return false;
  const size_t keep = std::min(matcher.Carry(), split);
  std::vector<uint8_t> second(data + split - keep, data + n);
  return matcher.Found(second.data(), second.size(), keep == split, true);
}

}  // namespace
}  // namespace quorvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvex;
  fuzz::FuzzInput in(data, size);
  const bool case_sensitive = in.Byte() & 1;
  const Text text = Utf8Decode(in.Counted());
  const uint16_t split_at = in.Word();
  const std::string_view rest = in.Rest();
  const auto* bytes = reinterpret_cast<const uint8_t*>(rest.data());
  const size_t n = rest.size();

  const ContainedText matcher(text, case_sensitive);
  const bool found = matcher.Found(bytes, n);
  if (!matcher.Possible() && found)
    fuzz::Disagree("found although impossible", text, case_sensitive, n);
  if (found != fuzz::ReferenceContains(bytes, n, text, case_sensitive)) {
    fuzz::Disagree("Found differs from the reference", text, case_sensitive, n);
  }
  if (matcher.FoundLinear(bytes, n) != found) {
    fuzz::Disagree("the linear matcher differs", text, case_sensitive, n);
  }
  const size_t split = n == 0 ? 0 : split_at % (n + 1);
  if (fuzz::FoundInChunks(matcher, bytes, n, split) != found) {
    fuzz::Disagree("searching in two chunks with the carry differs", text, case_sensitive, n);
  }
  return 0;
}
