// The start directory: Verz, the drive list LWBox and the directory list
// DirBox kept in agreement through their change events, which run nested
// and end because each control raises no event for the value it shows.
#include "platform/current_directory.h"
#include "platform/paths.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

int16_t Form1::PathExists(const Text& d) { return CanBeMadeCurrent(fs_, d, &SavedDir) ? -1 : 0; }

void Form1::SyncFromVerz() {
  if (ReplacePosixPathInVerz()) return;  // the change ran the synchronisation in drive form
  if (!PathExists(VerzText())) return;
  ui_.LWBox->SetDrive(VerzText().substr(0, 2));
  // Read afresh: the drive change may have rewritten Verz. The directory
  // exists, so this can fail only if it vanished a moment ago, and then the
  // lists simply stay where they are.
  (void)ui_.DirBox->SetPath(VerzText());
}

// A whole path in the system's own form naming an existing directory
// becomes its drive form; PathExists itself knows drive form only.
bool Form1::ReplacePosixPathInVerz() {
  const Text drive_form = fs_.DriveFormOfSystemPath(VerzText());
  if (drive_form.empty() || !PathExists(drive_form)) return false;
  ui_.Verz->SetText(drive_form);
  return true;
}

void Form1::Verz_Change() { SyncFromVerz(); }
void Form1::Verz_Click() { SyncFromVerz(); }
void Form1::Verz_KeyDown() { SyncFromVerz(); }

void Form1::DirBox_Change() { ui_.Verz->SetText(ui_.DirBox->Path()); }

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
  if (DriveLetterOf(chosen) == DriveLetterOf(LastDrive)) LastDrive = u"c:";
  ui_.LWBox->SetDrive(LastDrive);
}

}  // namespace quorvex
