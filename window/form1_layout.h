// The main window's controls as one table: name, kind, caption or initial
// text, place and size in twips, initial state. The rows stand in focus
// order (the order of the Tab key); labels never take the focus.
#pragma once

#include "window/window_texts.h"

namespace quorvex {

enum class ControlKind {
  kTextBox,   // one line, with a typing limit
  kCheckBox,  // values 0, 1, 2
  kCommandButton,
  kOptionButton,  // an element of the group Ansicht
  kListBox,       // in the order appended, extended multi-selection
  kDriveList,
  kDirectoryList,
  kSortedListBox,  // sorted, outside the visible area
  kLabel,          // one line
  kLockedTextBox,  // multi-line, the user cannot edit it
};

enum ControlState : unsigned {
  kPlain = 0,
  kIsChecked = 1 << 0,   // check box value 1
  kIsSelected = 1 << 1,  // the selected option button of its group
  kIsHidden = 1 << 2,
  kIsDisabled = 1 << 3,
  kBoldFont = 1 << 4,  // MS Sans Serif 8.25 pt bold, the platform's sans-serif where missing
};

struct ControlRow {
  const char* name;
  ControlKind kind;
  const char16_t* caption;
  int left, top, width, height;  // twips from the client area's top left corner
  unsigned state;
  int typing_limit;  // text boxes: characters the user may type
};

// The window's client area and its first place on the screen, in twips.
inline constexpr int kClientWidth = 9135;
inline constexpr int kClientHeight = 6915;
inline constexpr int kInitialLeft = 1065;
inline constexpr int kInitialTop = 1605;

namespace wt = window_texts;
using K = ControlKind;

// clang-format off
inline constexpr ControlRow kControls[] = {
    // name            kind               caption               left  top   width height state         typing limit
    {"Verz",            K::kTextBox,       u"",                  60,   360,  4455, 315,  kPlain, 260},
    {"Rekursiv",        K::kCheckBox,      wt::kRekursiv,        1500, 120,  3015, 195,  kPlain, 0},
    {"Mask",            K::kTextBox,       u"*",                 60,   1080, 4455, 315,  kPlain, 260},
    {"MaskExclude",     K::kCheckBox,      wt::kExkludieren,     1500, 840,  1275, 195,  kPlain, 0},
    {"MaskInZip",       K::kCheckBox,      wt::kMaskInZip,       2820, 840,  1695, 195,  kPlain, 0},
    {"Text",            K::kTextBox,       u"",                  60,   1800, 4455, 315,  kPlain, 130},
    {"TextExclude",     K::kCheckBox,      wt::kExkludieren,     1500, 1560, 1275, 195,  kPlain, 0},
    {"TextCaseSensiv",  K::kCheckBox,      wt::kTextCaseSensiv,  2820, 1560, 1335, 195,  kIsChecked, 0},
    {"Starte",          K::kCommandButton, wt::kStarteIdle,      60,   2280, 4455, 375,  kBoldFont, 0},
    {"SearchInResults", K::kCheckBox,      wt::kSearchInResults, 60,   2760, 2595, 255,  kPlain, 0},
    {"DoSaveSettings",  K::kCheckBox,      wt::kDoSaveSettings,  60,   3000, 2595, 255,  kIsChecked, 0},
    {"defaults",        K::kCommandButton, wt::kDefaults,        2700, 2760, 915,  255,  kPlain, 0},
    {"SaveNow",         K::kCommandButton, wt::kSaveNow,         2700, 3060, 915,  255,  kPlain, 0},
    {"HilfeMaske",      K::kCommandButton, wt::kHilfeMaske,      3660, 2760, 855,  255,  kPlain, 0},
    {"Hilfe",           K::kCommandButton, wt::kHilfe,           3660, 3060, 855,  255,  kPlain, 0},
    {"Ansicht(0)",      K::kOptionButton,  wt::kAnsichtResults,  60,   3360, 2055, 255,  kIsSelected, 0},
    {"Ansicht(1)",      K::kOptionButton,  wt::kAnsichtErrors,   2220, 3360, 1095, 255,  kPlain, 0},
    {"AutoTrack",       K::kCheckBox,      wt::kAutoTrack,       3480, 3360, 1095, 255,  kIsChecked, 0},
    {"List3",           K::kListBox,       u"",                  60,   3660, 9015, 2985, kIsDisabled, 0},
    {"ErrLog",          K::kListBox,       u"",                  60,   3660, 9015, 2985, kIsHidden, 0},
    {"LWBox",           K::kDriveList,     u"",                  4620, 60,   4455, 315,  kPlain, 0},
    {"DirBox",          K::kDirectoryList, u"",                  4620, 420,  4455, 3180, kPlain, 0},
    {"List1",           K::kSortedListBox, u"",                  180,  7320, 795,  255,  kPlain, 0},
    {"List2",           K::kSortedListBox, u"",                  1080, 7320, 855,  255,  kPlain, 0},
    {"Label1",          K::kLabel,         wt::kLabelMask,       60,   840,  1395, 255,  kPlain, 0},
    {"Label2",          K::kLabel,         wt::kLabelText,       60,   1560, 1395, 255,  kPlain, 0},
    {"Label3",          K::kLabel,         wt::kLabelVerz,       60,   120,  1395, 255,  kPlain, 0},
    {"Status",          K::kLabel,         wt::kStatusInitial,   60,   6660, 9015, 255,  kPlain, 0},
    {"Zwischenablage",  K::kLockedTextBox, wt::kZwischenablage,  2040, 7320, 1335, 285,  kPlain, 0},
};
// clang-format on

}  // namespace quorvex
