// The window while one file of gigabytes is searched for a text: events run
// and the window repaints after every 16 MiB read, a stop there ends the
// file unread, and a new start there leaves the ending search adding
// nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/zip_archives.h"
#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

class LargeFileTest : public WindowTest {
 protected:
  void SetUp() override {
    // A hole of 4 GiB and one byte: not a byte of it on disk.
    const std::string path = tree.Posix("t/gross.bin");
    tree.Write("t/gross.bin", "");
    tree.Write("t/klein.txt", "x");
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool sparse = fd >= 0 && ftruncate(fd, off_t{4} << 30) == 0;
    if (fd >= 0) close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 4 GiB here";
    Load();
    ui().Rekursiv->SetValue(0);
    ui().MaskInZip->SetValue(0);
    ui().SearchInResults->SetValue(0);
    // Neither file holds the text: read to its end, each would be listed.
    ui().Text->SetText(QStringLiteral("nirgends"));
    ui().TextExclude->SetValue(1);
  }
  void Press() { QTest::mouseClick(ui().Starte, Qt::LeftButton); }
  Text Large() { return tree.Drive("t/gross.bin"); }

  // Runs action at each pass of events inside the file (the large one
  // unless named), with the number of that pass (1: the first). The first
  // pass of a run comes at its first entry, before any file is opened.
  void InsideTheLargeFile(std::function<void(int)> action, Text file = u"") {
    if (file.empty()) file = Large();
    run_passes_ = 0;
    inside_ = 0;
    pass_ = std::make_unique<EachEventPass>([this, file, action = std::move(action)] {
      if (form->logic().StopFlag != 0) return;
      if (++run_passes_ == 1 || StatusText() != file) return;
      action(++inside_);
    });
  }

  int run_passes_ = 0;
  int inside_ = 0;
  std::unique_ptr<EachEventPass> pass_;
};

// The status names the file at each pass inside it and the window repaints
// it; the stop pressed at the second pass ends the search there: the file is
// not listed, and no pass comes after.
TEST_F(LargeFileTest, TheWindowRepaintsAndStopsInsideTheFile) {
  PaintCounter status_paints;
  ui().Status->installEventFilter(&status_paints);
  int paints_at_first_pass = -1;
  int paints_at_second_pass = -1;
  InsideTheLargeFile([&](int pass) {
    if (pass == 1) paints_at_first_pass = status_paints.paints;
    if (pass == 2) {
      paints_at_second_pass = status_paints.paints;
      Press();
    }
  });
  Search(tree.Drive("t"), u"*");
  pass_.reset();
  ui().Status->removeEventFilter(&status_paints);

  EXPECT_EQ(inside_, 2);
  EXPECT_GE(paints_at_first_pass, 0);
  EXPECT_GT(paints_at_second_pass, paints_at_first_pass) << "no repaint between two passes";
  const std::vector<Text> results = Results();
  EXPECT_EQ(std::count(results.begin(), results.end(), Large()), 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
  EXPECT_EQ(ui().List2->Items().Count(), 0);
}

// A stop and a new start inside the file, for the small file alone: the new
// search runs to its end inside the ending one, which then adds nothing to
// what the new one listed.
TEST_F(LargeFileTest, ANewStartInsideTheFileLeavesTheEndingSearchAddingNothing) {
  std::vector<Text> inner_results;
  InsideTheLargeFile([&](int pass) {
    if (pass != 1) return;
    Press();  // stop
    ui().Mask->SetText(QStringLiteral("*.txt"));
    Press();  // and start again, inside the ending search
    inner_results = Results();
  });
  Search(tree.Drive("t"), u"*");
  pass_.reset();

  EXPECT_EQ(inside_, 1);
  EXPECT_EQ(inner_results, std::vector<Text>{tree.Drive("t/klein.txt")});
  EXPECT_EQ(Results(), inner_results);
  EXPECT_EQ(StatusText(), u"Fertig, 1 Datei(n) gefunden.");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
  EXPECT_EQ(ui().List2->Items().Count(), 0);
}

// An archive of 21 MB of local headers, none of whose entries the mask
// selects but the last: events run inside it too, and a stop there ends it
// before that entry.
TEST_F(LargeFileTest, AStopInsideALongArchiveEndsIt) {
  const std::string local = "PK\x03\x04" + std::string(22, '\0');
  const std::string header = local + Le16(1) + Le16(0) + "a";
  std::string bomb;
  for (int i = 0; i < 700000; ++i) bomb += header;
  bomb += local + Le16(5) + Le16(0) + "z.txt";
  tree.Write("z/bombe.zip", bomb);
  ui().Text->SetText(QString());
  ui().TextExclude->SetValue(0);
  ui().MaskInZip->SetValue(1);
  const Text archive = tree.Drive("z/bombe.zip");

  InsideTheLargeFile(
      [&](int pass) {
        if (pass == 1) Press();
      },
      archive);
  Search(tree.Drive("z"), u"*.txt");
  pass_.reset();
  EXPECT_EQ(inside_, 1);
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_EQ(StatusText(), u"Fertig, keine Datein gefunden.");

  // Not stopped, the archive is walked to its last entry.
  Search(tree.Drive("z"), u"*.txt");
  EXPECT_EQ(Results(), std::vector<Text>{archive + u"/z.txt"});
}

}  // namespace
}  // namespace quorvex::testing
