// quorvex-find: the search engine on the command line, through the headless
// window. A start runs the same checks and steps as a press of Starte.
#include <getopt.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/find/find_texts.h"
#include "engine/memory_window.h"
#include "engine/search_engine.h"
#include "platform/paths.h"
#include "platform/process_io.h"
#if defined(_WIN32)
#include "platform/win32/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace quorvex {
namespace {

#if defined(_WIN32)
using NativeFileSystem = WindowsFileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

struct Options {
  bool recursive = false;
  std::string mask = "*";
  bool mask_exclude = false;
  bool in_zip = false;
  std::string text;
  bool text_exclude = false;
  bool ignore_case = false;
  bool within = false;
  std::string within_file;
  bool null = false;
  bool no_cap = false;
  int threads = 0;  // 0: the engine's default
  std::string directory;
};

// Output in large writes; results are streamed as they are appended.
class Output {
 public:
  explicit Output(FILE* stream) : stream_(stream) { buffer_.reserve(kSize + 4096); }
  ~Output() { Flush(); }
  void Add(const Text& item, char end) {
    buffer_ += Utf8Encode(item);
    buffer_ += end;
    if (buffer_.size() >= kSize) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    std::fflush(stream_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  FILE* stream_;
  std::string buffer_;
};

int UsageError(const char* message) {
  std::fputs(message, stderr);
  std::fputs(find_texts::kTryHelp, stderr);
  return 2;
}

// -j N: at least 1 (the engine's thread alone), at most 64.
bool ParseThreads(const char* text, int& threads) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || n < 1 || n > 64) return false;
  threads = static_cast<int>(n);
  return true;
}

// 0: parsed; 1: help shown; 2: usage error.
int ParseOptions(int argc, char** argv, Options& o) {
  enum { kNoCap = 1000 };
  static const option kLong[] = {
      {"recursive", no_argument, nullptr, 'r'},    {"mask", required_argument, nullptr, 'm'},
      {"mask-exclude", no_argument, nullptr, 'x'}, {"in-zip", no_argument, nullptr, 'z'},
      {"text", required_argument, nullptr, 't'},   {"text-exclude", no_argument, nullptr, 'v'},
      {"ignore-case", no_argument, nullptr, 'i'},  {"within", required_argument, nullptr, 'w'},
      {"null", no_argument, nullptr, '0'},         {"no-cap", no_argument, nullptr, kNoCap},
      {"threads", required_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},         {nullptr, 0, nullptr, 0}};
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, "rm:xzt:viw:0j:h", kLong, nullptr)) != -1) {
    switch (c) {
      case 'r': o.recursive = true; break;
      case 'm': o.mask = optarg; break;
      case 'x': o.mask_exclude = true; break;
      case 'z': o.in_zip = true; break;
      case 't': o.text = optarg; break;
      case 'v': o.text_exclude = true; break;
      case 'i': o.ignore_case = true; break;
      case 'w': o.within = true, o.within_file = optarg; break;
      case '0': o.null = true; break;
      case kNoCap: o.no_cap = true; break;
      case 'j':
        if (!ParseThreads(optarg, o.threads)) {
          return UsageError((std::string(find_texts::kBadThreads) + optarg + "\n").c_str());
        }
        break;
      case 'h': std::fputs(find_texts::kUsage, stdout); return 1;
      default: {
        std::string what = "quorvex-find: Unbekannte oder unvollständige Option: ";
        what += optopt ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
        what += "\n";
        return UsageError(what.c_str());
      }
    }
  }
  if (argc - optind != 1) return UsageError(find_texts::kNeedOneDirectory);
  o.directory = argv[optind];
  return 0;
}

// The start directory as the directory list renders it: drive form as given
// (either case), or a path of the system's own made absolute and turned into
// drive form (a POSIX path; on Windows a relative or rooted one).
Text StartDirectory(const std::string& argument, NativeFileSystem& fs) {
  Text text = Utf8Decode(argument);
  bool drive_form = text.size() >= 2 && text[1] == u':' &&
                    ((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z'));
#if defined(_WIN32)
  if (!drive_form) return fs.FullPath(text);
#else
  if (!drive_form) return fs.FromPosix(argument);
#endif
  char16_t letter = static_cast<char16_t>(text[0] | 0x20);
  Result<Text> current = fs.CurrentDirectory(letter);
  std::optional<DrivePath> parsed = ParseDrivePath(text, current ? &current.value() : nullptr);
  return parsed ? RenderDrivePath(*parsed) : text;
}

// The test of the folder selection: the text can be made the current
// directory of its drive, which stays as it was.
bool PathExists(const Text& d, FileSystem& fs) {
  if (d.empty()) return false;
  Result<Text> saved = fs.CurrentDirectory(d[0]);
  if (!saved) return false;
  if (!fs.MakeCurrent(d)) return false;
  (void)fs.MakeCurrent(*saved);
  return true;
}

bool ReadWithin(const Options& o, std::vector<Text>& items) {
  std::string data;
  if (o.within_file == "-") {
    std::ostringstream s;
    s << std::cin.rdbuf();
    data = s.str();
  } else {
    std::ifstream in(PathFromArgument(o.within_file), std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    data = s.str();
  }
  const char separator = o.null ? '\0' : '\n';
  size_t i = 0;
  while (i < data.size()) {
    size_t j = data.find(separator, i);
    if (j == std::string::npos) j = data.size();
    std::string_view line(data.data() + i, j - i);
    if (!o.null && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) items.push_back(Utf8Decode(line));
    i = j + 1;
  }
  return true;
}

void ShowText(const Text& text) {
  std::string s = Utf8Encode(text);
  s += '\n';
  std::fputs(s.c_str(), stderr);
}

int Run(int argc, char** argv) {
  PrepareStandardStreams();
  Options o;
  int parsed = ParseOptions(argc, argv, o);
  if (parsed == 1) return 0;
  if (parsed != 0) return parsed;

  NativeFileSystem fs;
  HeadlessWindow window;
  SearchEngine engine(window, fs);
  if (o.no_cap) engine.cap = INT_MAX;
  engine.threads = o.threads;
  window.mask = Utf8Decode(o.mask);
  window.SetCheck(CheckBox::kRekursiv, o.recursive ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kMaskExclude, o.mask_exclude ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kMaskInZip, o.in_zip ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kTextExclude, o.text_exclude ? kChecked : kUnchecked);
  window.SetCheck(CheckBox::kTextCaseSensiv, o.ignore_case ? kUnchecked : kChecked);
  const Text verz = StartDirectory(o.directory, fs);

  // Until a start, List3 holds the placeholder (or the items to narrow).
  std::vector<Text> within_items;
  if (o.within && !ReadWithin(o, within_items)) {
    std::string message = find_texts::kCannotReadWithin + o.within_file + "\n";
    std::fputs(message.c_str(), stderr);
    return 2;
  }
  window.list3 = within_items.empty() ? std::vector<Text>{texts::kPlaceholder} : within_items;

  // The checks of a start, before anything changes.
  if (window.mask.empty()) return ShowText(texts::kNoMask), 2;
  if (!MaskIsValid(LowerText(window.mask))) return ShowText(texts::kBadMask), 2;
  if (!PathExists(verz, fs)) return ShowText(texts::kNoDirectory), 2;

  const bool terminal = ErrorIsTerminal();
  Output out(stdout);
  const char end = o.null ? '\0' : '\n';
  bool progress_shown = false;
  window.on_result = [&](const Text& item) { out.Add(item, end); };
  window.on_error = [&](const Text& line) {
    if (progress_shown) std::fputs("\r\x1b[K", stderr), progress_shown = false;
    ShowText(line);
  };
  window.on_events = [&] {
    if (interrupted) engine.StopFlag = -1;
    if (!terminal || engine.StopFlag != 0) return;
    std::string shown = Utf8Encode(window.status).substr(0, 200);
    std::fprintf(stderr, "\r\x1b[K%s", shown.c_str());
    progress_shown = true;
  };
  window.on_beep = [&] {
    if (terminal) std::fputc('\a', stderr);
  };
  std::signal(SIGINT, OnInterrupt);

  PrepareSearchText(Utf8Decode(o.text), !o.ignore_case, engine.SearchText, engine.SearchTextWide);
  window.mask = LowerText(window.mask);
  engine.StopFlag = 0;
  window.results_enabled = true;
  bool listed = false;
  if (o.within) {
    if (!window.list3.empty() && window.list3.front() != texts::kPlaceholder) {
      engine.SearchResults();
    } else {
      window.results_enabled = false;
    }
  } else {
    window.keep_results = false;  // streamed; nobody reads them back
    engine.SucheDatein(verz);
  }
  listed = window.results_enabled;
  engine.StopFlag = -1;
  out.Flush();
  if (progress_shown) std::fputs("\r\x1b[K", stderr);
  ShowText(window.status);
  return listed ? 0 : 1;
}

}  // namespace
}  // namespace quorvex

int main(int argc, char** argv) {
  std::vector<std::string> arguments = quorvex::ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return quorvex::Run(static_cast<int>(arguments.size()), pointers.data());
}
