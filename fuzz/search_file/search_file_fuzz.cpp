// SucheDrinnen over a real file: the outcome (listed or not, no error line)
// against the plain search of every form over the whole file. The input's
// bytes are placed at the file's start, or across the border of the first or
// second 65526-byte chunk behind filler bytes, so matches that straddle a
// border are common. Input: flags, a counted text (UTF-8), the offset of the
// bytes before the border, the filler byte, then the bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/memory_window.h"
#include "engine/search_engine.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/reference.h"
#include "fuzz/support/scratch_file.h"
#include "platform/posix/posix_file_system.h"

namespace quorvex::fuzz {
namespace {

constexpr size_t kChunk = 65526;
constexpr size_t kTextLimit = 130;  // the most the text box takes

[[noreturn]] void Fail(const char* what, const Text& text, size_t file_size) {
  std::fprintf(stderr, "%s\ntext: %s, file of %zu bytes\n", what, Utf8Encode(text).c_str(),
               file_size);
  std::abort();
}

}  // namespace
}  // namespace quorvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvex;
  static fuzz::ScratchFile file("inhalt.bin");
  static PosixFileSystem fs({{u'c', "/"}});

  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const bool case_sensitive = flags & 1, exclude = flags & 2;
  const size_t borders = (flags >> 2) % 3;  // 0: at the start, else before border 1 or 2
  Text typed = Utf8Decode(in.Counted());
  if (typed.size() > fuzz::kTextLimit) typed.resize(fuzz::kTextLimit);
  const size_t before = in.Word() % 600;
  const char filler = static_cast<char>(in.Byte());
  const std::string_view bytes = in.Rest();

  std::string contents;
  if (borders > 0)
    contents.assign(borders * fuzz::kChunk - std::min(before, borders * fuzz::kChunk), filler);
  contents += bytes;
  file.Write(contents);

  HeadlessWindow window;
  window.SetCheck(CheckBox::kTextCaseSensiv, case_sensitive ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kTextExclude, exclude ? kChecked : kUnchecked);
  SearchEngine engine(window, fs);
  PrepareSearchText(typed, case_sensitive, engine.SearchText, engine.SearchTextWide);
  if (engine.SearchText.empty()) return 0;  // no contained-text test is made
  engine.StopFlag = 0;
  engine.SucheDrinnen(file.drive());

  // Every form is at most 4 bytes a character, so a match lies within that
  // many filler bytes in front of the input's bytes, or in the filler alone:
  // the reference needs no more of the uniform filler than twice that.
  const size_t filler_count = contents.size() - bytes.size();
  const size_t reach = 8 * engine.SearchText.size() + 8;
  const std::string checked =
      std::string(std::min(filler_count, reach), filler) + std::string(bytes);
  const bool found = fuzz::ReferenceContains(reinterpret_cast<const uint8_t*>(checked.data()),
                                             checked.size(), engine.SearchText, case_sensitive);
  if (!window.errlog.empty())
    fuzz::Fail("an error line for a readable file", typed, contents.size());
  const bool listed = window.list3.size() == 1 && window.list3[0] == file.drive();
  if (window.list3.size() > 1 || (!listed && !window.list3.empty())) {
    fuzz::Fail("a wrong result", typed, contents.size());
  }
  if (listed != (found != exclude))
    fuzz::Fail("listed differs from the reference", typed, contents.size());
  return 0;
}
