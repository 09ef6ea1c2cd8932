#include "settings/settings_file.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorvex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Far beyond any line the program writes (its texts are paths, masks and
// search texts), and still a sensible amount of memory.
constexpr size_t kMaxLineBytes = size_t{16} << 20;
constexpr size_t kPieceBytes = size_t{64} << 10;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool HasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<uint8_t>(b) >= 0x80; });
}

// A CR or LF inside a text would end its line early and shift every line
// after it, so the next start would read the settings as broken and reset
// them all; such a character is written as a space instead.
Text OnOneLine(TextView text) {
  Text out(text);
  std::replace(out.begin(), out.end(), u'\r', u' ');
  std::replace(out.begin(), out.end(), u'\n', u' ');
  return out;
}

void AppendLine(std::string& file, TextView line) {
  file += EncodeSettingsLine(line);
  file += kLineEnd;
}

void AppendNumber(std::string& file, int value) {
  file += std::to_string(value);
  file += kLineEnd;
}

// The file's lines as its reader meets them: a line ends at CR LF, at a CR
// alone, or at an LF alone (the file may have been edited on this system);
// the end is not part of the line. A read past the last line fails. The
// bytes come in pieces from next_piece (an empty piece: the end), so a file
// is never held whole; of a line longer than kMaxLineBytes only that many
// bytes are kept, the rest is passed over.
class LineReader {
 public:
  using NextPiece = std::function<std::string_view()>;
  explicit LineReader(NextPiece next_piece) : next_piece_(std::move(next_piece)) {}

  // Reads the next line into buffer; false, leaving buffer as it was, when
  // there is none.
  bool ReadLine(Text& buffer) {
    std::string line;
    bool any = false;
    for (;;) {
      if (position_ == piece_.size() && !NextPieceRead()) break;
      if (after_cr_) {
        after_cr_ = false;
        if (piece_[position_] == '\n') {
          ++position_;
          continue;
        }
      }
      any = true;
      const size_t end = std::min(piece_.find_first_of("\r\n", position_), piece_.size());
      const size_t room = kMaxLineBytes - line.size();
      line.append(piece_.substr(position_, std::min(end - position_, room)));
      position_ = end;
      if (end < piece_.size()) {
        after_cr_ = piece_[end] == '\r';
        ++position_;
        break;
      }
    }
    if (!any) return false;
    buffer = DecodeSettingsLine(line);
    return true;
  }

 private:
  bool NextPieceRead() {
    if (ended_) return false;
    piece_ = next_piece_();
    position_ = 0;
    ended_ = piece_.empty();
    return !ended_;
  }

  NextPiece next_piece_;
  std::string_view piece_;
  size_t position_ = 0;
  bool after_cr_ = false;  // the last line ended at a CR: an LF right after it is its end too
  bool ended_ = false;
};

// Rounds a non-negative decimal number given as its whole part (capped, it
// only has to tell 0, 1 and 2 from the rest) and the first digit of its
// fraction with whether any later fraction digit is non-zero. A half goes to
// the even neighbour.
int RoundHalfToEven(int whole, int first_fraction_digit, bool more_after_first) {
  if (first_fraction_digit > 5) return whole + 1;
  if (first_fraction_digit < 5) return whole;
  if (more_after_first) return whole + 1;
  return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace

Text TrimSpaces(TextView text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == TextView::npos) return Text();
  const size_t last = text.find_last_not_of(u' ');
  return Text(text.substr(first, last - first + 1));
}

// Windows-1252 where it is faithful; UTF-8 where a character has no
// Windows-1252 byte, and also where the Windows-1252 bytes would read back
// as UTF-8 ("Ã¤" would come back as "ä"), since the reader takes every line
// that is valid UTF-8 with non-ASCII bytes as UTF-8.
std::string EncodeSettingsLine(TextView line) {
  bool lossless = true;
  std::string bytes = Cp1252Encode(line, &lossless);
  if (lossless && !(HasNonAscii(bytes) && IsValidUtf8(bytes))) return bytes;
  return Utf8Encode(line);
}

Text DecodeSettingsLine(std::string_view bytes) {
  if (HasNonAscii(bytes) && IsValidUtf8(bytes)) return Utf8Decode(bytes);
  return Cp1252Decode(bytes);
}

std::optional<int> CheckValueOfLine(TextView line) {
  constexpr int kCap = 10;  // anything from here on is not a check box's value
  size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
    negative = line[i] == u'-';
    ++i;
  }
  bool any_digit = false;
  int whole = 0;
  for (skip_blanks(); i < line.size() && IsDigit(line[i]); ++i, skip_blanks()) {
    whole = std::min(kCap, whole * 10 + (line[i] - u'0'));
    any_digit = true;
  }
  int first_fraction_digit = 0;
  bool more_after_first = false;
  if (i < line.size() && line[i] == u'.') {
    ++i;
    bool first = true;
    for (skip_blanks(); i < line.size() && IsDigit(line[i]); ++i, skip_blanks()) {
      const int digit = line[i] - u'0';
      if (first) {
        first_fraction_digit = digit;
        first = false;
      } else if (digit != 0) {
        more_after_first = true;
      }
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  const int rounded = RoundHalfToEven(whole, first_fraction_digit, more_after_first);
  if (rounded == 0) return 0;  // -0.4 and -0.5 round to a zero, which is 0
  if (negative || rounded > 2) return std::nullopt;
  return rounded;
}

std::string EncodeSettings(const SettingsValues& values) {
  std::string file;
  AppendLine(file, TrimSpaces(OnOneLine(values.verz)));
  AppendNumber(file, values.rekursiv);
  AppendLine(file, TrimSpaces(OnOneLine(values.mask)));
  AppendNumber(file, values.mask_exclude);
  AppendNumber(file, values.mask_in_zip);
  AppendLine(file, OnOneLine(values.text));  // unchanged: blanks at its ends stay
  AppendNumber(file, values.text_exclude);
  AppendNumber(file, values.text_case_sensiv);
  AppendNumber(file, values.auto_track);
  AppendNumber(file, values.do_save_settings);
  return file;
}

namespace {

SettingsRead DecodeLines(LineReader& reader, bool opened) {
  SettingsRead read;
  if (!opened) read.failed = true;
  Text buffer;
  // Each line is read into the one buffer; a read that fails keeps what the
  // buffer held and fails the whole read, which goes on all the same.
  const auto next_line = [&]() -> const Text& {
    if (!reader.ReadLine(buffer)) read.failed = true;
    return buffer;
  };
  const auto next_text = [&] { return TrimSpaces(next_line()); };
  const auto next_number = [&] {
    std::optional<int> value = CheckValueOfLine(next_line());
    if (!value) read.failed = true;
    return value;
  };
  read.verz_as_read = next_line();
  read.verz = TrimSpaces(read.verz_as_read);
  read.rekursiv = next_number();
  read.mask = next_text();
  read.mask_exclude = next_number();
  read.mask_in_zip = next_number();
  read.text = next_text();
  read.text_exclude = next_number();
  read.text_case_sensiv = next_number();
  read.auto_track = next_number();
  read.do_save_settings = next_number();
  return read;
}

}  // namespace

SettingsRead DecodeSettings(std::optional<std::string_view> file) {
  bool given = file.has_value();
  LineReader reader([&]() -> std::string_view {
    if (!given) return {};
    given = false;
    return *file;
  });
  return DecodeLines(reader, file.has_value());
}

Result<void> WriteSettingsFile(FileSystem& fs, const Text& cfg_path, const SettingsValues& values) {
  return fs.ReplaceFile(cfg_path, EncodeSettings(values));
}

SettingsRead ReadSettingsFile(FileSystem& fs, const Text& cfg_path) {
  Result<std::unique_ptr<InputFile>> file = fs.OpenReadHere(cfg_path);
  if (!file) return DecodeSettings(std::nullopt);
  std::vector<uint8_t> piece(kPieceBytes);
  bool read_failed = false;
  LineReader reader([&]() -> std::string_view {
    Result<size_t> got = (*file)->Read(piece.data(), piece.size());
    if (!got) read_failed = true;
    if (!got || *got == 0) return {};
    return {reinterpret_cast<const char*>(piece.data()), *got};
  });
  SettingsRead read = DecodeLines(reader, true);
  if (read_failed || !(*file)->Close()) read.failed = true;
  return read;
}

Text CfgPathFor(const Text& executable_path) {
  const size_t last = executable_path.rfind(u'\\');
  if (last == Text::npos || last + 1 == executable_path.size()) return Text();
  // The directory holding a file at a drive's root is the root, "c:\".
  const bool at_root = last == 2 && executable_path[1] == u':';
  Text directory = executable_path.substr(0, at_root ? last + 1 : last);
  if (directory.back() != u'\\') directory += u'\\';
  const Text name = executable_path.substr(last + 1);
  const size_t dot = name.rfind(u'.');
  // A name that begins with its only dot (".quorvex") has no extension.
  const Text stem = dot == Text::npos || dot == 0 ? name : name.substr(0, dot);
  return directory + stem + u".cfg";
}

Text CfgPathOfThisProgram(FileSystem& fs) { return CfgPathFor(fs.ExecutablePath()); }

SettingsLocation SettingsLocationFor(FileSystem& fs, const Text& executable_path) {
  SettingsLocation beside{CfgPathFor(executable_path), Text()};
  if (beside.cfg_path.empty() || fs.EntryExists(beside.cfg_path)) return beside;
  const size_t last = beside.cfg_path.rfind(u'\\');
  if (fs.CanCreateIn(beside.cfg_path.substr(0, last + 1))) return beside;
  const Text folder = fs.UserSettingsDirectory();
  if (folder.empty()) return beside;  // nowhere to keep them: nothing is saved
  Text path = folder;
  if (path.back() != u'\\') path += u'\\';
  path += beside.cfg_path.substr(last + 1);
  return {path, folder};
}

}  // namespace quorvex
