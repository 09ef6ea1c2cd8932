// Quorvex, the window: checks its own file, hands control to Qt with Form1
// as the start-up window, and ends when that window has closed, whether by
// its close box or by SIGTERM or SIGHUP.
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/process_signals.h"
#include "app/start_check.h"
#include "integrity/self_check.h"
#include "platform/posix/posix_file_system.h"
#include "toolkit/qt/desktop_open.h"
#include "toolkit/qt/form1_window.h"
#include "toolkit/qt/message_box.h"
#include "window/form_settings.h"

namespace {

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

}  // namespace

int main(int argc, char** argv) {
  // Asked from a shell, with or without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("quorvex " QUORVEX_VERSION);
    return 0;
  }
  // Before anything writes a file: under a file size limit a write fails
  // instead of ending the program (the settings file then keeps its old
  // contents).
  quorvex::SurviveFileSizeLimit();
  // The file is judged as it was started, before anything else runs; the
  // load acts on the verdict in its first step.
  const quorvex::IntegrityVerdict verdict = quorvex::CheckOwnExecutable();

  QApplication application(argc, argv);  // takes Qt's own options out of argv
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvex.Quorvex"));  // its menu entry
  // Qt's own texts (a text box's context menu) in German, where the system
  // has Qt's German translation.
  QTranslator qt_texts;
  if (qt_texts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }
  quorvex::PosixFileSystem fs;
  quorvex::QtMessageBoxes messages;
  quorvex::QtDesktopOpener opener(&messages);
  quorvex::Form1Window window(fs, messages, opener);
  quorvex::Form1& form = window.logic();
  quorvex::FormSettings settings(form);
  // The refusal of a start stands alone; every later box over the window.
  form.SetHooks(settings.Hooks([verdict, &messages, &window] {
    if (!quorvex::StartCheck(verdict, messages)) return false;
    messages.SetParent(&window);
    return true;
  }));
  // Ending the session or kill closes the window as its close box does (a
  // signal during the load is taken once the event loop runs); one that
  // comes while a refused start waits on its message box ends the program.
  bool loaded = false;
  quorvex::CloseOnSignals close_on_signals([&window, &loaded] {
    if (loaded) {
      window.close();
    } else {
      QApplication::exit(quorvex::kRefusedStartExitStatus);  // every event loop, the box's too
    }
  });

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const quorvex::Text argument =
      quorvex::CommandLineArgument(arguments, fs.Drives(), WorkingDirectory());
  if (!form.Form_Load(argument)) return quorvex::kRefusedStartExitStatus;
  loaded = true;
  return QApplication::exec();
}
