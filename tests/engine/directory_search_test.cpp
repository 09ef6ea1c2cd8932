#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

using DirectorySearch = EngineTest;

TEST_F(DirectorySearch, ListsMatchingFilesOfTheStartDirectory) {
  tree.Write("brief.txt", "x");
  tree.Write("BRIEF2.TXT", "x");
  tree.Write("bild.png", "x");
  tree.Write("sub/tief.txt", "x");
  std::vector<Text> found = Search(u"*.TXT");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, Ds({"BRIEF2.TXT", "brief.txt"}));
  EXPECT_EQ(window.status, u"Fertig, 2 Datei(n) gefunden.");
}

}  // namespace
}  // namespace quorvex::testing
