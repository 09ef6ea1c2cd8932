// The settings file as the window sees it: CfgPath, and the three
// procedures that write the window's ten settings into the file, read them
// back into the window, and put them back to their defaults. The file's
// format is settings_file.h's; this is the part that talks to Form1.
#pragma once

#include <functional>

#include "base/text.h"
#include "window/form1.h"

namespace quorvex {

class FormSettings {
 public:
  // The settings of the running program, beside its executable or in the
  // user's settings folder (SettingsLocationFor).
  explicit FormSettings(Form1& form);
  // The settings of the executable at this drive-form path, as if it ran
  // (tests keep their file in a directory of their own this way).
  FormSettings(Form1& form, Text executable_path);

  // Full path of the settings file; built by BuildCfgPath as the load ends.
  Text CfgPath;
  // The folder a save makes first when it is missing; empty beside the
  // executable.
  Text CfgFolder;

  void BuildCfgPath();
  // The ten values as the window holds them now; a failed write is silent
  // and keeps the previous file.
  void SaveSettings();
  // The defaults of SettingsValues, the start directory the current one of
  // drive c:; the file is left alone.
  void ResetSettings();
  // Reads the file into the window, and falls back to ResetSettings when
  // anything about the read failed.
  void LoadSettings();

  // What the window's load, SaveNow, defaults and close run. integrity_check
  // is the load's first step (may be empty).
  Form1Hooks Hooks(std::function<bool()> integrity_check);

 private:
  Form1& form_;
  Text executable_path_;  // empty: ask the file system when the path is built
};

}  // namespace quorvex
