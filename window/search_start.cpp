// The press of Starte, which starts a search or requests its stop, and
// Buttons, which switches the window between its idle and searching states.
#include "engine/search_start.h"

#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

void Form1::Starte_Click() {
  if (StopFlag == 0) {  // a search runs: it notices the flag after the entry at hand
    StopFlag = -1;
    return;
  }
  SearchRequest request;
  request.mask = MaskText();
  request.directory = VerzText();
  request.text = ui_.Text->GetText();
  request.case_sensitive = ui_.TextCaseSensiv->Value() != 0;
  request.in_results = ui_.SearchInResults->Value() != 0;
  const char16_t* refusal = StartSearch(
      engine_, *this, fs_, request,
      [this](const Text& mask) {
        ui_.Mask->SetText(mask);
        Buttons(0);
      },
      &SavedDir);
  if (refusal) {
    ShowMessage(refusal);
    return;
  }
  Buttons(1);
}

void Form1::Buttons(const int16_t& l) {
  if (l == 0) {
    ui_.SearchInResults->SetEnabled(false);
    ui_.Starte->SetCaption(window_texts::kStarteRunning);
    StopFlag = 0;
    for (Control* control : std::initializer_list<Control*>{
             ui_.HilfeMaske, ui_.Hilfe, ui_.defaults, ui_.DoSaveSettings, ui_.LWBox, ui_.DirBox,
             ui_.Verz, ui_.Rekursiv, ui_.Mask, ui_.MaskExclude, ui_.MaskInZip, ui_.Text,
             ui_.TextExclude, ui_.TextCaseSensiv}) {
      control->SetEnabled(false);
    }
    return;
  }
  for (Control* control : std::initializer_list<Control*>{
           ui_.HilfeMaske, ui_.Hilfe, ui_.defaults, ui_.DoSaveSettings, ui_.Mask, ui_.MaskExclude,
           ui_.Text, ui_.TextCaseSensiv, ui_.TextExclude, ui_.SearchInResults}) {
    control->SetEnabled(true);
  }
  // The five that SearchInResults keeps disabled while it is checked.
  if (ui_.SearchInResults->Value() == 0) {
    for (Control* control : std::initializer_list<Control*>{ui_.Rekursiv, ui_.MaskInZip, ui_.Verz,
                                                            ui_.LWBox, ui_.DirBox}) {
      control->SetEnabled(true);
    }
  }
  StopFlag = -1;
  ui_.Starte->SetCaption(window_texts::kStarteIdle);
}

}  // namespace quorvex
