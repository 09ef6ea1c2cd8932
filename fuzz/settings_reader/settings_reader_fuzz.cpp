// The settings reader over arbitrary file contents, and the round trip that
// keeps a setting from one run to the next. Input: a mode byte, then either
// the file's bytes (even mode) or ten values to write and read back (odd
// mode: three counted UTF-8 texts and seven check values).
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/scratch_file.h"
#include "platform/posix/posix_file_system.h"
#include "settings/settings_file.h"

namespace quorvex::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool operator==(const SettingsRead& a, const SettingsRead& b) {
  return a.verz_as_read == b.verz_as_read && a.verz == b.verz && a.rekursiv == b.rekursiv &&
         a.mask == b.mask && a.mask_exclude == b.mask_exclude && a.mask_in_zip == b.mask_in_zip &&
         a.text == b.text && a.text_exclude == b.text_exclude &&
         a.text_case_sensiv == b.text_case_sensiv && a.auto_track == b.auto_track &&
         a.do_save_settings == b.do_save_settings && a.failed == b.failed;
}

bool operator==(const SettingsValues& a, const SettingsValues& b) {
  return a.verz == b.verz && a.rekursiv == b.rekursiv && a.mask == b.mask &&
         a.mask_exclude == b.mask_exclude && a.mask_in_zip == b.mask_in_zip && a.text == b.text &&
         a.text_exclude == b.text_exclude && a.text_case_sensiv == b.text_case_sensiv &&
         a.auto_track == b.auto_track && a.do_save_settings == b.do_save_settings;
}

// The values a successful read restores.
SettingsValues Restored(const SettingsRead& r) {
  SettingsValues v;
  v.verz = r.verz;
  v.rekursiv = r.rekursiv.value_or(-1);
  v.mask = r.mask;
  v.mask_exclude = r.mask_exclude.value_or(-1);
  v.mask_in_zip = r.mask_in_zip.value_or(-1);
  v.text = r.text;
  v.text_exclude = r.text_exclude.value_or(-1);
  v.text_case_sensiv = r.text_case_sensiv.value_or(-1);
  v.auto_track = r.auto_track.value_or(-1);
  v.do_save_settings = r.do_save_settings.value_or(-1);
  return v;
}

bool InRange(const std::optional<int>& v) { return !v || (*v >= 0 && *v <= 2); }

// A text as it stands on its line: CR and LF become spaces, and the reader
// takes the spaces at its ends away.
Text AsWritten(TextView text) {
  Text t(text);
  for (char16_t& c : t) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return TrimSpaces(t);
}

// A lone surrogate has no encoding of its own (it is no character a user can
// type, and a name with bytes that are not UTF-8 is not stored).
bool Storable(TextView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0xD800 || text[i] >= 0xE000) continue;
    bool pair =
        text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (!pair) return false;
    ++i;
  }
  return true;
}

void ReadArbitraryFile(std::string_view bytes) {
  static ScratchFile file("quorvex.cfg");
  static PosixFileSystem fs({{u'c', "/"}});
  file.Write(bytes);
  const SettingsRead from_file = ReadSettingsFile(fs, file.drive());
  const SettingsRead decoded = DecodeSettings(bytes);
  if (!(from_file == decoded)) Fail("the file read differs from decoding its bytes");
  for (const auto& v :
       {decoded.rekursiv, decoded.mask_exclude, decoded.mask_in_zip, decoded.text_exclude,
        decoded.text_case_sensiv, decoded.auto_track, decoded.do_save_settings}) {
    if (!InRange(v)) Fail("a check value outside 0 to 2");
  }
  if (decoded.failed) return;
  // What was restored is saved and restored again unchanged.
  const SettingsValues restored = Restored(decoded);
  const SettingsRead again = DecodeSettings(EncodeSettings(restored));
  if (again.failed || !(Restored(again) == restored)) Fail("restored settings change when saved");
}

void SaveAndRestore(FuzzInput& in) {
  SettingsValues v;
  v.verz = Utf8Decode(in.Counted());
  v.mask = Utf8Decode(in.Counted());
  v.text = Utf8Decode(in.Counted());
  for (int* check : {&v.rekursiv, &v.mask_exclude, &v.mask_in_zip, &v.text_exclude,
                     &v.text_case_sensiv, &v.auto_track, &v.do_save_settings}) {
    *check = in.Byte() % 3;
  }
  const SettingsRead read = DecodeSettings(EncodeSettings(v));
  if (read.failed) Fail("saved settings do not read back");
  SettingsValues expected = v;
  expected.verz = AsWritten(v.verz);
  expected.mask = AsWritten(v.mask);
  expected.text = AsWritten(v.text);
  if (!Storable(v.verz) || !Storable(v.mask) || !Storable(v.text)) return;
  if (!(Restored(read) == expected)) Fail("a setting was lost between saving and restoring");
}

}  // namespace
}  // namespace quorvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorvex::fuzz::FuzzInput in(data, size);
  if (in.Byte() % 2 == 0) {
    quorvex::fuzz::ReadArbitraryFile(in.Rest());
  } else {
    quorvex::fuzz::SaveAndRestore(in);
  }
  return 0;
}
