// The rows of the directory list over a real tree, whatever toolkit shows
// them: the way down to the directory open, its subdirectories closed and
// one step deeper, in the order the toolkit's comparison gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_tree.h"
#include "window/list_values.h"
#if defined(_WIN32)
#include "platform/win32/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace quorvex::testing {
namespace {

#if defined(_WIN32)
using RealFileSystem = WindowsFileSystem;
#else
struct RealFileSystem : PosixFileSystem {
  RealFileSystem() : PosixFileSystem({{u'c', "/"}}) {}
};
#endif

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

TEST(DirectoryListRows, TheWayDownIsOpenAndTheSubdirectoriesFollowClosedInTheGivenOrder) {
  TempTree tree;
  for (const char* dir : {"top/Zeta", "top/alpha", "top/Beta/deeper"}) tree.MakeDir(dir);
  tree.Write("top/file.txt", "x");
  std::vector<Text> subdirectories{u"alpha", u"Beta", u"Zeta"};
#if !defined(_WIN32)
  tree.Symlink(tree.Posix("top/Beta"), "top/zwei");  // a link to a directory is shown too
  subdirectories.push_back(u"zwei");
#endif
  RealFileSystem fs;
  ExpectWayDownThen(DirectoryListRows(fs, tree.Drive("top"), WithoutCase), tree.Drive("top"),
                    subdirectories);

  // At a drive's root, the root alone is open.
  const Text root = tree.Drive("").substr(0, 3);
  const std::vector<DirectoryListRow> at_root = DirectoryListRows(fs, root, WithoutCase);
  std::vector<Text> below_root;
  for (const DirectoryListRow& row : at_root) {
    if (!row.open) below_root.push_back(row.name);
  }
  ExpectWayDownThen(at_root, root, below_root);
  EXPECT_TRUE(std::is_sorted(below_root.begin(), below_root.end(), WithoutCase));
  EXPECT_TRUE(DirectoryListRows(fs, u"kein Pfad", WithoutCase).empty());
}

}  // namespace
}  // namespace quorvex::testing
