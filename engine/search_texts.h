// Every German text the search engine shows, in one place.
#pragma once

namespace quorvex::texts {

inline constexpr char16_t kPlaceholder[] = u"[Keine Datein gefunden]";
inline constexpr char16_t kStatusCapBegin[] = u"Abgebrochen, weil mehr als ";
inline constexpr char16_t kStatusCapEnd[] = u" Datein gefunden wurden!";
inline constexpr char16_t kStatusNothingFound[] = u"Fertig, keine Datein gefunden.";
inline constexpr char16_t kStatusFoundBegin[] = u"Fertig, ";
inline constexpr char16_t kStatusFoundEnd[] = u" Datei(n) gefunden.";
inline constexpr char16_t kStatusIdle[] = u"Fertig";
inline constexpr char16_t kStatusPreparing[] = u"Vorbereiten...";

// Messages of the error log, by error number.
inline constexpr struct {
  int number;
  const char16_t* message;
} kErrorMessages[] = {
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
};
inline constexpr char16_t kErrorOther[] = u"Fehler";

// Refusals of a start (shown by the window, printed by quorvex-find).
inline constexpr char16_t kNoMask[] = u"Irgendeine Dateimaske musst schon eingeben! (standard is *)";
inline constexpr char16_t kBadMask[] =
    u"Die Dateimaske versteh ich nicht! (Klammer [ ohne ] oder Bereich rückwärts wie [z-a])";
inline constexpr char16_t kNoDirectory[] = u"Sorry, Verzeichnis existiert nicht!";

}  // namespace quorvex::texts
