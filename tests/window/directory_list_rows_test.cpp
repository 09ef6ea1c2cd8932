// The rows of the directory list over a real tree, whatever toolkit shows
// them: the way down to the directory open, its subdirectories closed and
// one step deeper, in the order the toolkit's comparison gives; and their
// listing inside the events of a search on the same file system.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/engine_fixture.h"
#include "window/list_values.h"

namespace quorvex::testing {
namespace {

using DirectoryListRowsTest = EngineTest;

bool WithoutCase(const Text& a, const Text& b) { return LowerText(a) < LowerText(b); }

// Each open row is the one above it and its name, the last one the directory
// itself; each closed row lies in the directory, one step deeper.
void ExpectWayDownThen(const std::vector<DirectoryListRow>& rows, const Text& directory,
                       const std::vector<Text>& subdirectories) {
  ASSERT_GT(rows.size(), subdirectories.size());
  const size_t open_rows = rows.size() - subdirectories.size();
  EXPECT_EQ(rows[0].name, directory.substr(0, 3));
  EXPECT_EQ(rows[0].path, directory.substr(0, 3));
  for (size_t i = 1; i < open_rows; ++i) {
    const Text& above = rows[i - 1].path;
    EXPECT_EQ(rows[i].path, above + (i == 1 ? u"" : u"\\") + rows[i].name);
  }
  EXPECT_EQ(rows[open_rows - 1].path, directory);
  const Text inside = directory.ends_with(u'\\') ? directory : directory + u'\\';
  std::vector<Text> shown;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].open, i < open_rows) << i;
    EXPECT_EQ(rows[i].depth, static_cast<int>(std::min(i, open_rows))) << i;
    if (i >= open_rows) {
      EXPECT_EQ(rows[i].path, inside + rows[i].name);
      shown.push_back(rows[i].name);
    }
  }
  EXPECT_EQ(shown, subdirectories);
}

TEST_F(DirectoryListRowsTest, TheWayDownIsOpenAndTheSubdirectoriesFollowClosedInTheGivenOrder) {
  for (const char* dir : {"top/Zeta", "top/alpha", "top/Beta/deeper"}) tree.MakeDir(dir);
  tree.Write("top/file.txt", "x");
  std::vector<Text> subdirectories{u"alpha", u"Beta", u"Zeta"};
#if !defined(_WIN32)
  tree.Symlink(tree.Posix("top/Beta"), "top/zwei");  // a link to a directory is shown too
  subdirectories.push_back(u"zwei");
#endif
  FileSystem& fs = real_fs;
  ExpectWayDownThen(DirectoryListRows(fs, D("top"), WithoutCase), D("top"), subdirectories);

  // At a drive's root, the root alone is open.
  const Text root = D("").substr(0, 3);
  const std::vector<DirectoryListRow> at_root = DirectoryListRows(fs, root, WithoutCase);
  std::vector<Text> below_root;
  for (const DirectoryListRow& row : at_root) {
    if (!row.open) below_root.push_back(row.name);
  }
  ExpectWayDownThen(at_root, root, below_root);
  EXPECT_TRUE(std::is_sorted(below_root.begin(), below_root.end(), WithoutCase));
  EXPECT_TRUE(DirectoryListRows(fs, u"kein Pfad", WithoutCase).empty());
}

#if !defined(_WIN32)
// The list filled anew inside the events of a search on one thread, over the
// file system the search walks with. At that moment the directory the walk
// is inside is moved away and a link to another tree put at its path: the
// walk goes on in the directory it listed (its remaining files are those of
// the listing, not the link's), and does not enter the directory queued
// below it, which the path now reaches through the link.
TEST_F(DirectoryListRowsTest, FilledInsideTheEventsOfASearchOnOneThreadTheyLeaveTheWalkAsItWas) {
  constexpr int kFiles = 400;  // the second progress tick comes inside start/a
  std::vector<Text> expected;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "start/a/f" + std::to_string(i) + ".txt";
    tree.Write(name, "Zauberwort");
    expected.push_back(D(name));
  }
  tree.MakeDir("start/a/b");
  tree.Write("elsewhere/b/fremd.txt", "Zauberwort");
  engine.threads = 1;
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  std::vector<DirectoryListRow> rows;
  window.on_events = [&] {
    if (window.list3.empty() || !rows.empty()) return;  // inside start/a, once
    ASSERT_EQ(std::rename(tree.Posix("start/a").c_str(), tree.Posix("moved").c_str()), 0);
    tree.Symlink(tree.Posix("elsewhere"), "start/a");
    rows = DirectoryListRows(faulty, D("start"), WithoutCase);
  };

  Prepare(u"*", u"Zauberwort");
  engine.SucheDatein(D("start"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().path, D("start/a"));
  std::vector<Text> results = window.list3;
  std::sort(results.begin(), results.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(results, expected);
  EXPECT_EQ(window.errlog, std::vector<Text>());
}
#endif

}  // namespace
}  // namespace quorvex::testing
