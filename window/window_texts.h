// Every German text the window shows, in one place. The refusals of a start
// and the status texts of a run are the engine's (engine/search_texts.h).
#pragma once

namespace quorvex::window_texts {

// Title of the info box and of the question asked on closing during a search.
inline constexpr char16_t kAppTitle[] = u"Quorvex";
inline constexpr char16_t kCaptionBuild[] = u"Quorvex (build 3b)";
inline constexpr char16_t kCaptionCredit[] = u"von der Quorvex-Werkstatt";

// Captions of the controls.
inline constexpr char16_t kRekursiv[] = u"Inklusive Unterverzeichnisse";
// Shared by MaskExclude and TextExclude; the two descriptions further down tell them apart.
inline constexpr char16_t kExkludieren[] = u"Exkludieren";
inline constexpr char16_t kMaskInZip[] = u"Innerhalb von ZIPs";
inline constexpr char16_t kTextCaseSensiv[] = u"Case-Sensiv";
// Buttons swaps this and kStarteRunning on the one Starte button. The ampersand marks the access
// key: S here, A while a search runs.
inline constexpr char16_t kStarteIdle[] = u"&Suche starten";
// Set by Buttons(0). A press while it shows only sets StopFlag to -1; the caption stays until
// Buttons is called with a nonzero value.
inline constexpr char16_t kStarteRunning[] = u"&anhalten";
// While this box is checked, Buttons leaves Rekursiv, MaskInZip, Verz, LWBox and DirBox disabled
// after a search. Its value is not among the saved settings.
inline constexpr char16_t kSearchInResults[] = u"Innerhalb des Ergebnis suchen";
// Starts checked; closing the idle window then writes the settings, this box's own value included.
inline constexpr char16_t kDoSaveSettings[] = u"Einstellungen speichern";
inline constexpr char16_t kDefaults[] = u"defaults";
inline constexpr char16_t kSaveNow[] = u"speichern";
inline constexpr char16_t kHilfeMaske[] = u"maske?";
inline constexpr char16_t kHilfe[] = u"info";
// This and kAnsichtErrors caption the pair Ansicht(0) and Ansicht(1), the first selected at the
// start. List3 and ErrLog share one rectangle, with ErrLog hidden at first.
inline constexpr char16_t kAnsichtResults[] = u"Öffnen/Namen kopieren";
inline constexpr char16_t kAnsichtErrors[] = u"Fehler Log";
inline constexpr char16_t kAutoTrack[] = u"AutoTrack";
inline constexpr char16_t kLabelMask[] = u"Dateimaske";
inline constexpr char16_t kLabelText[] = u"Enthaltener Text";
inline constexpr char16_t kLabelVerz[] = u"Verzeichnis";
// Stands until Form_Load sets the engine's idle text.
inline constexpr char16_t kStatusInitial[] = u"Status";
// Initial text of a box below the visible client area (top 7320, client height 6915).
// CopySelectedLines empties it, then fills it with the selected lines.
inline constexpr char16_t kZwischenablage[] = u"Zwischenablage\r\n";

// What assistive tools read for controls without a caption of their own.
inline constexpr char16_t kAccessibleList3[] = u"Ergebnisse";
inline constexpr char16_t kAccessibleErrLog[] = u"Fehler Log";
inline constexpr char16_t kAccessibleLWBox[] = u"Laufwerk";
inline constexpr char16_t kAccessibleDirBox[] = u"Verzeichnisse";
inline constexpr char16_t kDescribeMaskExclude[] =
    u"Schließt die Dateien aus, deren Name zur Dateimaske passt";
inline constexpr char16_t kDescribeTextExclude[] =
    u"Schließt die Dateien aus, die den enthaltenen Text enthalten";

// The result list's context menu.
inline constexpr char16_t kMenuOpen[] = u"Öffnen";
inline constexpr char16_t kMenuOpenFolder[] = u"Ordner öffnen";
inline constexpr char16_t kMenuCopy[] = u"Kopieren";
inline constexpr char16_t kMenuSelectAll[] = u"Alles markieren";

// Messages.
inline constexpr char16_t kBadDrive[] =
    u"BÄH! - Das Laufwerk mag ich nicht! ...oder es mag mich nicht :)";
// Asked by Form_QueryUnload; Yes requests the stop and does not close the window.
inline constexpr char16_t kAskStop[] = u"Suche abbrechen?";
inline constexpr char16_t kNoOpenAction[] =
    u"Die Datei kann nicht geöffnet werden: Es ist kein Programm zum Öffnen eingerichtet "
    u"(xdg-open fehlt).";

// Status texts of the copy.
inline constexpr char16_t kCopying[] = u"Bitte warten - Kopiere Dateinamen...";
// Replaces kCopying once the text has been handed to Zwischenablage, also when no line was
// selected.
inline constexpr char16_t kCopied[] = u"Dateinamen kopiert.";

// The mask help, line by line ("\t" between a pattern and its meaning).
inline constexpr char16_t kMaskHelpTitle[] = u"hä? (1)";
// JoinedByCr puts one CR between entries and none after the last, so each comma ends a line of the
// box. Neighbouring literals without a comma merge into one entry: the first two form a single
// line. An empty entry gives a blank line, and the count is deduced from the array, so lines can
// be added or removed without changing a number. kInfoLines works the same way.
inline constexpr const char16_t* kMaskHelpLines[] = {
    u"Die Dateimaske wird mit einem Mustervergleich geprüft, darum hier ein Auszug aus "
    u"dessen Beschreibung:",
    u"======================================================================",
    u"?\tEin beliebiges Zeichen.",
    u"*\tKein, ein oder mehrere Zeichen.",
    u"#\tEine beliebige Ziffer (0-9).",
    u"[ZeichenListe]\tEin beliebiges Zeichen in ZeichenListe.",
    u"[!ZeichenListe]\tEin beliebiges Zeichen, das nicht in ZeichenListe enthalten ist.",
    u"",
    u"Eine Gruppe von einem oder mehreren Zeichen in eckigen Klammern (ZeichenListe) steht für "
    u"genau ein beliebiges Zeichen im Namen und darf fast jeden Zeichencode enthalten, auch "
    u"Ziffern.",
    u"",
    u"Hinweis: Die Sonderzeichen linke eckige Klammer ([), Fragezeichen (?), Nummernzeichen (#) "
    u"und Sternchen (*) müssen selbst in eckige Klammern gesetzt werden, damit sie als "
    u"gewöhnliche Zeichen verglichen werden. Die rechte eckige Klammer (]) kann nicht innerhalb "
    u"einer Gruppe stehen, wohl aber außerhalb einer Gruppe als einzelnes Zeichen.",
};

// The info box, line by line.
inline constexpr const char16_t* kInfoLines[] = {
    u"HINWEIS: Innerhalb von ZIP-Datein wird NUR die Dateimaske angewendet! Es wird NICHT nach "
    u"dem enthaltenen Text gesucht!",
    u"",
    u"Wie öffnen ich Datein?",
    u"Einfach drauf doppelklicken *g*",
    u"",
    u"Wie kopier ich Dateiname?",
    u"Die jeweilige Datei markieren (anklicken oder per Pfeiltasten) und STRG+C drücken",
    u"",
    u"Wie markier ich mehrere Datein?",
    u"STRG-Taste gedrückt halten und mehrere Datein 1x anklicken",
    u"",
    u"Sind Fragen offen, fehlen Features, gibt einen Bug oder willst mir einfach einen "
    u"Lobbrief schreiben?",
    u"Dann schreib an die Quorvex-Werkstatt: einfach ein Ticket im Projekt aufmachen, wir lesen "
    u"jedes.",
    u"",
    u"Quorvex - Datein finden, ohne lange zu suchen. Gebaut in der Quorvex-Werkstatt.",
    u"Danke an alle, die Fehler gemeldet und Ideen beigesteuert haben!",
};

}  // namespace quorvex::window_texts
