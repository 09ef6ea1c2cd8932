// The German texts of quorvex-find. Messages of the program's own begin with
// kPrefix; the closing status lines are the search's own texts.
#pragma once

namespace quorvex::find_texts {

// Exit statuses 0 to 3 are kListed, kNothingListed, kRefused and kCapReached in main.cpp and must
// change together with them. 130 has no constant there: it is how shells report a process ended by
// signal 2, as 128 + 2. The limit 32765 is plain text in two places and does not follow the
// engine's cap.
inline constexpr char kUsage[] =
    "Aufruf: quorvex-find [OPTIONEN] [VERZEICHNIS]\n"
    "Sucht im VERZEICHNIS (Standard: das Arbeitsverzeichnis) Dateien, deren Name\n"
    "zur Dateimaske passt und die, wenn ein Text angegeben ist, diesen Text enthalten.\n"
    "\n"
    "VERZEICHNIS ist ein Pfad mit Laufwerk (c:\\home\\anna, c: ist die Wurzel) oder\n"
    "ein POSIX-Pfad (/home/anna, auch relativ zum Arbeitsverzeichnis).\n"
    "\n"
    "  -r, --recursive       auch in allen Unterverzeichnissen suchen\n"
    "  -m, --mask=MASKE      Dateimaske (Standard: *); ? * # [Liste] [!Liste]\n"
    "  -x, --mask-exclude    Dateien auflisten, die NICHT zur Maske passen\n"
    "  -z, --in-zip          passende Einträge in ZIP-Archiven auflisten\n"
    "  -t, --text=TEXT       nur Dateien, die TEXT enthalten\n"
    "  -v, --text-exclude    nur Dateien, die TEXT NICHT enthalten\n"
    "  -i, --ignore-case     Groß-/Kleinschreibung im Text nicht beachten\n"
    "  -w, --within=DATEI    innerhalb der Ergebnisse aus DATEI suchen (- ist die\n"
    "                        Standardeingabe), statt das Verzeichnis zu durchsuchen;\n"
    "                        Zeilen mit Laufwerk oder POSIX-Pfade, ARCHIV//EINTRAG\n"
    "  -p, --posix           Ergebnisse als POSIX-Pfade ausgeben (/home/anna/brief.txt,\n"
    "                        Einträge in Archiven als ARCHIV//EINTRAG)\n"
    "  -0, --null            Einträge mit NUL statt Zeilenumbruch trennen\n"
    "      --no-cap          keine Grenze von 32765 Einträgen\n"
    "  -j, --threads=N       Dateien mit N Threads lesen (Standard: einer je\n"
    "                        Prozessorkern, höchstens 12, und mehr, solange\n"
    "                        die Platte bremst; 1 liest nacheinander)\n"
    "  -h, --help            diese Hilfe anzeigen\n"
    "      --version         die Version anzeigen\n"
    "\n"
    "Ergebnisse stehen auf der Standardausgabe, je eines pro Zeile; Fehlerzeilen\n"
    "und der Schlussstatus auf der Standardfehlerausgabe.\n"
    "Rückgabewert: 0 wenn etwas gefunden wurde, 1 wenn nichts, 2 bei falschem\n"
    "Aufruf, abgelehntem Start oder Schreibfehler, 3 wenn die Grenze von 32765\n"
    "Einträgen erreicht wurde, 130 nach Strg+C.\n"
    "Mehr dazu: man quorvex-find\n";

inline constexpr char kPrefix[] = "quorvex-find: ";
// Carries its own newline because it is printed without Message, which adds prefix and newline to
// other texts.
inline constexpr char kTryHelp[] = "Mehr dazu mit: quorvex-find --help\n";
inline constexpr char kUnknownOption[] = "Unbekannte Option: ";
inline constexpr char kAmbiguousOption[] = "Mehrdeutige Option: ";
// Shared by both endings below: "Die Option --mask braucht einen Wert." and "Die Option --null
// nimmt keinen Wert."
inline constexpr char kNeedsValueBegin[] = "Die Option ";
inline constexpr char kNeedsValueEnd[] = " braucht einen Wert.";
inline constexpr char kTakesNoValueEnd[] = " nimmt keinen Wert.";
inline constexpr char kBadThreads[] = "Die Zahl der Threads muss zwischen 1 und 64 liegen: ";
inline constexpr char kAtMostOneDirectory[] = "Höchstens ein VERZEICHNIS angeben.";
// Follows the quoted name of the list, both when it cannot be opened and when reading it fails
// midway.
inline constexpr char kCannotReadWithin[] = "Die Ergebnisliste lässt sich nicht lesen.";
// The line number goes between the two halves, with the spaces already in them: "Zeile 12 der
// Ergebnisliste ...".
inline constexpr char kLineTooLongBegin[] = "Zeile ";
inline constexpr char kLineTooLongEnd[] = " der Ergebnisliste ist länger als 32 KiB.";
// One of the reasons below follows, then a full stop added by the caller; a reason therefore ends
// without one.
inline constexpr char kCannotWrite[] = "Die Ergebnisse lassen sich nicht schreiben: ";

// Why a write failed, by errno; any other error shows its number.
inline constexpr char kNoSpace[] = "Kein Platz mehr auf dem Gerät";
// EPIPE: the reading end of the pipe is closed, for instance after "head" has taken its lines.
inline constexpr char kPipeClosed[] = "Der Empfänger hat die Leitung geschlossen";
// EIO, which also stands in when a failed write left errno at 0.
inline constexpr char kDeviceError[] = "Gerätefehler bei Ein/Ausgabe";
inline constexpr char kNotOpen[] = "Die Standardausgabe ist nicht geöffnet";
inline constexpr char kTooLarge[] = "Die Datei wird zu groß";
// The bare errno is appended, as in "Fehler 13".
inline constexpr char kOtherError[] = "Fehler ";

// The closing status of a run stopped by Ctrl+C, in place of "Fertig, ...".
inline constexpr char kInterruptedBegin[] = "Abgebrochen, ";
// Used from one result upwards, with the count in front; zero has the separate text below.
inline constexpr char kInterruptedFoundEnd[] = " Datei(n) gefunden.";
inline constexpr char kInterruptedNothing[] = "Abgebrochen, keine Datein gefunden.";

}  // namespace quorvex::find_texts
