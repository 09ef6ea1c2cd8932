// The press of Starte, which starts a search or requests its stop, and
// Buttons, which switches the window between its idle and searching states.
#include <QPushButton>

#include "engine/mask_match.h"
#include "engine/search_texts.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

void Form1::Starte_Click() {
  if (StopFlag == 0) {  // a search runs: it notices the flag after the entry at hand
    StopFlag = -1;
    return;
  }
  // The checks come before anything changes.
  const Text mask = MaskText();
  if (mask.empty()) {
    ShowMessage(texts::kNoMask);
    return;
  }
  if (!MaskIsValid(LowerText(mask))) {  // judged as the search will use it
    ShowMessage(texts::kBadMask);
    return;
  }
  if (!PathExists(VerzText())) {
    ShowMessage(texts::kNoDirectory);
    return;
  }

  PrepareSearchText(ui_.Text->text().toStdU16String(), ui_.TextCaseSensiv->Value() != 0,
                    engine_.SearchText, engine_.SearchTextWide);
  ui_.Mask->SetText(QString::fromStdU16String(LowerText(MaskText())));
  Buttons(0);
  SetResultsEnabled(true);

  if (ui_.SearchInResults->Value() != 0) {
    if (ItemCount(ListBox::kList3) >= 1 && Item(ListBox::kList3, 0) != texts::kPlaceholder) {
      engine_.SearchResults();
    } else {
      SetResultsEnabled(false);
    }
  } else {
    engine_.SucheDatein(VerzText());
  }

  Buttons(1);
}

void Form1::Buttons(const int16_t& l) {
  if (l == 0) {
    ui_.SearchInResults->setEnabled(false);
    ui_.Starte->setText(QString::fromUtf16(window_texts::kStarteRunning));
    StopFlag = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_.HilfeMaske, ui_.Hilfe, ui_.defaults, ui_.DoSaveSettings, ui_.LWBox, ui_.DirBox,
             ui_.Verz, ui_.Rekursiv, ui_.Mask, ui_.MaskExclude, ui_.MaskInZip, ui_.Text,
             ui_.TextExclude, ui_.TextCaseSensiv}) {
      control->setEnabled(false);
    }
    return;
  }
  for (QWidget* control : std::initializer_list<QWidget*>{
           ui_.HilfeMaske, ui_.Hilfe, ui_.defaults, ui_.DoSaveSettings, ui_.Mask, ui_.MaskExclude,
           ui_.Text, ui_.TextCaseSensiv, ui_.TextExclude, ui_.SearchInResults}) {
    control->setEnabled(true);
  }
  // The five that SearchInResults keeps disabled while it is checked.
  if (ui_.SearchInResults->Value() == 0) {
    for (QWidget* control : std::initializer_list<QWidget*>{ui_.Rekursiv, ui_.MaskInZip, ui_.Verz,
                                                            ui_.LWBox, ui_.DirBox}) {
      control->setEnabled(true);
    }
  }
  StopFlag = -1;
  ui_.Starte->setText(QString::fromUtf16(window_texts::kStarteIdle));
}

}  // namespace quorvex
