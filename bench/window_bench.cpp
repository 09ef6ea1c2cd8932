// quorvex-window-bench: the name search in the real window, as a user starts
// it, timed from the press of Starte to the final status.
//
//   QT_QPA_PLATFORM=offscreen quorvex-window-bench --runs N DIR MASK
//
// Prints one line per run: seconds, a space, the number of items in List3.
// Any message box (a refused start) ends the program with status 2.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/posix/posix_file_system.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/form1_window.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"

namespace {

class FailingMessages : public quorvex::MessageBoxes {
 public:
  int Show(const quorvex::Text& text, const quorvex::Text&, quorvex::MessageButtons,
           quorvex::MessageIcon) override {
    std::fprintf(stderr, "quorvex-window-bench: message box: %s\n",
                 quorvex::Utf8Encode(text).c_str());
    std::exit(2);
  }
};

class NoOpener : public quorvex::DesktopOpener {
 public:
  void Open(const std::string&) override {}
};

int Usage() {
  std::fputs("usage: quorvex-window-bench --runs N DIR MASK\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 5 || std::strcmp(argv[1], "--runs") != 0) return Usage();
  const int runs = std::atoi(argv[2]);
  if (runs < 1) return Usage();

  quorvex::PosixFileSystem fs;
  FailingMessages messages;
  NoOpener opener;
  quorvex::Form1Window window(fs, messages, opener);
  if (!window.logic().Form_Load(u"")) return 1;
  quorvex::QtForm1Widgets& ui = window.ui();
  const QString directory = QString::fromStdU16String(fs.FromPosix(argv[3]));
  const QString mask = QString::fromUtf8(argv[4]);

  for (int run = 0; run < runs; ++run) {
    ui.Verz->SetText(directory);
    ui.Mask->SetText(mask);
    ui.Rekursiv->SetValue(1);
    QElapsedTimer timer;
    timer.start();
    ui.Starte->click();  // the search runs inside the press
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const std::string status = ui.Status->text().toStdString();
    if (status.rfind("Fertig, ", 0) != 0) {
      std::fprintf(stderr, "quorvex-window-bench: final status: %s\n", status.c_str());
      return 1;
    }
    std::printf("%.6f %d\n", seconds, ui.List3->Count());
    std::fflush(stdout);
  }
  return 0;
}
