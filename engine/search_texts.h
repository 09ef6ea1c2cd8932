// Every German text the search engine shows, in one place.
#pragma once

#include "base/error_numbers.h"

namespace quorvex::texts {

// Data as well as display: FinishRun puts it into an empty List3, and NoResults and RunSearch
// compare against it to tell "nothing found" from results. Each comparison must use this same
// constant, or the placeholder would count as a found file.
inline constexpr char16_t kPlaceholder[] = u"[Keine Datein gefunden]";
// FinishRun joins the two parts round the cap, so the spaces beside the number belong to them:
// "Abgebrochen, weil mehr als 32765 Datein gefunden wurden!" It also appears when the error log
// alone passed the cap.
inline constexpr char16_t kStatusCapBegin[] = u"Abgebrochen, weil mehr als ";
inline constexpr char16_t kStatusCapEnd[] = u" Datein gefunden wurden!";
inline constexpr char16_t kStatusNothingFound[] = u"Fertig, keine Datein gefunden.";
// Joined round the number of items in List3: 3 gives "Fertig, 3 Datei(n) gefunden."
inline constexpr char16_t kStatusFoundBegin[] = u"Fertig, ";
inline constexpr char16_t kStatusFoundEnd[] = u" Datei(n) gefunden.";
inline constexpr char16_t kStatusIdle[] = u"Fertig";
inline constexpr char16_t kStatusPreparing[] = u"Vorbereiten...";

// Messages of the error log, by error number.
inline constexpr struct {
  int number;
  const char16_t* message;
} kErrorMessages[] = {
    {error::kBadFileNameOrNumber, u"Dateiname is g'schissen"},
    {error::kFileNotFound, u"Datei nicht gefunden"},
    {error::kDeviceIo, u"Gerätefehler bei Ein/Ausgabe"},
    {error::kInputPastEnd, u"Eingabe nach Dateiende"},
    {error::kBadFileName, u"Unzulässiger Dateiname"},
    {error::kTooManyFiles, u"Zu viele Dateien"},
    {error::kDeviceUnavailable, u"Gerät nicht verfügbar"},
    {error::kPermissionDenied, u"Zugriff verweigert"},
    {error::kDiskNotReady, u"Festplatte/Diskette nicht bereit"},
    {error::kDiskMediaError, u"Datenträgerfehler"},
    {error::kPathFileAccess, u"Pfad/Datei-Zugriffsfehler"},
    {error::kPathNotFound, u"Pfad nicht gefunden"},
};
inline constexpr char16_t kErrorOther[] = u"Fehler";

// Refusals of a start (shown by the window, printed by quorvex-find).
inline constexpr char16_t kNoMask[] =
    u"Irgendeine Dateimaske musst schon eingeben! (standard is *)";
inline constexpr char16_t kBadMask[] =
    u"Die Dateimaske versteh ich nicht! (Klammer [ ohne ] oder Bereich rückwärts wie [z-a])";
inline constexpr char16_t kNoDirectory[] = u"Sorry, Verzeichnis existiert nicht!";

}  // namespace quorvex::texts
