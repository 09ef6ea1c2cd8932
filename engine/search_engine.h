// The search engine: the state of a search run and the procedures that walk
// directories, test names and contents, narrow results and list archives.
// It reports only by appending to the window's lists and setting its status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/text.h"
#include "engine/contained_text.h"
#include "engine/file_work.h"
#include "engine/mask_match.h"
#include "engine/paced_input_file.h"
#include "engine/search_texts.h"
#include "engine/search_window.h"
#include "platform/file_system.h"

namespace quorvex {

class JobRing;
class WorkerPool;

inline constexpr int kDefaultCap = 32765;

// StripNull: the part of s before its first NUL, or s itself.
Text StripNull(TextView s);

// The two forms of the text to find that a start prepares
// (engine/search_start.h): the text, lower-cased unless the search is
// case-sensitive, and its two-byte form (a NUL after every character but the
// last). The wide form is left alone when the text is empty.
void PrepareSearchText(const Text& typed, bool case_sensitive, Text& search_text,
                       Text& search_text_wide);

class SearchEngine {
 public:
  SearchEngine(SearchWindow& window, FileSystem& fs);
  ~SearchEngine();

  // Window-level values.
  int16_t StopFlag = -1;  // set (-1) while idle or a stop was requested
  Text SearchText;
  Text SearchTextWide;

  // The most items either list may hold before a run stops; quorvex-find's
  // --no-cap lifts it.
  int cap = kDefaultCap;

  // Threads for the per-file work of a search: 0 the default (one per core,
  // at most kMaxDefaultThreads), 1 the engine's thread alone. With more, the
  // work of the files ahead runs on workers and the results, error lines and
  // status texts are exactly those of the run on one thread.
  int threads = 0;
  // With the default count, as many extra workers again (at most
  // kMaxWithExtras in all) join a run once its small files are found waiting
  // on the disk. Tests set this to have them take part from the start.
  bool extra_workers_from_start = false;

  // The directory search from wo, and on request every directory below it.
  void SucheDatein(const Text& wo);
  // Lists dat when its contents pass the contained-text test.
  void SucheDrinnen(const Text& dat);
  // Narrows the current results by the mask and the text.
  void SearchResults();
  // Lists the matching entries of one ZIP archive.
  void ListZipEntries(const Text& path);
  // Appends one error-log line for a failed file operation.
  void TranslateErr(const Text& fil, int el);

  // The shared rules of a run.
  void AppendResult(const Text& item);
  bool CapReached();
  void FinishRun();

 private:
  struct Progress {
    int run = 0;  // which run this is, counted by runs_started_
    int counter = 256;
  };
  Progress StartRun() {
    EndWorkAhead();  // of a run this one starts inside
    return Progress{++runs_started_};
  }
  // Status text and pending events on the 1st and every 257th entry. The
  // text is only built when it is shown. False when a new run was started
  // while the events ran (a second press of Starte after a stop): the lists
  // are that run's now, and the ending run must not add to them.
  template <class MakeText>
  bool ProgressTick(Progress& p, const MakeText& make_text) {
    if (p.counter < 256) {
      ++p.counter;
      return true;
    }
    window_.SetStatus(make_text());
    window_.LetEventsRunBetweenEntries();
    p.counter = 0;
    return p.run == runs_started_;
  }
  // Whether a run started while events ran inside this one's entry at hand
  // (ProgressTick, or a file's own passes below).
  bool RunReplaced(const Progress& p) const { return p.run != runs_started_; }
  // The pass of pending events inside one file that is read, after every
  // 16 MiB: the status shows the file, and the same handlers run as at
  // ProgressTick. False when the file is to be left unread: a stop was
  // requested (there, or from outside through StopFlag), or a new run was
  // started there, whose lists the ending run must not add to.
  bool FileTick(const Text& path);
  // The file opened for path, read with FileTick's passes.
  std::unique_ptr<InputFile> Paced(std::unique_ptr<InputFile> file, const Text& path);
  // Whether List3 holds no result: empty, or only the placeholder a run
  // started inside this one left.
  bool NoResults();
  void TranslateErrOnce(const Text& path, int el);
  void CapCheck();
  // listed_regular: the hint of the listing the file was found in.
  void HitStep(const Text& path, size_t text_length, bool is_archive_entry,
               bool listed_regular = false);
  // The one-thread walk's steps and the buffers they reuse from entry to
  // entry.
  struct WalkScratch {
    DirEntry entry;
    Text lower_name;
    Text full_path;
  };
  // The directories of List2 as the walk takes them, each listed by open.
  void WalkList2(const CompiledMask* compiled, size_t text_length, Progress& progress,
                 const std::function<std::unique_ptr<DirListing>(const Text&)>& open);
  void WalkDirectory(const Text& directory, DirListing& listing, const CompiledMask* compiled,
                     size_t text_length, Progress& progress, WalkScratch& s);
  void VisitEntry(const Text& directory, const CompiledMask* compiled, size_t text_length,
                  WalkScratch& s);
  const CompiledMask* MaskFor(const Text& mask);  // nullptr: invalid mask
  const ContainedText& MatcherForSearchText();

  // The run on workers (read_ahead.cpp): the ring of its jobs, or nullptr
  // when it runs on the engine's thread alone. walk_from: the start of a
  // walk whose listings the workers read ahead where the file system offers
  // it; names_only: a walk that has nothing else for them (and runs on one
  // thread without it).
  std::shared_ptr<JobRing> RingForRun(size_t text_length, const Text* walk_from = nullptr,
                                      bool names_only = false);
  void EndWorkAhead();
  // SucheDatein with the per-file work, and the reading of listings, on
  // workers; false when it is for the run on one thread (one thread, a file
  // system for one, a walk by names on one that reads no listing ahead).
  bool WalkOnWorkers(const Text& start, const CompiledMask* mask, size_t text_length,
                     Progress& progress);
  void NarrowAhead(JobRing& ring, size_t text_length, Progress& progress);
  template <class WalkOne>
  void CommitInOrder(JobRing& ring, Progress& progress, WalkOne& walk_one);
  void CommitJob(JobRing& ring, uint32_t seq);

  // Reports straight into the lists, for the work done on the engine's thread.
  class Reporter : public ReportSink {
   public:
    explicit Reporter(SearchEngine& engine) : engine_(engine) {}
    void Listed(const Text& item) override { engine_.AppendResult(item); }
    void Failed(const Text& path, int error) override { engine_.TranslateErr(path, error); }
    void FailedOnce(const Text& path, int error, bool) override {
      engine_.TranslateErrOnce(path, error);
    }
    bool ListedEntry(const Text& item, std::string_view) override {
      engine_.AppendResult(item);
      return !engine_.CapReached();
    }
    bool Stopped() override { return engine_.StopFlag != 0; }
    std::unique_ptr<InputFile> Pace(std::unique_ptr<InputFile> file, const Text& path) override {
      return engine_.Paced(std::move(file), path);
    }

   private:
    SearchEngine& engine_;
  };
  class DiskAccess : public FileAccess {
   public:
    explicit DiskAccess(FileSystem& fs) : fs_(fs) {}
    Result<uint64_t> FileLength(const Text& path) override { return fs_.FileLength(path); }
    Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
      return fs_.OpenRead(path);
    }
    LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from,
                                 bool listed_regular) override {
      return fs_.LengthThenOpen(path, open_from, listed_regular);
    }

   private:
    FileSystem& fs_;
  };

  SearchWindow& window_;
  FileSystem& fs_;

  // Caches, rebuilt when their source changes.
  Text mask_source_;
  std::optional<CompiledMask> mask_;
  bool mask_built_ = false;
  Text matcher_text_;
  bool matcher_case_ = false;
  std::shared_ptr<const ContainedText> matcher_;
  std::vector<uint8_t> read_buffer_;
  int runs_started_ = 0;
  std::unique_ptr<WorkerPool> pool_;
  int listings_ahead_ = 0;  // listings a run on workers may hold open
};

}  // namespace quorvex
