// Form1, the program's one window: every control of a search, the two lists
// of its outcome, the status line, and the procedures that run behind them.
// It is the engine's window: the search reads its controls and fills its
// lists through SearchWindow, on this thread, with the user's input handled
// inside LetEventsRun.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/search_engine.h"
#include "engine/search_window.h"
#include "platform/file_system.h"
#include "window/controls.h"

namespace quorvex {

// The controls by the names the program gives them; the toolkit owns them.
struct Form1Controls {
  TextBoxControl* Verz;
  CheckBoxControl* Rekursiv;
  TextBoxControl* Mask;
  CheckBoxControl* MaskExclude;
  CheckBoxControl* MaskInZip;
  TextBoxControl* Text;
  CheckBoxControl* TextExclude;
  CheckBoxControl* TextCaseSensiv;
  ButtonControl* Starte;
  CheckBoxControl* SearchInResults;
  CheckBoxControl* DoSaveSettings;
  ButtonControl* defaults;
  ButtonControl* SaveNow;
  ButtonControl* HilfeMaske;
  ButtonControl* Hilfe;
  std::array<OptionButtonControl*, 2> Ansicht;
  CheckBoxControl* AutoTrack;
  ListBoxControl* List3;
  ListBoxControl* ErrLog;
  DriveListControl* LWBox;
  DirectoryListControl* DirBox;
  SortedListControl* List1;
  SortedListControl* List2;
  LabelControl* Label1;
  LabelControl* Label2;
  LabelControl* Label3;
  LabelControl* Status;
  ClipboardBoxControl* Zwischenablage;
};

// The Form1Controls of a control set whose members carry the controls' own
// names (each toolkit's set, the tests' in-memory one); the two option
// buttons of Ansicht are passed apart, as sets keep them differently.
template <class Set>
Form1Controls ControlsOf(Set& s, OptionButtonControl* ansicht0, OptionButtonControl* ansicht1) {
  return Form1Controls{&s.Verz,           &s.Rekursiv,
                       &s.Mask,           &s.MaskExclude,
                       &s.MaskInZip,      &s.Text,
                       &s.TextExclude,    &s.TextCaseSensiv,
                       &s.Starte,         &s.SearchInResults,
                       &s.DoSaveSettings, &s.defaults,
                       &s.SaveNow,        &s.HilfeMaske,
                       &s.Hilfe,          {ansicht0, ansicht1},
                       &s.AutoTrack,      &s.List3,
                       &s.ErrLog,         &s.LWBox,
                       &s.DirBox,         &s.List1,
                       &s.List2,          &s.Label1,
                       &s.Label2,         &s.Label3,
                       &s.Status,         &s.Zwischenablage};
}

// What the start-up checks and the settings file plug into the window.
// Any of them may be left empty.
struct Form1Hooks {
  std::function<bool()> IntegrityCheck;  // the load's first step; false: the program ends at once
  std::function<void()> LoadSettings;    // the load's last step: CfgPath, then LoadSettings
  std::function<void()> SaveSettings;    // SaveNow, and the close handler
  std::function<void()> ResetSettings;   // defaults
};

class Form1 : public SearchWindow {
  // First, so that the public StopFlag can refer into the engine.
  FileSystem& fs_;
  WindowFrame& frame_;
  MessageBoxes& messages_;
  DesktopOpener& opener_;
  SearchEngine engine_;

 public:
  // Shows the start directory in the drive and directory lists and then
  // listens to the controls' events.
  Form1(FileSystem& fs, const Form1Controls& controls, WindowFrame& frame, MessageBoxes& messages,
        DesktopOpener& opener);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  const Form1Controls& ui() const { return ui_; }
  SearchEngine& engine() { return engine_; }
  FileSystem& file_system() { return fs_; }
  void SetHooks(Form1Hooks hooks) { hooks_ = std::move(hooks); }

  // Window-level values.
  int16_t& StopFlag;  // the engine's: set (-1) while idle or a stop was requested
  Text LastDrive = u"c:";
  Text SavedDir;
  int16_t Loaded = 0;
  // The command line's argument text as the load was given it.
  const Text& CommandLineArgument() const { return command_line_argument_; }

  // The load: the start-up check, the window shown in the middle of the
  // screen, the start directory, the placeholder, the settings. False when
  // the start-up check ends the program.
  bool Form_Load(const Text& command_line_argument);
  // Every close request goes through here; cancel set to 1 refuses it.
  // Closed while a stopped search is still ending, the search finishes on
  // the hidden window, which the toolkit keeps until its event loop returns.
  void Form_QueryUnload(int16_t& cancel, int16_t unload_mode);

  // -1 when d can be made the current directory of its drive (which is left
  // as it was), else 0.
  int16_t PathExists(const Text& d);
  // Moves the drive and directory lists to the directory Verz names.
  void SyncFromVerz();
  // 0: the searching state; any other value: idle.
  void Buttons(const int16_t& l);
  // Top first, then left: half the screen less half the window's outer
  // size. The load runs it before the window is shown; a toolkit whose
  // frame comes later may run it again.
  void CenterOnScreen();
  // What a result opens as: an archive entry its archive, the part before
  // the first "/".
  static Text ContainerPath(const Text& s);

  // SearchWindow: what the engine reads and fills.
  Text MaskText() override;
  int CheckValue(CheckBox box) override;
  int ItemCount(ListBox list) override;
  Text Item(ListBox list, int index) override;
  void AddItem(ListBox list, const Text& item) override;
  void RemoveItem(ListBox list, int index) override;
  void ClearItems(ListBox list) override;
  void SetCurrentItem(ListBox list, int index) override;
  void SetResultsEnabled(bool enabled) override;
  void SetStatus(const Text& text) override;
  void LetEventsRun() override;
  void LetEventsRunBetweenEntries() override;
  void Beep() override;

 private:
  void ShowStartDirectory();
  void ConnectEvents();
  int ShowMessage(const char16_t* text);

  // Event handlers, by control and event.
  void Ansicht_Click(int16_t index);
  void SearchInResults_Click();
  void MaskInZip_Click();
  void Starte_Click();
  void Verz_Change();
  void Verz_Click();
  void Verz_KeyDown();
  void DirBox_Change();
  void LWBox_Change();
  void List3_DblClick();
  void List3_KeyPress(int16_t key_ascii);
  void ErrLog_KeyPress(int16_t key_ascii);
  void HilfeMaske_Click();
  void Hilfe_Click();

  bool ReplacePosixPathInVerz();
  void CopySelectedLines(ListBoxControl& list);
  void SelectAllLines(ListBoxControl& list);
  ListBoxControl* ListFor(ListBox list);
  Text VerzText() const;

  Form1Controls ui_;
  Form1Hooks hooks_;
  Text command_line_argument_;
};

// The texts of the two help boxes, lines joined by single CRs.
Text MaskHelpText();
Text InfoText();

}  // namespace quorvex
