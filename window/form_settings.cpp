#include "window/form_settings.h"

#include <optional>
#include <utility>

#include "settings/settings_file.h"

namespace quorvex {
namespace {

// A value the box does not take leaves it as it was; the read has failed
// then, and ResetSettings follows.
void SetValue(CheckBoxControl& box, const std::optional<int>& value) {
  if (value) (void)box.SetValue(*value);
}

}  // namespace

FormSettings::FormSettings(Form1& form) : form_(form) {}

FormSettings::FormSettings(Form1& form, Text executable_path)
    : form_(form), executable_path_(std::move(executable_path)) {}

void FormSettings::BuildCfgPath() {
  FileSystem& fs = form_.file_system();
  const SettingsLocation location =
      SettingsLocationFor(fs, executable_path_.empty() ? fs.ExecutablePath() : executable_path_);
  CfgPath = location.cfg_path;
  CfgFolder = location.folder_to_make;
}

void FormSettings::SaveSettings() {
  const Form1Controls& ui = form_.ui();
  SettingsValues values;
  values.verz = ui.Verz->GetText();
  values.rekursiv = ui.Rekursiv->Value();
  values.mask = ui.Mask->GetText();
  values.mask_exclude = ui.MaskExclude->Value();
  values.mask_in_zip = ui.MaskInZip->Value();
  values.text = ui.Text->GetText();
  values.text_exclude = ui.TextExclude->Value();
  values.text_case_sensiv = ui.TextCaseSensiv->Value();
  values.auto_track = ui.AutoTrack->Value();
  values.do_save_settings = ui.DoSaveSettings->Value();
  // A folder that cannot be made leaves the write to fail, silently.
  if (!CfgFolder.empty()) (void)form_.file_system().MakeDirectories(CfgFolder);
  (void)WriteSettingsFile(form_.file_system(), CfgPath, values);
}

void FormSettings::ResetSettings() {
  const Form1Controls& ui = form_.ui();
  const SettingsValues defaults;
  // The start directory is the current directory of drive c:; without a
  // drive c: to ask, it stays as it is.
  Result<Text> drive_c = form_.file_system().CurrentDirectory(u'c');
  if (drive_c) ui.Verz->SetText(*drive_c);
  (void)ui.Rekursiv->SetValue(defaults.rekursiv);
  ui.Mask->SetText(defaults.mask);
  (void)ui.MaskExclude->SetValue(defaults.mask_exclude);
  (void)ui.MaskInZip->SetValue(defaults.mask_in_zip);
  ui.Text->SetText(defaults.text);
  (void)ui.TextCaseSensiv->SetValue(defaults.text_case_sensiv);
  (void)ui.TextExclude->SetValue(defaults.text_exclude);
  (void)ui.AutoTrack->SetValue(defaults.auto_track);
  (void)ui.DoSaveSettings->SetValue(defaults.do_save_settings);
}

void FormSettings::LoadSettings() {
  const Form1Controls& ui = form_.ui();
  const SettingsRead read = ReadSettingsFile(form_.file_system(), CfgPath);
  // A start directory from the command line comes first; a stored one that
  // is gone is passed over without a word.
  if (TrimSpaces(form_.CommandLineArgument()).empty() && form_.PathExists(read.verz_as_read)) {
    ui.Verz->SetText(read.verz);
  }
  SetValue(*ui.Rekursiv, read.rekursiv);
  ui.Mask->SetText(read.mask);
  SetValue(*ui.MaskExclude, read.mask_exclude);
  SetValue(*ui.MaskInZip, read.mask_in_zip);
  ui.Text->SetText(read.text);
  SetValue(*ui.TextExclude, read.text_exclude);
  SetValue(*ui.TextCaseSensiv, read.text_case_sensiv);
  SetValue(*ui.AutoTrack, read.auto_track);
  SetValue(*ui.DoSaveSettings, read.do_save_settings);
  if (read.failed) ResetSettings();
}

Form1Hooks FormSettings::Hooks(std::function<bool()> integrity_check) {
  Form1Hooks hooks;
  hooks.IntegrityCheck = std::move(integrity_check);
  hooks.LoadSettings = [this] {
    BuildCfgPath();
    LoadSettings();
  };
  hooks.SaveSettings = [this] { SaveSettings(); };
  hooks.ResetSettings = [this] { ResetSettings(); };
  return hooks;
}

}  // namespace quorvex
