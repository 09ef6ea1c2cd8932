#include "window/form_settings.h"

#include <optional>
#include <utility>

#include "app/settings/settings_file.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/line_edit.h"

namespace quorvex {
namespace {

Text TextOf(const LimitedLineEdit& box) { return box.text().toStdU16String(); }

void SetText(LimitedLineEdit& box, const Text& text) {
  box.SetText(QString::fromStdU16String(text));
}

// A value the box does not take leaves it as it was; the read has failed
// then, and ResetSettings follows.
void SetValue(TriStateCheckBox& box, const std::optional<int>& value) {
  if (value) (void)box.SetValue(*value);
}

}  // namespace

FormSettings::FormSettings(Form1& form) : form_(form) {}

FormSettings::FormSettings(Form1& form, Text executable_path)
    : form_(form), executable_path_(std::move(executable_path)) {}

void FormSettings::BuildCfgPath() {
  CfgPath = executable_path_.empty() ? CfgPathOfThisProgram(form_.file_system())
                                     : CfgPathFor(executable_path_);
}

void FormSettings::SaveSettings() {
  const Form1Controls& ui = form_.ui();
  SettingsValues values;
  values.verz = TextOf(*ui.Verz);
  values.rekursiv = ui.Rekursiv->Value();
  values.mask = TextOf(*ui.Mask);
  values.mask_exclude = ui.MaskExclude->Value();
  values.mask_in_zip = ui.MaskInZip->Value();
  values.text = TextOf(*ui.Text);
  values.text_exclude = ui.TextExclude->Value();
  values.text_case_sensiv = ui.TextCaseSensiv->Value();
  values.auto_track = ui.AutoTrack->Value();
  values.do_save_settings = ui.DoSaveSettings->Value();
  (void)WriteSettingsFile(form_.file_system(), CfgPath, values);
}

void FormSettings::ResetSettings() {
  const Form1Controls& ui = form_.ui();
  // Without a drive c: to ask, the start directory stays as it is.
  Result<Text> drive_c = form_.file_system().CurrentDirectory(u'c');
  if (drive_c) SetText(*ui.Verz, *drive_c);
  (void)ui.Rekursiv->SetValue(0);
  SetText(*ui.Mask, u"*");
  (void)ui.MaskExclude->SetValue(0);
  (void)ui.MaskInZip->SetValue(0);
  SetText(*ui.Text, Text());
  (void)ui.TextCaseSensiv->SetValue(1);
  (void)ui.TextExclude->SetValue(0);
  (void)ui.AutoTrack->SetValue(1);
  (void)ui.DoSaveSettings->SetValue(1);
}

void FormSettings::LoadSettings() {
  const Form1Controls& ui = form_.ui();
  const SettingsRead read = ReadSettingsFile(form_.file_system(), CfgPath);
  // A start directory from the command line comes first; a stored one that
  // is gone is passed over without a word.
  if (TrimSpaces(form_.CommandLineArgument()).empty() && form_.PathExists(read.verz_as_read)) {
    SetText(*ui.Verz, read.verz);
  }
  SetValue(*ui.Rekursiv, read.rekursiv);
  SetText(*ui.Mask, read.mask);
  SetValue(*ui.MaskExclude, read.mask_exclude);
  SetValue(*ui.MaskInZip, read.mask_in_zip);
  SetText(*ui.Text, read.text);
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
