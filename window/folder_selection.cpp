// The start directory: Verz, the drive list LWBox and the directory list
// DirBox kept in agreement through their change events, which run nested
// and end because each control raises no event for the value it shows.
#include "platform/paths.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/line_edit.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

int16_t Form1::PathExists(const Text& d) {
  if (d.empty()) return 0;
  Result<Text> saved = fs_.CurrentDirectory(d[0]);
  if (!saved) return 0;
  SavedDir = *saved;
  if (!fs_.MakeCurrent(d)) return 0;
  // SavedDir was read a moment ago; should it have vanished since, the
  // layer takes the drive's root as current, which is all that can be done.
  (void)fs_.MakeCurrent(SavedDir);
  return -1;
}

void Form1::SyncFromVerz() {
  if (ReplacePosixPathInVerz()) return;  // the change ran the synchronisation in drive form
  if (!PathExists(VerzText())) return;
  ui_.LWBox->SetDrive(VerzText().substr(0, 2));
  // Read afresh: the drive change may have rewritten Verz. The directory
  // exists, so this can fail only if it vanished a moment ago, and then the
  // lists simply stay where they are.
  (void)ui_.DirBox->SetPath(VerzText());
}

// A whole absolute POSIX path naming an existing directory becomes its drive
// form; PathExists itself knows drive form only.
bool Form1::ReplacePosixPathInVerz() {
  const Text text = VerzText();
  if (text.empty() || text[0] != u'/') return false;
  const Text drive_form = DriveFormOf(NormalisePosix(Utf8Encode(text), "/"), fs_.Drives());
  if (drive_form.empty() || !PathExists(drive_form)) return false;
  ui_.Verz->SetText(QString::fromStdU16String(drive_form));
  return true;
}

void Form1::Verz_Change() { SyncFromVerz(); }
void Form1::Verz_Click() { SyncFromVerz(); }
void Form1::Verz_KeyDown() { SyncFromVerz(); }

void Form1::DirBox_Change() { ui_.Verz->SetText(QString::fromStdU16String(ui_.DirBox->Path())); }

void Form1::LWBox_Change() {
  const Text chosen = ui_.LWBox->Value();
  if (ui_.DirBox->SetPath(chosen)) {
    LastDrive = ui_.LWBox->Value().substr(0, 2);
    return;
  }
  ShowMessage(window_texts::kBadDrive);
  // The drive that failed is LastDrive itself: the fallback has failed too,
  // and the list goes to c:, the root of the file system. Should even c:
  // fail, it stays there, since LastDrive is then c: as well.
  if (LowerText(chosen.substr(0, 2)) == LowerText(LastDrive)) LastDrive = u"c:";
  ui_.LWBox->SetDrive(LastDrive);
}

}  // namespace quorvex
