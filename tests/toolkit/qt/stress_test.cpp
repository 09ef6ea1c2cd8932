// The Qt window under stress: a close that goes ahead while the stopped
// search ends on the hidden window, and a copy of tens of thousands of lines
// to Qt's clipboard while a search goes on. Each ends with the lists and the
// controls as a finished search leaves them.
#include <QClipboard>
#include <algorithm>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class StressTest : public WindowTest {
 protected:
  static constexpr int kDirectories = 4;
  static constexpr int kFilesPerDirectory = 800;

  void SetUp() override {
    Load();
    ui().Rekursiv->SetValue(1);
    ui().MaskInZip->SetValue(0);
    ui().SearchInResults->SetValue(0);
  }

  // The start directory holds only directories, so a run stopped at its
  // first entry has found nothing.
  void MakeTree(int directories, int files_per_directory) {
    for (int d = 0; d < directories; ++d) {
      for (int f = 0; f < files_per_directory; ++f) {
        tree.Write("t/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "");
      }
    }
  }
  Text Top() { return tree.Drive("t"); }
  void Press() { QTest::mouseClick(ui().Starte, Qt::LeftButton); }

  // What a search leaves, however it ended: an empty queue, the closing
  // status over List3 as it stands, and every input enabled again.
  void ExpectIdleAfterASearch() {
    EXPECT_EQ(form->logic().StopFlag, -1);
    EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
    EXPECT_EQ(ui().List2->Items().Count(), 0);
    const std::vector<Text> results = Results();
    if (results == std::vector<Text>{texts::kPlaceholder}) {
      EXPECT_FALSE(ui().List3->isEnabled());
      EXPECT_EQ(StatusText(), u"Fertig, keine Datein gefunden.");
    } else {
      EXPECT_TRUE(ui().List3->isEnabled());
      EXPECT_FALSE(results.empty());
      EXPECT_EQ(StatusText(), u"Fertig, " + DecimalText(static_cast<long long>(results.size())) +
                                  u" Datei(n) gefunden.");
    }
    const bool within_results = ui().SearchInResults->Value() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui().HilfeMaske, ui().Hilfe, ui().defaults, ui().DoSaveSettings, ui().Mask,
             ui().MaskExclude, ui().Text, ui().TextCaseSensiv, ui().TextExclude,
             ui().SearchInResults}) {
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui().Rekursiv, ui().MaskInZip, ui().Verz,
                                                      ui().LWBox, ui().DirBox}) {
      EXPECT_EQ(w->isEnabled(), !within_results) << w->objectName().toStdString();
    }
  }

  std::vector<Text> AllFiles(int directories, int files_per_directory) {
    std::vector<Text> files;
    for (int d = 0; d < directories; ++d) {
      for (int f = 0; f < files_per_directory; ++f) {
        files.push_back(tree.Drive("t/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt"));
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  static std::vector<Text> Sorted(std::vector<Text> items) {
    std::sort(items.begin(), items.end());
    return items;
  }
};

// Yes, and a second close in the same pass: the search is stopping, so the
// second close goes ahead; the search ends on the hidden window as usual.
TEST_F(StressTest, ACloseAfterTheStopInTheSamePassClosesAndTheSearchStillEnds) {
  MakeTree(kDirectories, kFilesPerDirectory);
  bool first_accepted = true;
  bool second_accepted = false;
  AtEventPass(3, [&] {
    messages.answers = {kAnswerYes};
    first_accepted = form->close();
    second_accepted = form->close();
  });
  Search(Top(), u"*");
  EXPECT_FALSE(first_accepted);
  EXPECT_TRUE(second_accepted);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_GT(Results().size(), 0u);
  EXPECT_LT(Results().size(), 3200u);
  ExpectIdleAfterASearch();
}

// Ctrl+A and Ctrl+C in List3 as the user types them, during a search within
// 30 000 results: once at the search's first pass, while List3 still holds
// all 30 000, and once at a later pass over what the search has listed
// again by then. Each copy puts exactly the lines of that moment on the
// clipboard, each ended by CR LF, and the search goes on to its end.
TEST_F(StressTest, CopyingThirtyThousandLinesDuringASearchCopiesThatMomentsLines) {
  constexpr int kDirs = 10;
  constexpr int kFiles = 3000;
  MakeTree(kDirs, kFiles);
  Search(Top(), u"*");
  ASSERT_EQ(ui().List3->Count(), kDirs * kFiles);

  struct Copy {
    int pass;
    QString expected;
    QString clipboard;
    QString status;
    int selected = 0;
  };
  std::vector<Copy> copies = {{1, {}, {}, {}}, {60, {}, {}, {}}};
  int pass = 0;
  {
    EachEventPass input([&] {
      if (form->logic().StopFlag != 0) return;
      ++pass;
      for (Copy& copy : copies) {
        if (copy.pass != pass) continue;
        QTest::keyClick(ui().List3, Qt::Key_A, Qt::ControlModifier);
        copy.selected = static_cast<int>(ui().List3->SelectedRows().size());
        for (const Text& line : Results()) copy.expected += Q(line) + QStringLiteral("\r\n");
        QTest::keyClick(ui().List3, Qt::Key_C, Qt::ControlModifier);
        copy.clipboard = QGuiApplication::clipboard()->text();
        copy.status = ui().Status->text();
      }
    });
    ui().SearchInResults->SetValue(1);
    Press();
  }

  EXPECT_EQ(copies[0].selected, kDirs * kFiles);
  EXPECT_GT(copies[1].selected, 0);
  EXPECT_LT(copies[1].selected, kDirs * kFiles);
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.pass);
    EXPECT_EQ(copy.clipboard.size(), copy.expected.size());
    EXPECT_TRUE(copy.clipboard == copy.expected);
    EXPECT_EQ(copy.clipboard.count(QStringLiteral("\r\n")), copy.selected);
    EXPECT_EQ(copy.status, QStringLiteral("Dateinamen kopiert."));
  }
  EXPECT_EQ(Sorted(Results()), AllFiles(kDirs, kFiles));
  EXPECT_EQ(StatusText(), u"Fertig, 30000 Datei(n) gefunden.");
  ExpectIdleAfterASearch();
}

}  // namespace
}  // namespace quorvex::testing
