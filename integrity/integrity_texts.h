// The German lines of the self-check at start.
#pragma once

namespace quorvex::integrity_texts {

// Lines on standard error from the integrity self-check at start.
inline constexpr char kExecutableModified[] =
    "Quorvex: Die Programmdatei wurde verändert. Das Programm wird nicht gestartet.";
inline constexpr char kExecutableNotStamped[] =
    "Quorvex: Die Programmdatei trägt keine Prüfsumme. Das Programm wird nicht gestartet.";
inline constexpr char kExecutableUnreadable[] =
    "Quorvex: Die Programmdatei kann nicht gelesen und daher nicht geprüft werden.";

}  // namespace quorvex::integrity_texts
