// quorvex-find: the search engine on the command line, through a window that
// streams what it finds. A start runs the same checks and steps as a press of
// Starte; what differs is the shell's side: paths in the system's own form on
// request, exit statuses a script can act on, Ctrl+C, and output that keeps
// its order and cannot steer a terminal.
#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/find/find_output.h"
#include "app/find/find_texts.h"
#include "app/find/path_forms.h"
#include "app/find/streaming_window.h"
#include "app/find/terminal_text.h"
#include "app/find/within_list.h"
#include "engine/search_engine.h"
#include "engine/search_start.h"
#include "platform/process_io.h"

#ifndef QUORVEX_VERSION
// Must be a string literal, quotes included: the version line is built by joining it to the
// literals on either side.
#define QUORVEX_VERSION "unbekannt"
#endif

namespace quorvex {
namespace {

// Exit statuses; a run stopped by a signal ends by that signal.
constexpr int kListed = 0;
constexpr int kNothingListed = 1;
constexpr int kRefused = 2;  // usage, a refused start, a write error
// Takes precedence over kListed, although a capped run has written results too.
constexpr int kCapReached = 3;

// Strings hold the bytes as given; FindProgram decodes them. The optionals tell "not given" from
// "given but empty": a missing directory means ".", an empty one names no directory. FindProgram
// keeps a reference, so the options must outlive it.
struct Options {
  bool recursive = false;
  std::string mask = "*";
  bool mask_exclude = false;
  bool in_zip = false;
  std::string text;
  bool text_exclude = false;
  bool ignore_case = false;
  std::optional<std::string> within_file;
  bool posix = false;
  bool null = false;
  bool no_cap = false;
  std::optional<std::string> directory;
};

// kShown means the text is in stdout's buffer and still has to be flushed and checked; kUsageError
// means the message has been printed.
enum class Parsed { kRun, kShown, kUsageError };

// Values from 1000 up lie beyond the range of a char, so options without a short form cannot
// collide with a letter.
enum { kNoCap = 1000, kVersion };
// Read by getopt_long and by the two lookups below, which stop at the entry with a null name. A
// letter here also needs its place in the short option string of ParseOptions, with ':' if it
// takes a value.
const option kLongOptions[] = {
    {"recursive", no_argument, nullptr, 'r'},    {"mask", required_argument, nullptr, 'm'},
    {"mask-exclude", no_argument, nullptr, 'x'}, {"in-zip", no_argument, nullptr, 'z'},
    {"text", required_argument, nullptr, 't'},   {"text-exclude", no_argument, nullptr, 'v'},
    {"ignore-case", no_argument, nullptr, 'i'},  {"within", required_argument, nullptr, 'w'},
    {"posix", no_argument, nullptr, 'p'},        {"null", no_argument, nullptr, '0'},
    {"no-cap", no_argument, nullptr, kNoCap},    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0}};

// Goes around FindOutput, so it suits messages from before a search has buffered results; later
// ones use FindOutput::Line, which flushes first.
void Message(const std::string& text) {
  std::string line = find_texts::kPrefix + text + "\n";
  std::fputs(line.c_str(), stderr);
}

Parsed UsageError(const std::string& text) {
  Message(text);
  std::fputs(find_texts::kTryHelp, stderr);
  return Parsed::kUsageError;
}

// The option as the user wrote it: a long one with its name (abbreviated or
// not), a short one as its letter, also inside a group ("-rm").
std::string WrittenOption(const char* argument, int letter, bool want_long) {
  std::string written = argument ? argument : "";
  // Cuts at the first '=', so "--mask=a=b" gives "--mask"; without '=' the whole argument is
  // returned.
  if (want_long && written.rfind("--", 0) == 0) return written.substr(0, written.find('='));
  return std::string("-") + static_cast<char>(letter);
}

// Whether the argument is a long option with "=VALUE" whose option takes none.
bool LongOptionGivenAValue(const char* argument, int letter) {
  std::string written = argument ? argument : "";
  const size_t equals = written.find('=');
  if (written.rfind("--", 0) != 0 || equals == std::string::npos) return false;
  // "--rec=1" gives "rec", a prefix of "recursive". Comparing the option's value as well picks out
  // the one getopt_long settled on, so other names with the same beginning do not count.
  const std::string name = written.substr(2, equals - 2);
  for (const option* o = kLongOptions; o->name; ++o) {
    if (o->val == letter && std::string(o->name).rfind(name, 0) == 0) return true;
  }
  return false;
}

// An unknown long option, or an abbreviation of more than one.
std::string UnknownLongOption(const std::string& written) {
  const std::string name = written.substr(2);
  std::string matches;
  int count = 0;
  for (const option* o = kLongOptions; o->name; ++o) {
    if (std::string(o->name).rfind(name, 0) != 0) continue;
    // For "--te" the text becomes "--te (--text, --text-exclude)"; with fewer than two matches the
    // option is reported as unknown instead.
    matches += (count++ ? ", --" : "--") + std::string(o->name);
  }
  if (count < 2) return find_texts::kUnknownOption + written;
  return find_texts::kAmbiguousOption + written + " (" + matches + ")";
}

Parsed ParseOptions(int argc, char** argv, Options& o) {
  // Silences getopt's own messages, so that UsageError is the one place that reports.
  opterr = 0;
  int c;
  // The leading ':' makes a missing value come back as ':' instead of '?', which lets the two
  // mistakes have different messages.
  while ((c = getopt_long(argc, argv, ":rm:xzt:viw:p0h", kLongOptions, nullptr)) != -1) {
    // The argument consumed last. Inside an unfinished group of short options optind has not moved
    // on yet, so this can be the argument before the group; short options are therefore named from
    // optopt.
    const char* last = argv[optind - 1];
    switch (c) {
      case 'r':
        o.recursive = true;
        break;
      case 'm':
        // The string copies what optarg points to; if the option is repeated, the last value wins.
        o.mask = optarg;
        break;
      case 'x':
        o.mask_exclude = true;
        break;
      case 'z':
        o.in_zip = true;
        break;
      case 't':
        o.text = optarg;
        break;
      case 'v':
        o.text_exclude = true;
        break;
      case 'i':
        o.ignore_case = true;
        break;
      case 'w':
        o.within_file = optarg;
        break;
      case 'p':
        o.posix = true;
        break;
      case '0':
        o.null = true;
        break;
      case kNoCap:
        o.no_cap = true;
        break;
      case 'h':
        // Takes effect at once: arguments behind it are not examined, so "--help --bogus" still
        // prints the help.
        std::fputs(find_texts::kUsage, stdout);
        return Parsed::kShown;
      case kVersion:
        std::fputs("quorvex-find " QUORVEX_VERSION "\n", stdout);
        return Parsed::kShown;
      case ':':
        // Asking for the long form works for both spellings: "--mask" stays as written, while
        // "-rm" does not start with "--" and becomes "-m".
        return UsageError(find_texts::kNeedsValueBegin + WrittenOption(last, optopt, true) +
                          find_texts::kNeedsValueEnd);
      default:
        // An unknown or ambiguous long option belongs to no single table entry, so getopt_long
        // leaves optopt at 0.
        if (optopt == 0) return UsageError(UnknownLongOption(WrittenOption(last, 0, true)));
        // An unknown short letter cannot be taken for this case, even if the previous argument was
        // a long option with '=': it is the value of no table entry.
        if (LongOptionGivenAValue(last, optopt)) {
          return UsageError(find_texts::kNeedsValueBegin + WrittenOption(last, optopt, true) +
                            find_texts::kTakesNoValueEnd);
        }
        return UsageError(find_texts::kUnknownOption + WrittenOption(last, optopt, false));
    }
  }
  // optind is now at the first argument that is not an option.
  if (argc - optind > 1) return UsageError(find_texts::kAtMostOneDirectory);
  if (argc - optind == 1) o.directory = argv[optind];
  return Parsed::kRun;
}

std::string WriteErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return find_texts::kNoSpace;
    case EPIPE:
      return find_texts::kPipeClosed;
    case EIO:
      return find_texts::kDeviceError;
    case EBADF:
      return find_texts::kNotOpen;
    case EFBIG:
      return find_texts::kTooLarge;
  }
  return find_texts::kOtherError + std::to_string(error);
}

// One search, from the options to the exit status. Run fills the window as a user would and starts
// the engine on it; results and errors come back through the window's callbacks into out_, and
// Close turns the outcome into a status. Connect stores "this" in those callbacks, so the object
// must stay where it is.
class FindProgram {
 public:
  explicit FindProgram(const Options& o)
      : o_(o),
        engine_(window_, fs_),
        out_(OutputSetup{o.null ? '\0' : '\n', OutputIsTerminal(), ErrorIsTerminal(),
                         OutputAndErrorAreOneFile()}) {}

  int Run() {
    if (o_.no_cap) engine_.cap = INT_MAX;
    window_.mask = Utf8Decode(o_.mask);
    window_.SetCheck(CheckBox::kRekursiv, o_.recursive ? kChecked : kUnchecked);
    window_.SetCheck(CheckBox::kMaskExclude, o_.mask_exclude ? kChecked : kUnchecked);
    window_.SetCheck(CheckBox::kMaskInZip, o_.in_zip ? kChecked : kUnchecked);
    window_.SetCheck(CheckBox::kTextExclude, o_.text_exclude ? kChecked : kUnchecked);
    // Reversed against the option: the checked box means that case matters, which is the default.
    window_.SetCheck(CheckBox::kTextCaseSensiv, o_.ignore_case ? kUnchecked : kChecked);
    // Without DIR the working directory; an empty one ("$UNSET") names none.
    const std::string directory = o_.directory.value_or(".");
    const Text verz = directory.empty() ? Text() : StartDirectory(directory, fs_);

    // Until a start, List3 holds the placeholder (or the items to narrow).
    std::vector<Text> items;
    // ReadItems has already printed the reason.
    if (o_.within_file && !ReadItems(*o_.within_file, items)) return kRefused;
    // A list without usable lines leaves the window as it is before a first search; the request
    // below still says that results are to be narrowed.
    if (items.empty()) items.push_back(texts::kPlaceholder);
    window_.SetResults(std::move(items));

    // The checks of a start, before anything changes.
    const SearchRequest request{window_.mask, verz, Utf8Decode(o_.text), !o_.ignore_case,
                                o_.within_file.has_value()};
    // Null means the start may go ahead. Two refusals are shown with the value they concern, the
    // others stand alone.
    if (const char16_t* refusal = StartRefusal(fs_, request)) {
      if (refusal == texts::kBadMask) return Refuse(Quoted(o_.mask) + ": " + Utf8Encode(refusal));
      if (refusal == texts::kNoDirectory) {
        return Refuse(Quoted(directory) + ": " + Utf8Encode(refusal));
      }
      return Refuse(Utf8Encode(refusal));
    }

    // The callbacks must be in place before the engine gets to work, and caught signals need
    // on_events to pass them on as a stop.
    Connect();
    CatchStopSignals();
    window_.mask = PrepareStart(engine_, request);
    BeginRun(engine_, window_);
    RunSearch(engine_, window_, request);
    // The same value as a stop request: on_events shows no further progress line once it is set.
    engine_.StopFlag = -1;
    // Must come before Close, which asks WriteError: the last block may be the one that fails.
    out_.Flush();
    return Close();
  }

 private:
  // A path or value of the user's in a message.
  std::string Quoted(const std::string& text) const {
    // These messages go to standard error, so that stream decides: escaped on a terminal, exact
    // bytes when redirected.
    return "'" + (ErrorIsTerminal() ? EscapeControls(text) : text) + "'";
  }

  int Refuse(const std::string& text) {
    Message(text);
    return kRefused;
  }

  bool ReadItems(const std::string& name, std::vector<Text>& items) {
    // "-" is taken for standard input, so a file of that name has to be given as "./-".
    std::FILE* in = name == "-" ? stdin : OpenInputFile(name);
    if (!in) {
      Refuse(Quoted(name) + ": " + find_texts::kCannotReadWithin);
      return false;
    }
    // A saved list may hold the placeholder as a line; it is no path and must not become an item.
    // Lines arrive as bytes, hence the encoded copy for comparing.
    const std::string placeholder = Utf8Encode(texts::kPlaceholder);
    // The -0 option governs input as well as output, so the output of one -0 run can be piped into
    // another with "-0 -w -".
    const ListRead read = ReadList(in, o_.null ? '\0' : '\n', [&](std::string_view line) {
      if (!line.empty() && line != placeholder) items.push_back(ItemOfLine(line, fs_));
    });
    // Standard input was not opened here and stays open.
    if (in != stdin) std::fclose(in);
    switch (read.fault) {
      case ListRead::kNone:
        return true;
      case ListRead::kUnreadable:
        Refuse(Quoted(name) + ": " + find_texts::kCannotReadWithin);
        return false;
      case ListRead::kLineTooLong:
        Refuse(Quoted(name) + ": " + find_texts::kLineTooLongBegin + std::to_string(read.line) +
               find_texts::kLineTooLongEnd);
        return false;
    }
    return false;
  }

  std::string Shown(const Text& path) {
    return o_.posix ? SystemFormOf(path, fs_) : Utf8Encode(path);
  }

  void Connect() {
    window_.on_result = [this](const Text& item) {
      // A failed write ends the run after the entry at hand.
      if (!out_.Result(Shown(item))) engine_.StopFlag = -1;
    };
    window_.on_error = [this](const Text& line) {
      // The path alone is converted to the requested form, and ErrorLine puts the TAB back.
      // Without a TAB, npos makes the first part the whole line and the message stays empty.
      const size_t tab = line.find(u'\t');
      const TextView whole(line);
      out_.ErrorLine(Shown(Text(whole.substr(0, tab))),
                     tab == Text::npos ? std::string() : Utf8Encode(whole.substr(tab + 1)));
    };
    window_.on_events = [this] {
      // Caught signals are noticed here, while the run lets events run, and reach the engine as a
      // stop flag.
      if (StopSignal()) engine_.StopFlag = -1;
      if (engine_.StopFlag != 0) return;
      out_.Progress(Shown(window_.status));  // a path, in the form asked for
    };
    window_.on_beep = [this] { out_.Beep(); };
  }

  // The closing status and the exit status: a signal first, then a failed
  // write, then the cap.
  int Close() {
    if (const int signal = StopSignal()) {
      const int found = window_.ResultCount();
      out_.Line(found > 0 ? find_texts::kInterruptedBegin + std::to_string(found) +
                                find_texts::kInterruptedFoundEnd
                          : std::string(find_texts::kInterruptedNothing));
      EndBySignal(signal);
    }
    if (const int error = out_.WriteError()) {
      // Line adds no prefix, unlike Message, but it clears a progress line still on the screen.
      out_.Line(find_texts::kPrefix + std::string(find_texts::kCannotWrite) +
                WriteErrorText(error) + ".");
      return kRefused;
    }
    out_.Line(Utf8Encode(window_.status));
    // Asked before the count, since a capped run has results and would otherwise return kListed.
    if (engine_.CapReached()) return kCapReached;
    return window_.results_enabled && window_.ResultCount() > 0 ? kListed : kNothingListed;
  }

  const Options& o_;
  NativeFileSystem fs_;
  StreamingWindow window_;
  SearchEngine engine_;
  FindOutput out_;
};

int Run(int argc, char** argv) {
  PrepareStandardStreams();
  Options o;
  switch (ParseOptions(argc, argv, o)) {
    case Parsed::kShown:
      // The help text may still sit in stdio's buffer, so a full disk can show up as late as this
      // flush. ferror also catches a failure from the earlier fputs.
      if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kListed;
      Message(find_texts::kCannotWrite + WriteErrorText(errno ? errno : EIO) + ".");
      return kRefused;
    case Parsed::kUsageError:
      return kRefused;
    case Parsed::kRun:
      break;
  }
  FindProgram program(o);
  return program.Run();
}

}  // namespace
}  // namespace quorvex

int main(int argc, char** argv) {
  std::vector<std::string> arguments = quorvex::ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  // One more than the arguments, for the null pointer that ends an argv; the count passed on
  // leaves it out.
  pointers.reserve(arguments.size() + 1);
  // The pointers lead into the strings themselves, so the vector must stay unchanged until Run
  // returns.
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return quorvex::Run(static_cast<int>(arguments.size()), pointers.data());
}
