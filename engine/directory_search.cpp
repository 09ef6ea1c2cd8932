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

const Text& JoinPath(Text& into, const Text& directory, const Text& name) {
  into.assign(directory);
  into += name;
  return into;
}

}  // namespace

// The entries of one directory in the order listed, each with its progress
// tick, until the listing ends, a stop, or a run started at a pass of
// events (which has the lists now).
void SearchEngine::WalkDirectory(const Text& directory, DirListing& listing,
                                 const CompiledMask* compiled, size_t text_length,
                                 Progress& progress, WalkScratch& s) {
  bool more = listing.Next(s.entry);
  while (more && StopFlag == 0) {
    if (s.entry.name.find(u'\0') != Text::npos) s.entry.name = StripNull(s.entry.name);
    if (!ProgressTick(progress, [&] { return JoinPath(s.full_path, directory, s.entry.name); })) {
      break;
    }
    if (s.entry.name != u"." && s.entry.name != u"..") {
      VisitEntry(directory, compiled, text_length, s);
    }
    if (RunReplaced(progress)) break;
    more = listing.Next(s.entry);
    CapCheck();
  }
}

// One entry: a subdirectory queued when the search is recursive, a file
// tested by its name and handed to the hit step, a ".zip" listed.
void SearchEngine::VisitEntry(const Text& directory, const CompiledMask* compiled,
                              size_t text_length, WalkScratch& s) {
  const DirEntry& entry = s.entry;
  if (entry.kind != EntryKind::kFile) {
    if (entry.kind == EntryKind::kDirectory && window_.IsChecked(CheckBox::kRekursiv)) {
      window_.AddItem(ListBox::kList2, JoinPath(s.full_path, directory, entry.name) + u'\\');
    }
    return;
  }
  s.lower_name.assign(entry.name);
  LowerInPlace(s.lower_name);
  const bool matches = compiled && compiled->Matches(s.lower_name);
  if (Selected(matches, window_.IsChecked(CheckBox::kMaskExclude))) {
    HitStep(JoinPath(s.full_path, directory, entry.name), text_length, false, entry.regular);
  }
  if (window_.IsChecked(CheckBox::kMaskInZip) && EndsWithZip(entry.name)) {
    ListZipEntries(JoinPath(s.full_path, directory, entry.name));
  }
}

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
  if (WalkOnWorkers(start, compiled, text_length, progress)) {
    FinishRun();
    return;
  }

  WalkList2(compiled, text_length, progress,
            [&](const Text& directory) { return fs_.OpenListing(directory, directory == start); });
  FinishRun();
}

void SearchEngine::WalkList2(const CompiledMask* compiled, size_t text_length, Progress& progress,
                             const std::function<std::unique_ptr<DirListing>(const Text&)>& open) {
  WalkScratch scratch;
  while (window_.ItemCount(ListBox::kList2) > 0 && StopFlag == 0) {
    const Text directory = window_.Item(ListBox::kList2, 0);
    window_.RemoveItem(ListBox::kList2, 0);
    if (std::unique_ptr<DirListing> listing = open(directory)) {
      WalkDirectory(directory, *listing, compiled, text_length, progress, scratch);
    }
  }
}

}  // namespace quorvex
