// The directory search over what only a POSIX file system has: symbolic
// links, FIFOs, devices and sockets, name bytes that are not UTF-8 and names
// holding a backslash.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

using DirectorySearch = EngineTest;

std::vector<Text> Sorted(std::vector<Text> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(DirectorySearch, LinksToDirectoriesAreNotEnteredButAStartLinkIsListed) {
  tree.Write("real/inner.txt", "");
  tree.Symlink(tree.Posix("real"), "link");
  tree.Symlink("/", "root");
  tree.Symlink("loop", "loop");
  tree.Symlink(tree.Posix("nowhere"), "dangling.txt");
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  EXPECT_EQ(Sorted(Search(u"*")), Ds({"dangling.txt", "loop", "real/inner.txt"}));
  // With a text, the unresolvable links fail like missing files.
  Search(u"*", u"x");
  EXPECT_EQ(Sorted(window.errlog), (std::vector<Text>{D("dangling.txt") + u"\tDatei nicht gefunden",
                                                      D("loop") + u"\tPfad nicht gefunden"}));
  Prepare(u"*");
  engine.SucheDatein(D("link"));
  EXPECT_EQ(window.list3, std::vector<Text>{D("link/inner.txt")});
}

TEST_F(DirectorySearch, OnlyRegularFilesAreReadAndOthersPassSilently) {
  tree.Write("plain.txt", "findme");
  ASSERT_EQ(mkfifo(tree.Posix("pipe.txt").c_str(), 0644), 0);
  tree.Symlink("/dev/null", "null.txt");
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock = tree.Posix("sock.txt");
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::copy(sock.begin(), sock.end(), addr.sun_path);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // A name search touches nothing and lists them all.
  EXPECT_EQ(Search(u"*.txt").size(), 4u);
  // A text search never blocks on them and logs nothing for them.
  EXPECT_EQ(Search(u"*.txt", u"findme"), Ds({"plain.txt"}));
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  EXPECT_EQ(Search(u"*.txt", u"findme"), std::vector<Text>{texts::kPlaceholder});
  EXPECT_TRUE(window.errlog.empty());
  close(s);
}

TEST_F(DirectorySearch, NamesThatAreNotUtf8OrHoldABackslashAreFoundAndSearched) {
  tree.Write("caf\xE9.txt", "inhalt");  // Latin-1 byte, not UTF-8
  tree.Write("a\\b.txt", "inhalt");
  tree.Write("-x\nzeile.txt", "inhalt");
  std::vector<Text> found = Sorted(Search(u"*.txt", u"inhalt"));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_TRUE(window.errlog.empty());
  EXPECT_NE(std::find(found.begin(), found.end(), tree.Drive("") + u"\\caf\xDCE9.txt"),
            found.end());
  EXPECT_NE(std::find(found.begin(), found.end(),
                      tree.Drive("") + u"\\a\xF05C"
                                       u"b.txt"),
            found.end());
}

// A start inside a kernel pseudo file system has its directories walked like
// any: such a file system is only not entered from a directory above it.
TEST_F(DirectorySearch, BelowAStartInsideAKernelPseudoFileSystemItsDirectoriesAreEntered) {
  struct statfs fs {};
  if (statfs("/sys/kernel", &fs) != 0 || static_cast<unsigned long>(fs.f_type) != 0x62656572) {
    GTEST_SKIP() << "no sysfs at /sys/kernel";
  }
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  Prepare(u"*");
  engine.SucheDatein(u"c:\\sys\\kernel");
  size_t deeper = 0;
  for (const Text& item : window.list3) {
    deeper += std::count(item.begin(), item.end(), u'\\') > 3;  // in a directory below
  }
  EXPECT_GT(deeper, 0u) << window.list3.size() << " items, none below the top level";
  // A pseudo file system mounted below it is still not entered.
  struct stat top {};
  ASSERT_EQ(stat("/sys/kernel", &top), 0);
  for (const char* inner : {"debug", "tracing", "security", "config"}) {
    struct stat st {};
    const std::string path = std::string("/sys/kernel/") + inner;
    if (stat(path.c_str(), &st) != 0 || st.st_dev == top.st_dev) continue;
    const Text below = u"c:\\sys\\kernel\\" + AsciiText(inner) + u"\\";
    for (const Text& item : window.list3)
      EXPECT_NE(item.compare(0, below.size(), below), 0) << path;
  }
}

}  // namespace
}  // namespace quorvex::testing
