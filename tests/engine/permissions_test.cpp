// Permissions for real: quorvex-find run as the unprivileged user nobody on a
// tree owned by root, which is how a user meets files that are not theirs.
// Needs root to change users (CI runs as root); skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/search_texts.h"
#include "tests/support/as_nobody.h"
#include "tests/support/bounded_run.h"
#include "tests/support/temp_tree.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

class AsNobody : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "changing to nobody needs root";
    // nobody may not be able to reach the build tree: a copy it can run.
    std::filesystem::copy_file(QUORVEX_FIND, program_dir.Posix("quorvex-find"));
    chmod(program_dir.root().c_str(), 0755);
    chmod(program_dir.Posix("quorvex-find").c_str(), 0755);
    chmod(tree.root().c_str(), 0755);
  }

  void Write(const std::string& relative, const std::string& bytes, mode_t mode) {
    tree.Write(relative, bytes);
    chmod(tree.Posix(relative).c_str(), mode);
  }
  void MakeDir(const std::string& relative, mode_t mode) {
    tree.MakeDir(relative);
    chmod(tree.Posix(relative).c_str(), mode);
  }

  BoundedRun Find(std::vector<std::string> args) {
    std::vector<std::string> command{program_dir.Posix("quorvex-find")};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgramWithin(30s, kSetpriv, ArgumentsAsNobody(program_dir.root(), command));
  }
  std::string Item(const std::string& relative) const { return Utf8Encode(tree.Drive(relative)); }
  static std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  TempTree program_dir;
  TempTree tree;
};

TEST_F(AsNobody, UnreadableFilesAndArchivesAreRefusedAndUnlistableDirectoriesSkipped) {
  const std::string archive = HandZip().Add({"eintrag.txt", "nichts"}).Finish().bytes();
  Write("offen.txt", "inhalt", 0644);
  Write("geheim.txt", "inhalt", 0600);
  Write("offen.zip", archive, 0644);
  Write("geheim.zip", archive, 0600);
  Write("zu/drin.txt", "inhalt", 0644);
  chmod(tree.Posix("zu").c_str(), 0700);
  Write("auf/da.txt", "inhalt", 0644);
  const std::string denied = "\tZugriff verweigert";

  // A name search reads no file, only the archive lister opens one.
  BoundedRun names = Find({"-r", "-z", tree.root()});
  ASSERT_TRUE(names.ended);
  EXPECT_EQ(names.exit_status, 0);
  EXPECT_EQ(Sorted(SplitLines(names.out)),
            Sorted({Item("offen.txt"), Item("geheim.txt"), Item("offen.zip"), Item("geheim.zip"),
                    Item("offen.zip") + "/eintrag.txt", Item("auf/da.txt")}));
  EXPECT_EQ(names.err, Item("geheim.zip") + denied + "\nFertig, 6 Datei(n) gefunden.\n");

  // The text search opens every file: one line for each refused file, also
  // for an archive that the lister then cannot open either.
  BoundedRun by_text = Find({"-r", "-z", "-t", "inhalt", tree.root()});
  ASSERT_TRUE(by_text.ended);
  EXPECT_EQ(Sorted(SplitLines(by_text.out)),
            Sorted({Item("offen.txt"), Item("offen.zip") + "/eintrag.txt", Item("auf/da.txt")}));
  std::vector<std::string> err = SplitLines(by_text.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), "Fertig, 3 Datei(n) gefunden.");
  err.pop_back();
  EXPECT_EQ(Sorted(err), Sorted({Item("geheim.txt") + denied, Item("geheim.zip") + denied}));
}

TEST_F(AsNobody, AStartDirectoryThatCannotBeListedFindsNothingAndOneThatCannotBeEnteredIsRefused) {
  Write("nur-durchgang/datei.txt", "x", 0644);
  chmod(tree.Posix("nur-durchgang").c_str(), 0711);  // enterable, not listable
  Write("zu/datei.txt", "x", 0644);
  chmod(tree.Posix("zu").c_str(), 0700);

  BoundedRun unlistable = Find({tree.Posix("nur-durchgang")});
  ASSERT_TRUE(unlistable.ended);
  EXPECT_EQ(unlistable.exit_status, 1);
  EXPECT_EQ(unlistable.out, "");
  EXPECT_EQ(unlistable.err, Utf8Encode(texts::kStatusNothingFound) + "\n");

  BoundedRun closed = Find({tree.Posix("zu")});
  ASSERT_TRUE(closed.ended);
  EXPECT_EQ(closed.exit_status, 2);
  EXPECT_EQ(closed.err,
            "quorvex-find: '" + tree.Posix("zu") + "': " + Utf8Encode(texts::kNoDirectory) + "\n");
}

TEST_F(AsNobody, ADirectoryThatCanBeListedButNotEnteredHasItsEntriesListed) {
  Write("nur-lesen/a.txt", "inhalt", 0644);
  Write("nur-lesen/b.txt", "inhalt", 0644);
  Write("nur-lesen/unten/c.txt", "inhalt", 0644);
  chmod(tree.Posix("nur-lesen").c_str(), 0744);  // listable, not enterable
  Write("offen/d.txt", "inhalt", 0644);
  const std::string denied = "\tZugriff verweigert";

  // A name search needs nothing more than the listing; what lies below the
  // directory cannot be reached.
  BoundedRun names = Find({"-r", tree.root()});
  ASSERT_TRUE(names.ended);
  EXPECT_EQ(Sorted(SplitLines(names.out)),
            Sorted({Item("nur-lesen/a.txt"), Item("nur-lesen/b.txt"), Item("offen/d.txt")}));
  EXPECT_EQ(names.err, "Fertig, 3 Datei(n) gefunden.\n");

  // A text search cannot reach their contents: one line for each file.
  BoundedRun by_text = Find({"-r", "-t", "inhalt", tree.root()});
  ASSERT_TRUE(by_text.ended);
  EXPECT_EQ(SplitLines(by_text.out), std::vector<std::string>{Item("offen/d.txt")});
  EXPECT_EQ(Sorted(SplitLines(by_text.err)),
            Sorted({Item("nur-lesen/a.txt") + denied, Item("nur-lesen/b.txt") + denied,
                    "Fertig, 1 Datei(n) gefunden."}));
}

}  // namespace
}  // namespace quorvex::testing
