// ListZipEntries over arbitrary bytes in a real file: it returns, never
// writes an error line for a readable file, and lists only what local
// headers can hold, each as the archive's path, "/" and a name. Input: flags
// (the mask and MaskExclude), then the archive's bytes.
#include <cstdio>
#include <cstdlib>

#include "engine/memory_window.h"
#include "engine/search_engine.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/scratch_file.h"
#include "platform/posix/posix_file_system.h"

namespace quorvex::fuzz {
namespace {

constexpr size_t kLocalHeader = 30;

[[noreturn]] void Fail(const char* what, size_t size) {
  std::fprintf(stderr, "%s (archive of %zu bytes)\n", what, size);
  std::abort();
}

}  // namespace
}  // namespace quorvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvex;
  static fuzz::ScratchFile file("archiv.zip");
  static PosixFileSystem fs({{u'c', "/"}});
  static const Text kMasks[] = {u"*", u"*.txt", u"[!a-m]*", u"?"};

  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const std::string_view bytes = in.Rest();
  file.Write(bytes);

  HeadlessWindow window;
  window.mask = kMasks[flags & 3];
  window.SetCheck(CheckBox::kMaskExclude, flags & 4 ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  SearchEngine engine(window, fs);
  engine.StopFlag = 0;
  engine.ListZipEntries(file.drive());

  if (!window.errlog.empty()) fuzz::Fail("an error line for a readable file", bytes.size());
  if (window.list3.size() > bytes.size() / fuzz::kLocalHeader) {
    fuzz::Fail("more entries than local headers fit", bytes.size());
  }
  const Text prefix = file.drive() + u'/';
  for (const Text& item : window.list3) {
    if (item.compare(0, prefix.size(), prefix) != 0)
      fuzz::Fail("an item outside the archive", bytes.size());
  }
  return 0;
}
