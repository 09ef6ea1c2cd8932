// ListZipEntries over arbitrary bytes in a real file: it returns, never
// writes an error line for a readable file, and lists exactly the entries a
// reference walk of the same rules finds, in the same order, each as the
// archive's path, "/" and its name. The reader itself, with as few records
// kept ahead as the input asks, gives the reference walk's names too.
//
// Input: flags (bits 0-1 the mask, bit 2 MaskExclude, bit 3 a hole of 64 GiB
// in the file, bits 4-5 the records kept ahead), with the hole the two bytes
// of the place where it begins, then the archive's bytes.
#include <cstdio>
#include <cstdlib>

#include "base/code_page.h"
#include "engine/memory_window.h"
#include "engine/search_engine.h"
#include "engine/zip_entries.h"
#include "engine/zip_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/reference.h"
#include "fuzz/support/scratch_file.h"
#include "platform/posix/posix_file_system.h"

namespace quorvex::fuzz {
namespace {

constexpr uint64_t kHole = uint64_t{64} << 30;
constexpr size_t kMostAhead[] = {kMostCentralAhead, 1, 2, 5};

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
  const bool holed = flags & 8;
  const uint64_t cut = holed ? in.Word() : 0;
  const std::string_view bytes = in.Rest();
  const fuzz::SparseBytes sparse{bytes, std::min<uint64_t>(cut, bytes.size()),
                                 holed ? fuzz::kHole : 0};
  if (holed) {
    file.WriteWithHole(bytes, sparse.cut, sparse.hole);
  } else {
    file.Write(bytes);
  }
  const std::vector<std::string> expected = fuzz::ReferenceZipNames(sparse);

  // The reader alone, with the bound the input chose.
  Result<std::unique_ptr<InputFile>> opened = fs.OpenRead(file.drive());
  if (!opened) fuzz::Fail("the archive cannot be opened", bytes.size());
  std::vector<std::string> walked;
  Result<void> done = WalkZipEntries(
      **opened,
      [&](std::string_view name) {
        walked.emplace_back(name);
        return true;
      },
      fuzz::kMostAhead[(flags >> 4) & 3]);
  if (!done) fuzz::Fail("a read failed", bytes.size());
  if (walked != expected)
    fuzz::Fail("the reader's names differ from the reference walk", bytes.size());

  // The lister in a run: the reference's names that the mask selects.
  HeadlessWindow window;
  window.mask = kMasks[flags & 3];
  const bool exclude = flags & 4;
  window.SetCheck(CheckBox::kMaskExclude, exclude ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  SearchEngine engine(window, fs);
  engine.StopFlag = 0;
  engine.ListZipEntries(file.drive());

  if (!window.errlog.empty()) fuzz::Fail("an error line for a readable file", bytes.size());
  const std::optional<CompiledMask> mask = CompiledMask::Parse(window.mask);
  std::vector<Text> listed;
  const Text prefix = file.drive() + u'/';
  for (const std::string& name : expected) {
    const Text decoded = SystemCodePage().Decode(name);
    const Text test_name = LowerText(EntryBaseName(decoded));
    if (Selected(mask && mask->Matches(test_name), exclude)) listed.push_back(prefix + decoded);
  }
  if (window.list3 != listed)
    fuzz::Fail("the listed entries differ from the reference walk", bytes.size());
  return 0;
}
