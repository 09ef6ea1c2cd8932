// Form1: the engine's view of the window, the start directory it opens in,
// the events it listens to, the views and the two check-box handlers that
// belong to them.
#include "window/form1.h"

#include "engine/search_texts.h"
#include "window/window_texts.h"

namespace quorvex {

// Passes the controls' events to the handlers and the engine's calls to the controls, with kList2
// kept in a sorted queue and the other lists in visible list boxes. StopFlag is a reference into
// engine_, so engine_ must be initialised before it, and a write here is seen by the search at
// once. The engine gets this object before ui_ is set, so its constructor must not call back into
// the window. The start directory is shown first and the handlers attached afterwards, so those
// first changes reach no handler and LastDrive keeps its initial value.
Form1::Form1(FileSystem& fs, const Form1Controls& controls, WindowFrame& frame,
             MessageBoxes& messages, DesktopOpener& opener)
    : fs_(fs),
      frame_(frame),
      messages_(messages),
      opener_(opener),
      engine_(*this, fs),
      StopFlag(engine_.StopFlag),
      ui_(controls) {
  StopFlag = 0;  // loading; the load sets it once the window is idle
  ShowStartDirectory();
  ConnectEvents();
}

Form1::~Form1() = default;

// The drive list shows the drive of the working directory and the directory
// list its current directory, before any handler listens.
void Form1::ShowStartDirectory() {
  char16_t drive = fs_.WorkingDrive();
  if (!ui_.LWBox->SetDrive(Text{drive, u':'})) {
    // Changed along with the list, so that the directory list below opens c: too and the two
    // agree.
    drive = u'c';
    ui_.LWBox->SetDrive(u"c:");
  }
  // A bare "d:" opens that drive's current directory, not its root. If c: fails as well, the
  // directory list stays as it was.
  if (!ui_.DirBox->SetPath(Text{drive, u':'})) (void)ui_.DirBox->SetPath(u"c:");
}

// The handlers capture this and are not detached by the destructor, so the controls must raise no
// event once Form1 is gone.
void Form1::ConnectEvents() {
  ui_.Verz->Change = [this] { Verz_Change(); };
  ui_.Verz->Click = [this] { Verz_Click(); };
  ui_.Verz->KeyDown = [this] { Verz_KeyDown(); };
  ui_.LWBox->Change = [this] { LWBox_Change(); };
  ui_.DirBox->Change = [this] { DirBox_Change(); };
  ui_.Starte->Click = [this] { Starte_Click(); };
  ui_.SearchInResults->Click = [this] { SearchInResults_Click(); };
  ui_.MaskInZip->Click = [this] { MaskInZip_Click(); };
  // i is captured by value: each button keeps its own index after the loop has ended.
  for (int16_t i = 0; i < 2; ++i) ui_.Ansicht[i]->Click = [this, i] { Ansicht_Click(i); };
  ui_.List3->DblClick = [this] { List3_DblClick(); };
  ui_.List3->KeyPress = [this](int16_t code) { List3_KeyPress(code); };
  ui_.ErrLog->KeyPress = [this](int16_t code) { ErrLog_KeyPress(code); };
  ui_.HilfeMaske->Click = [this] { HilfeMaske_Click(); };
  ui_.Hilfe->Click = [this] { Hilfe_Click(); };
  // The hook is looked up at the click, so SetHooks may come after construction; an empty hook
  // makes the click do nothing.
  ui_.SaveNow->Click = [this] {
    if (hooks_.SaveSettings) hooks_.SaveSettings();
  };
  ui_.defaults->Click = [this] {
    if (hooks_.ResetSettings) hooks_.ResetSettings();
  };
}

int Form1::ShowMessage(const char16_t* text) {
  return messages_.Show(text, window_texts::kAppTitle, MessageButtons::kOk, MessageIcon::kNone);
}

// --- The views -------------------------------------------------------------

void Form1::Ansicht_Click(int16_t index) {
  ui_.List3->SetVisible(false);
  ui_.ErrLog->SetVisible(false);
  if (index == 0) {
    ui_.List3->SetVisible(true);
  } else if (index == 1) {
    ui_.ErrLog->SetVisible(true);
  }
}

void Form1::SearchInResults_Click() {
  // Only 0 enables the controls: checked (1) and greyed (2) both disable them.
  const bool enable = ui_.SearchInResults->Value() == 0;
  for (Control* control : std::initializer_list<Control*>{ui_.Rekursiv, ui_.MaskInZip, ui_.Verz,
                                                          ui_.LWBox, ui_.DirBox}) {
    control->SetEnabled(enable);
  }
}

// The box's value is read only when a search runs.
void Form1::MaskInZip_Click() {}

// --- What the engine reads and fills ----------------------------------------

Text Form1::MaskText() { return ui_.Mask->GetText(); }

int Form1::CheckValue(CheckBox box) {
  switch (box) {
    case CheckBox::kRekursiv:
      return ui_.Rekursiv->Value();
    case CheckBox::kMaskExclude:
      return ui_.MaskExclude->Value();
    case CheckBox::kMaskInZip:
      return ui_.MaskInZip->Value();
    case CheckBox::kTextExclude:
      return ui_.TextExclude->Value();
    case CheckBox::kTextCaseSensiv:
      return ui_.TextCaseSensiv->Value();
    case CheckBox::kAutoTrack:
      return ui_.AutoTrack->Value();
  }
  // A box without a case above reads as unchecked.
  return 0;
}

// Anything but kErrLog gives List3, kList2 included, so callers must deal with kList2 before they
// ask.
ListBoxControl* Form1::ListFor(ListBox list) {
  return list == ListBox::kErrLog ? ui_.ErrLog : ui_.List3;
}

int Form1::ItemCount(ListBox list) {
  if (list == ListBox::kList2) return ui_.List2->Items().Count();
  return ListFor(list)->Count();
}

Text Form1::Item(ListBox list, int index) {
  if (list == ListBox::kList2) {
    const SortedQueue& queue = ui_.List2->Items();
    return index == 0 ? queue.First() : queue.At(index);
  }
  return ListFor(list)->ItemAt(index);
}

// An item added to kList2 lands at its sorted place, so its index may be anywhere; in the other
// lists it becomes the last row.
void Form1::AddItem(ListBox list, const Text& item) {
  if (list == ListBox::kList2) {
    ui_.List2->Items().Insert(item);
    return;
  }
  ListFor(list)->Append(item);
}

void Form1::RemoveItem(ListBox list, int index) {
  if (list != ListBox::kList2) {
    ListFor(list)->RemoveAt(index);
    return;
  }
  SortedQueue& queue = ui_.List2->Items();
  if (index == 0) {
    (void)queue.TakeFirst();
  } else {
    queue.RemoveAt(index);
  }
}

void Form1::ClearItems(ListBox list) {
  if (list == ListBox::kList2) {
    ui_.List2->Items().Clear();
    return;
  }
  ListFor(list)->Clear();
}

void Form1::SetCurrentItem(ListBox list, int index) {
  // The sorted list has no current item, so a call for kList2 is ignored.
  if (list != ListBox::kList2) ListFor(list)->MakeCurrent(index);
}

void Form1::SetResultsEnabled(bool enabled) { ui_.List3->SetEnabled(enabled); }

void Form1::SetStatus(const Text& text) { ui_.Status->SetText(text); }

// Handlers run inside this call, a click on Starte among them, so StopFlag and the controls may
// have changed when it returns.
void Form1::LetEventsRun() { frame_.LetEventsRun(); }

void Form1::LetEventsRunBetweenEntries() { frame_.LetEventsRunBetweenEntries(); }

void Form1::Beep() { frame_.Beep(); }

Text Form1::VerzText() const { return ui_.Verz->GetText(); }

}  // namespace quorvex
