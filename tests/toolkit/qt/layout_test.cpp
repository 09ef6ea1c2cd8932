// The window and its controls against the layout they were drawn to: names,
// kinds, captions, places and sizes, initial states and the focus order; and
// a picture of the window for the eye.
#include <QBitmap>
#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <set>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// Holds the window to one table, kLayout, whose rows are of this type. The order of the rows
// matters as well as their content, since the focus test derives the expected Tab chain from it.
// Px turns the table's twips into pixels, and CaptionOf and ValueOf read any kind of control in
// the form the table uses. Tests that call Load look at the running window, the others at the
// window as constructed.
struct Expected {
  const char* name;
  // Compared with inherits(), so the name needs its namespace, and a subclass passes too: a
  // TriStateCheckBox row can say QCheckBox.
  const char* qt_class;  // the widget it must be (or derive from)
  // Null skips the comparison, as for the lists; an empty string demands an empty caption.
  const char16_t* caption;
  int left, top, width, height;  // twips
  bool enabled;
  bool shown;
  int value;  // check boxes 0/1, option buttons 1 selected; -1 where it has none
};

// Transcribed from the window's drawing, in focus order.
const Expected kLayout[] = {
    {"Verz", "QLineEdit", u"", 60, 360, 4455, 315, true, true, -1},
    {"Rekursiv", "QCheckBox", u"Inklusive Unterverzeichnisse", 1500, 120, 3015, 195, true, true, 0},
    {"Mask", "QLineEdit", u"*", 60, 1080, 4455, 315, true, true, -1},
    {"MaskExclude", "QCheckBox", u"Exkludieren", 1500, 840, 1275, 195, true, true, 0},
    {"MaskInZip", "QCheckBox", u"Innerhalb von ZIPs", 2820, 840, 1695, 195, true, true, 0},
    {"Text", "QLineEdit", u"", 60, 1800, 4455, 315, true, true, -1},
    {"TextExclude", "QCheckBox", u"Exkludieren", 1500, 1560, 1275, 195, true, true, 0},
    {"TextCaseSensiv", "QCheckBox", u"Case-Sensiv", 2820, 1560, 1335, 195, true, true, 1},
    {"Starte", "QPushButton", u"&Suche starten", 60, 2280, 4455, 375, true, true, -1},
    {"SearchInResults", "QCheckBox", u"Innerhalb des Ergebnis suchen", 60, 2760, 2595, 255, true,
     true, 0},
    {"DoSaveSettings", "QCheckBox", u"Einstellungen speichern", 60, 3000, 2595, 255, true, true, 1},
    {"defaults", "QPushButton", u"defaults", 2700, 2760, 915, 255, true, true, -1},
    {"SaveNow", "QPushButton", u"speichern", 2700, 3060, 915, 255, true, true, -1},
    {"HilfeMaske", "QPushButton", u"maske?", 3660, 2760, 855, 255, true, true, -1},
    {"Hilfe", "QPushButton", u"info", 3660, 3060, 855, 255, true, true, -1},
    {"Ansicht(0)", "QRadioButton", u"Öffnen/Namen kopieren", 60, 3360, 2055, 255, true, true, 1},
    {"Ansicht(1)", "QRadioButton", u"Fehler Log", 2220, 3360, 1095, 255, true, true, 0},
    {"AutoTrack", "QCheckBox", u"AutoTrack", 3480, 3360, 1095, 255, true, true, 1},
    {"List3", "quorvex::ItemList", nullptr, 60, 3660, 9015, 2985, false, true, -1},
    {"ErrLog", "quorvex::ItemList", nullptr, 60, 3660, 9015, 2985, true, false, -1},
    {"LWBox", "quorvex::DriveList", nullptr, 4620, 60, 4455, 315, true, true, -1},
    {"DirBox", "quorvex::DirectoryList", nullptr, 4620, 420, 4455, 3180, true, true, -1},
    {"List1", "quorvex::SortedList", nullptr, 180, 7320, 795, 255, true, true, -1},
    {"List2", "quorvex::SortedList", nullptr, 1080, 7320, 855, 255, true, true, -1},
    {"Label1", "QLabel", u"Dateimaske", 60, 840, 1395, 255, true, true, -1},
    {"Label2", "QLabel", u"Enthaltener Text", 60, 1560, 1395, 255, true, true, -1},
    {"Label3", "QLabel", u"Verzeichnis", 60, 120, 1395, 255, true, true, -1},
    {"Status", "QLabel", u"Status", 60, 6660, 9015, 255, true, true, -1},
    {"Zwischenablage", "quorvex::ClipboardBox", u"Zwischenablage\r\n", 2040, 7320, 1335, 285, true,
     true, -1},
};

// A twip is 1/1440 inch. At 96 dpi 15 twips make a pixel, so 4455 becomes 297 and 315 becomes 21.
// At other densities each number is rounded by itself, and the exact comparisons hold only if the
// window rounds its places and sizes to the same pixels.
int Px(int twips, const QWidget& w) { return qRound(twips * w.logicalDpiY() / 1440.0); }

// QAbstractButton covers the push buttons, check boxes and option buttons in one cast. The lists
// fall through to an empty string, which is never compared because their caption is null.
QString CaptionOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* c = qobject_cast<ClipboardBox*>(w)) return c->Text();
  return QString();
}

// Push buttons, text boxes, labels and lists give -1. So would a plain QCheckBox, and its row,
// which expects 0 or 1, would then fail.
int ValueOf(QWidget* w) {
  if (auto* c = qobject_cast<TriStateCheckBox*>(w)) return c->Value();
  if (auto* r = qobject_cast<QRadioButton*>(w)) return r->isChecked() ? 1 : 0;
  return -1;
}

// The window as created, before its load.
class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, EveryControlHasItsKindCaptionPlaceAndInitialState) {
  // The names in the table are all different, so an equal count together with every name being
  // found leaves no room for a control that the table lacks. Only direct children count, as the
  // lists have inner widgets of their own.
  ASSERT_EQ(form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(),
            static_cast<qsizetype>(std::size(kLayout)));
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(e.name), Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits(e.qt_class)) << w->metaObject()->className();
    if (e.caption) {
      EXPECT_EQ(CaptionOf(w), QString::fromUtf16(e.caption));
    }
    EXPECT_EQ(w->geometry(),
              QRect(Px(e.left, *w), Px(e.top, *w), Px(e.width, *w), Px(e.height, *w)));
    EXPECT_EQ(w->isEnabled(), e.enabled);
    // isHidden() rather than isVisible(): the window is not shown yet, so isVisible() would be
    // false for every control, while isHidden() is true just for one hidden on its own account.
    EXPECT_EQ(!w->isHidden(), e.shown);
    EXPECT_EQ(ValueOf(w), e.value);
  }
}

TEST_F(LayoutTest, TheWindowHasAFixedSizeItsCaptionAndASixteenColourIcon) {
  EXPECT_EQ(form->size(), QSize(Px(9135, *form), Px(6915, *form)));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);

  const QString caption = form->windowTitle();
  // The prefix ends in four spaces. The character after it must not be a space, so exactly four
  // separate it from the rest of the title.
  const QString build = QStringLiteral("Quorvex (build 3b)    ");
  EXPECT_TRUE(caption.startsWith(build)) << caption.toStdString();
  EXPECT_GT(caption.size(), build.size());
  EXPECT_FALSE(caption.at(build.size()).isSpace());

  const QImage icon = form->windowIcon().pixmap(QSize(32, 32)).toImage();
  EXPECT_EQ(icon.size(), QSize(32, 32));
  std::set<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
  }
  // More than two colours rules out a blank or two-tone picture. Pixels are compared with their
  // alpha, so transparency uses up one of the sixteen as well.
  EXPECT_GT(colours.size(), 2u);
  EXPECT_LE(colours.size(), 16u);
}

TEST_F(LayoutTest, VisibleControlsLieInsideTheClientAreaAndTheAuxiliaryOnesBelowIt) {
  const QRect client = form->rect();
  const int margin = Px(60, *form);
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(e.name));
    const std::string name = e.name;
    if (name == "List1" || name == "List2" || name == "Zwischenablage") {
      // These three start at 7320 twips, below the window's height of 6915: row 488 against a last
      // row of 460 at 96 dpi.
      EXPECT_GE(w->geometry().top(), client.bottom());
      continue;
    }
    EXPECT_TRUE(client.contains(w->geometry()));
    EXPECT_GE(w->geometry().left(), margin);
    // QRect::right() is the last column inside, hence the + 1. The widest rows just fit: 60 + 9015
    // is 9075, which is 9135 less the margin of 60.
    EXPECT_LE(w->geometry().right() + 1, client.width() - margin);
  }
  // 6660 + 255 is 6915, the full height, so the status line ends on the window's last row.
  EXPECT_EQ(ui().Status->geometry().bottom(), client.bottom());
}

TEST_F(LayoutTest, StarteAloneHasABoldFontOfItsOwnThatResolvesToAnInstalledFace) {
  const QFont font = ui().Starte->font();
  EXPECT_TRUE(font.bold());
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
  // QFontInfo describes the font really used, not the one asked for.
  EXPECT_FALSE(QFontInfo(font).family().isEmpty());
  for (QWidget* other :
       {static_cast<QWidget*>(ui().Verz), static_cast<QWidget*>(ui().Hilfe),
        static_cast<QWidget*>(ui().Status), static_cast<QWidget*>(ui().Rekursiv)}) {
    EXPECT_FALSE(other->font().bold()) << other->objectName().toStdString();
    // Equality with the window's font shows that these controls kept the common one.
    EXPECT_EQ(other->font(), form->font());
  }
}

// The Tab key's chain as Qt keeps it, labels left out.
TEST_F(LayoutTest, TheFocusChainFollowsTheTableAndLeavesOutTheLabels) {
  std::vector<std::string> expected;
  for (const Expected& e : kLayout) {
    if (std::string(e.qt_class) != "QLabel") expected.push_back(e.name);
  }
  std::vector<std::string> chain;
  QWidget* w = ui().Verz;
  // Qt's chain is a ring through all widgets of the window, inner ones included, so only direct
  // children that accept Tab are taken. Being disabled or hidden plays no part here, which is why
  // List3 and ErrLog are expected too. The limit of 100 names ends a walk that keeps collecting
  // without returning to Verz.
  do {
    if (w->parentWidget() == form.get() && w->focusPolicy() & Qt::TabFocus) {
      chain.push_back(w->objectName().toStdString());
    }
    w = w->nextInFocusChain();
  } while (w != ui().Verz && chain.size() < 100);
  EXPECT_EQ(chain, expected);
  for (QLabel* label : {ui().Label1, ui().Label2, ui().Label3, ui().Status}) {
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  }
}

// The Tab key itself, on the loaded window: the disabled results and the
// hidden error log are passed over, the three unseen controls are not.
TEST_F(LayoutTest, TabPassesThroughTheUnseenControlsBackToVerz) {
  Load();
  form->activateWindow();
  // Without an active window there is no focus widget to send the keys to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ui().AutoTrack->setFocus();
  std::vector<std::string> visited;
  // Six steps from AutoTrack: five controls, then round the end of the chain to Verz.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"LWBox", "DirBox", "List1", "List2",
                                               "Zwischenablage", "Verz"}));
  for (QWidget* unseen : {static_cast<QWidget*>(ui().List1), static_cast<QWidget*>(ui().List2),
                          static_cast<QWidget*>(ui().Zwischenablage)}) {
    // Shown and yet out of sight: isVisible() ignores clipping by the parent, whereas
    // visibleRegion() is empty for a widget that lies outside it, and an empty rectangle
    // intersects nothing.
    EXPECT_TRUE(unseen->isVisible());
    EXPECT_FALSE(unseen->visibleRegion().boundingRect().intersects(form->rect()));
  }
}

TEST_F(LayoutTest, AfterTheLoadTheResultsHoldOnlyThePlaceholderAndTheWindowIsIdle) {
  Load();
  EXPECT_EQ(form->logic().Loaded, -1);
  // -1 means idle; while a search runs it is 0.
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(ui().List3->isEnabled());
  EXPECT_EQ(ui().List3->CurrentRow(), -1);
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(Verz(), ui().DirBox->Path());
  EXPECT_EQ(form->logic().LastDrive, u"c:");
  EXPECT_TRUE(form->isVisible());
  // Centred on the screen.
  const QRect screen = form->screen()->geometry();
  // Two pixels of leeway, as centres are whole numbers and halves get rounded.
  EXPECT_NEAR(form->frameGeometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(form->frameGeometry().center().y(), screen.center().y(), 2);
}

// Not a check: the picture, for looking at, in the build tree.
TEST_F(LayoutTest, RendersAPictureOfTheWindow) {
  tree.MakeDir("d/briefe");
  tree.MakeDir("d/rechnungen");
  Load();
  SetVerz(u"d:\\");
  ui().List3->Clear();
  ui().List3->setEnabled(true);
  // The entries are put in by hand and no search runs; of these paths only the directory d:\briefe
  // exists. The list has to be enabled first, because the load leaves it disabled.
  ui().List3->Append(QStringLiteral("d:\\briefe\\anna.txt"));
  ui().List3->Append(QStringLiteral("d:\\briefe\\paket.zip/info.txt"));
  ui().List3->Refresh();
  ui().Status->setText(QStringLiteral("Fertig, 2 Datei(n) gefunden."));
  const QString path = QStringLiteral(QUORVEX_BINARY_DIR "/window.png");
  ASSERT_TRUE(form->grab().save(path));
}

// The square of every check box is drawn whole: measured on the box's own
// picture, its outline is as high as it is wide, and lies inside the box.
TEST_F(LayoutTest, EveryCheckBoxShowsItsWholeSquare) {
  // Grey runs from 0, black, to 255, white; below 220 a pixel counts as part of the outline.
  const auto outline = [](const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 220;
  };
  for (TriStateCheckBox* box : form->findChildren<TriStateCheckBox*>()) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QImage image = box->grab().toImage();
    int left = 0;  // the left edge, found half way down
    while (left < image.width() && !outline(image, left, image.height() / 2)) ++left;
    // One column past the left edge, so that the scans down and up meet the top and bottom lines
    // and not the side itself.
    const int column = left + 1;
    int top = 0;
    while (top < image.height() && !outline(image, column, top)) ++top;
    int bottom = image.height() - 1;
    while (bottom > top && !outline(image, column, bottom)) --bottom;
    // With left 0, top 3 and bottom 15, the right edge must be found at column 12. Reaching the
    // picture's width instead means there is no right edge, which the assertion reports before the
    // sides are compared.
    int right = column;  // the right edge, just below the top one
    while (right < image.width() && !outline(image, right, top + 1)) ++right;
    ASSERT_LT(right, image.width());
    EXPECT_EQ(bottom - top, right - left)
        << "square from row " << top << " to " << bottom << ", column " << left << " to " << right;
  }
}

}  // namespace
}  // namespace quorvex::testing
