// SucheDatein: the walk over the start directory and, on request, every
// directory below it, through the sorted work queue List2.
#include "engine/search_engine.h"

namespace quorvex {
namespace {

bool EndsWithZip(const Text& name) {
  if (name.size() <= 3) return false;
  TextView tail = TextView(name).substr(name.size() - 4);
  return LowerText(tail) == u".zip";
}

}  // namespace

void SearchEngine::SucheDatein(const Text& wo) {
  window_.ClearItems(ListBox::kErrLog);
  window_.ClearItems(ListBox::kList3);
  window_.ClearItems(ListBox::kList2);

  const Text mask = window_.MaskText();
  const CompiledMask* compiled = MaskFor(mask);
  Text start = wo;
  if (start.empty() || start.back() != u'\\') start += u'\\';
  window_.AddItem(ListBox::kList2, start);
  const size_t text_length = SearchText.size();
  Progress progress = StartRun();

  DirEntry entry;
  Text lower_name;
  Text full_path;
  while (window_.ItemCount(ListBox::kList2) > 0 && StopFlag == 0) {
    const Text directory = window_.Item(ListBox::kList2, 0);
    window_.RemoveItem(ListBox::kList2, 0);
    std::unique_ptr<DirListing> listing = fs_.OpenListing(directory, directory == start);
    if (!listing) continue;
    const auto path_of = [&](const Text& name) -> const Text& {
      full_path.assign(directory);
      full_path += name;
      return full_path;
    };
    bool more = listing->Next(entry);
    while (more && StopFlag == 0) {
      if (entry.name.find(u'\0') != Text::npos) entry.name = StripNull(entry.name);
      if (!ProgressTick(progress, [&] { return path_of(entry.name); })) break;
      if (entry.name != u"." && entry.name != u"..") {
        if (entry.kind != EntryKind::kFile) {
          if (entry.kind == EntryKind::kDirectory && window_.IsChecked(CheckBox::kRekursiv)) {
            window_.AddItem(ListBox::kList2, path_of(entry.name) + u'\\');
          }
        } else {
          lower_name.assign(entry.name);
          LowerInPlace(lower_name);
          bool matches = compiled && compiled->Matches(lower_name);
          if (Selected(matches, window_.IsChecked(CheckBox::kMaskExclude))) {
            HitStep(path_of(entry.name), text_length, false);
          }
          if (window_.IsChecked(CheckBox::kMaskInZip) && EndsWithZip(entry.name)) {
            ListZipEntries(path_of(entry.name));
          }
        }
      }
      // A run started at a pass inside a file has the lists now.
      if (RunReplaced(progress)) break;
      more = listing->Next(entry);
      CapCheck();
    }
  }
  FinishRun();
}

}  // namespace quorvex
