// The German texts of quorvex-find.
#pragma once

namespace quorvex::find_texts {

inline constexpr char kUsage[] =
    "Aufruf: quorvex-find [OPTIONEN] VERZEICHNIS\n"
    "Sucht im VERZEICHNIS Dateien, deren Name zur Dateimaske passt und die,\n"
    "wenn ein Text angegeben ist, diesen Text enthalten.\n"
    "\n"
    "VERZEICHNIS ist ein Pfad mit Laufwerk (c:\\home\\anna) oder ein POSIX-Pfad\n"
    "(/home/anna, auch relativ zum Arbeitsverzeichnis).\n"
    "\n"
    "  -r, --recursive       auch in allen Unterverzeichnissen suchen\n"
    "  -m, --mask=MASKE      Dateimaske (Standard: *); ? * # [Liste] [!Liste]\n"
    "  -x, --mask-exclude    Dateien auflisten, die NICHT zur Maske passen\n"
    "  -z, --in-zip          passende Einträge in ZIP-Archiven auflisten\n"
    "  -t, --text=TEXT       nur Dateien, die TEXT enthalten\n"
    "  -v, --text-exclude    nur Dateien, die TEXT NICHT enthalten\n"
    "  -i, --ignore-case     Groß-/Kleinschreibung im Text nicht beachten\n"
    "  -w, --within=DATEI    innerhalb der Ergebnisse aus DATEI suchen (- ist die\n"
    "                        Standardeingabe), statt das Verzeichnis zu durchsuchen\n"
    "  -0, --null            Einträge mit NUL statt Zeilenumbruch trennen\n"
    "      --no-cap          keine Grenze von 32765 Einträgen\n"
    "  -j, --threads=N       Dateien mit N Threads lesen (Standard: einer je\n"
    "                        Prozessorkern, höchstens 8; 1 liest nacheinander)\n"
    "  -h, --help            diese Hilfe anzeigen\n"
    "\n"
    "Ergebnisse stehen auf der Standardausgabe, je eines pro Zeile; Fehlerzeilen\n"
    "und der Schlussstatus auf der Standardfehlerausgabe.\n"
    "Rückgabewert: 0 wenn etwas gefunden wurde, 1 wenn nichts, 2 bei falschem Aufruf.\n";

inline constexpr char kTryHelp[] = "Mehr dazu mit: quorvex-find --help\n";
inline constexpr char kNeedOneDirectory[] = "quorvex-find: Genau ein VERZEICHNIS angeben.\n";
inline constexpr char kBadThreads[] =
    "quorvex-find: Die Zahl der Threads muss zwischen 1 und 64 liegen: ";
inline constexpr char kCannotReadWithin[] =
    "quorvex-find: Die Ergebnisdatei lässt sich nicht lesen: ";

}  // namespace quorvex::find_texts
