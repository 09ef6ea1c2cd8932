/*
 * Pins the German message for each error number and the form of a line in the error log. The first
 * test calls ErrorMessage directly, the second goes through TranslateErr and reads the window.
 */
#include "engine/error_text.h"

#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

// A number without a text of its own, such as 55, falls back to "Fehler" and the number. Zero and
// positive numbers get a space before them, while a minus sign takes its place.
TEST(ErrorMessages, EveryNumberHasItsGermanText) {
  const std::pair<int, const char16_t*> cases[] = {
      {52, u"Dateiname is g'schissen"},
      {53, u"Datei nicht gefunden"},
      {57, u"Gerätefehler bei Ein/Ausgabe"},
      {62, u"Eingabe nach Dateiende"},
      {64, u"Unzulässiger Dateiname"},
      {67, u"Zu viele Dateien"},
      {68, u"Gerät nicht verfügbar"},
      {70, u"Zugriff verweigert"},
      {71, u"Festplatte/Diskette nicht bereit"},
      {72, u"Datenträgerfehler"},
      {75, u"Pfad/Datei-Zugriffsfehler"},
      {76, u"Pfad nicht gefunden"},
      {55, u"Fehler 55"},
      {0, u"Fehler 0"},
      {-3, u"Fehler-3"},
      {1005, u"Fehler 1005"},
  };
  for (const auto& [number, message] : cases) EXPECT_EQ(ErrorMessage(number), message) << number;
}

using ErrorLog = EngineTest;

TEST_F(ErrorLog, LinesArePathTabMessageInOrderAndAutoTrackFollowsThem) {
  engine.TranslateErr(u"c:\\daten\\gesperrt.dat", 70);
  EXPECT_EQ(window.current_error, 0);
  window.SetCheck(CheckBox::kAutoTrack, kUnchecked);
  engine.TranslateErr(u"c:\\a", 53);
  // The second line has index 1, but with AutoTrack off the current one stays at 0.
  EXPECT_EQ(window.current_error, 0);
  EXPECT_EQ(window.errlog, (std::vector<Text>{u"c:\\daten\\gesperrt.dat\tZugriff verweigert",
                                              u"c:\\a\tDatei nicht gefunden"}));
}

}  // namespace
}  // namespace quorvex::testing
