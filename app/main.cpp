// Quorvex, the window: hands control to Qt with Form1 as the start-up window.
#include <unistd.h>

#include <QApplication>
#include <climits>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/qt/desktop_open.h"
#include "platform/qt/message_box.h"
#include "window/form1.h"

namespace {

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvex::PosixFileSystem fs;
  quorvex::QtMessageBoxes messages;
  quorvex::QtDesktopOpener opener;
  quorvex::Form1 form(fs, messages, opener);

  // The start-up check (load step 1) and the settings (steps 11 and 12) are
  // plugged in here through form.SetHooks.

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const quorvex::Text argument =
      quorvex::CommandLineArgument(arguments, fs.Drives(), WorkingDirectory());
  if (!form.Form_Load(argument)) return 1;
  return QApplication::exec();
}
