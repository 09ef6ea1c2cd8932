/*
 * Checks the translation between drive paths such as d:\x and POSIX paths, and the file operations
 * built on it. The plain tests call free functions on text alone. The fixture tests use a
 * PosixFileSystem whose drive d lies in a temporary tree: they arrange files by POSIX path and ask
 * for them by drive path, so each operation passes through the translation too. Failures come back
 * as results with an error number or as the separate state not_regular. Each drive's current
 * directory is remembered between calls, so the order of steps within a test matters.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <set>

#include "platform/current_directory.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_tree.h"

namespace quorvex::testing {
namespace {

TEST(PosixPaths, AreNormalisedLexically) {
  // Relative inputs start from the second argument: "../z" under "/w" climbs to "/" and gives
  // "/z". A ".." at the root has nothing to climb to and is dropped, so "/.." stays "/".
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/../c/./d//", "/a/c/d"},
      {"/..", "/"},
      {"/", "/"},
      {"x/y", "/w/x/y"},
      {"../z", "/z"},
      {".", "/w"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalisePosix(in, "/w"), out) << in;
}

TEST(DriveForm, TakesTheDriveWithTheLongestMatchingRoot) {
  // The root "/" matches each absolute path, so c is the fallback and d wins only by its longer
  // root. A root must end at a component boundary: "/mnt/dd" begins with the characters of
  // "/mnt/d" but belongs to c.
  const std::vector<Drive> drives{{u'c', "/"}, {u'd', "/mnt/d"}};
  // A backslash inside a POSIX name would read as a separator in drive form, so it travels as
  // U+F05C, and the byte FF, which is not UTF-8, as U+DCFF. The literal is split because a hex
  // escape would otherwise take the following "b" as another digit.
  const std::pair<const char*, const char16_t*> cases[] = {
      {"/", u"c:\\"},
      {"/home/anna", u"c:\\home\\anna"},
      {"/mnt/d", u"d:\\"},
      {"/mnt/d/x/y", u"d:\\x\\y"},
      {"/mnt/dd", u"c:\\mnt\\dd"},
      {"/a\\b/\xFF",
       u"c:\\a\xF05C"
       u"b\\\xDCFF"},
  };
  for (const auto& [posix, drive] : cases) EXPECT_EQ(DriveFormOf(posix, drives), drive) << posix;
}

TEST(DriveForm, ParsesAndRendersAsTheDirectoryListDoes) {
  // The base serves only drive-relative inputs on its own drive. "d:..\x" climbs from d:\work\old
  // to d:\work and gives d:\work\x, while "c:" ignores this base and becomes the root of c.
  const Text base = u"d:\\work\\old";
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\Daten\\", u"c:\\Daten"}, {u"c:\\a\\..\\b\\.\\c\\\\", u"c:\\b\\c"},
      {u"c:\\..\\..", u"c:\\"},       {u"c:", u"c:\\"},
      {u"d:", u"d:\\work\\old"},      {u"d:neu", u"d:\\work\\old\\neu"},
      {u"d:..\\x", u"d:\\work\\x"},
  };
  for (const auto& [in, out] : cases) {
    std::optional<DrivePath> p = ParseDrivePath(in, &base);
    // Must stop the test on failure, since the next check dereferences the optional.
    ASSERT_TRUE(p) << ::testing::PrintToString(Text(in));
    EXPECT_EQ(RenderDrivePath(*p), out);
  }
  // Rejected on form alone, without a base: no colon after the letter, a network path, a digit as
  // the drive, a "/" inside, or no drive at all.
  for (const char16_t* bad : {u"", u"c", u"\\\\server\\share", u"1:\\x", u"c:\\a/b", u"/tmp"}) {
    EXPECT_FALSE(ParseDrivePath(bad, nullptr)) << ::testing::PrintToString(Text(bad));
  }
}

class FileSystemLayer : public ::testing::Test {
 protected:
  // Members are built before this body runs, so fs receives its roots before d-root exists on
  // disk. Only the later calls need the directory.
  FileSystemLayer() { tree.MakeDir("d-root/work"); }
  TempTree tree;
  // Has to follow tree in declaration order, because its initialiser asks tree for paths. Nothing
  // in the fixture creates "gone", which makes e a drive that is known but unreadable.
  PosixFileSystem fs{{{u'c', "/"}, {u'd', tree.Posix("d-root")}, {u'e', tree.Posix("gone")}}};
};

TEST_F(FileSystemLayer, TranslatesDrivePathsToPosixPaths) {
  EXPECT_EQ(*fs.ToPosix(u"c:\\usr\\include"), "/usr/include");
  // The reverse of the mapping in DriveFormOf: U+F05C turns back into a real backslash and U+DCFF
  // into the single byte FF. The upper-case drive letter is accepted as well.
  EXPECT_EQ(*fs.ToPosix(u"D:\\work\\a\xF05C"
                        u"b\\\xDCFF"),
            tree.Posix("d-root") + "/work/a\\b/\xFF");
  EXPECT_EQ(*fs.ToPosix(u"d:\\"), tree.Posix("d-root"));
  // An unknown drive gives 68, a text that is no valid drive path gives 64.
  EXPECT_EQ(fs.ToPosix(u"q:\\x").error(), 68);
  EXPECT_EQ(fs.ToPosix(u"c:\\a/b").error(), 64);
  // The tree's path also lies under the root of c, but d has the longer match. The trailing slash
  // is not carried over.
  EXPECT_EQ(fs.FromPosix(tree.Posix("d-root/work/")), u"d:\\work");
}

TEST_F(FileSystemLayer, KeepsACurrentDirectoryPerDrive) {
  char cwd[PATH_MAX];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(*fs.CurrentDirectory(u'c'), fs.FromPosix(cwd));  // the working directory's drive
  EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\");            // every other drive at its root
  EXPECT_EQ(fs.CurrentDirectory(u'q').error(), 68);          // no such drive
  EXPECT_EQ(fs.CurrentDirectory(u'e').error(), 71);          // a drive that cannot be read

  // The closing backslash is accepted but not kept in the remembered directory, as the next line
  // shows.
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\work\\"));
  EXPECT_EQ(*fs.CurrentDirectory(u'D'), u"d:\\work");
  EXPECT_FALSE(fs.MakeCurrent(u"d:\\missing"));
  // An entry that exists but is no directory must be refused just like a missing one.
  tree.Write("d-root/file", "");
  EXPECT_FALSE(fs.MakeCurrent(u"d:\\file"));
  EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\work");  // failures change nothing
  // The remembered directory is checked again when it is asked for, so a removal behind the
  // object's back shows at the next call.
  tree.Remove("d-root/work");
  EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\");  // vanished: back at the root
}

TEST(DriveLetters, AreReadFromALetterAndAColonAndLowerCased) {
  // Only the first two characters decide, which lets a drive list entry such as "z: [/mnt/z]" be
  // read directly. The letter must be an ASCII one, so a digit or an umlaut before the colon gives
  // no drive.
  const std::pair<const char16_t*, std::optional<char16_t>> cases[] = {
      {u"D:\\x", u'd'},           {u"d:", u'd'},
      {u"z: [/mnt/z]", u'z'},     {u"C", std::nullopt},
      {u"", std::nullopt},        {u"1:\\", std::nullopt},
      {u"\u00C4:", std::nullopt}, {u"\\\\server\\share", std::nullopt},
  };
  for (const auto& [text, letter] : cases) {
    EXPECT_EQ(DriveLetterOf(text), letter) << ::testing::PrintToString(Text(text));
  }
  EXPECT_EQ(LowerDriveLetter(u'Q'), u'q');
  EXPECT_EQ(LowerDriveLetter(u'q'), u'q');
  EXPECT_EQ(LowerDriveLetter(u'\u00C4'), u'\u00C4');  // only A to Z
}

// The working drive, and both directions between drive form and the
// system's own form, through the interface.
TEST_F(FileSystemLayer, GivesTheWorkingDriveAndTheSystemsFormOfAPath) {
  EXPECT_EQ(fs.WorkingDrive(), u'c');  // "/" holds every working directory
  EXPECT_EQ(*fs.ToSystemPath(u"D:\\work\\a\xF05C"
                             u"b"),
            tree.Posix("d-root") + "/work/a\\b");
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\work"));
  // No backslash follows the colon, so the path continues from the current directory of d set just
  // above.
  EXPECT_EQ(*fs.ToSystemPath(u"d:x.txt"), tree.Posix("d-root") + "/work/x.txt");
  tree.Remove("d-root/work");  // a current directory that vanished: the root
  EXPECT_EQ(*fs.ToSystemPath(u"d:x.txt"), tree.Posix("d-root") + "/x.txt");
  EXPECT_FALSE(fs.ToSystemPath(u"q:\\x"));
  EXPECT_FALSE(fs.ToSystemPath(u"c:\\a/b"));

  // The opposite direction takes absolute system paths only and normalises them:
  // "/usr/./include/.." becomes "/usr" before the drive is chosen. An empty text is the answer for
  // anything else, including a path already in drive form.
  EXPECT_EQ(fs.DriveFormOfSystemPath(Utf8Decode(tree.Posix("d-root/work/"))), u"d:\\work");
  EXPECT_EQ(fs.DriveFormOfSystemPath(u"/usr/./include/.."), u"c:\\usr");
  for (const char16_t* other : {u"", u"d:\\work", u"work", u"\\\\server\\share"}) {
    EXPECT_EQ(fs.DriveFormOfSystemPath(other), u"") << ::testing::PrintToString(Text(other));
  }
}

TEST_F(FileSystemLayer, ADirectoryCanBeMadeCurrentWhenItCanBeEnteredAndTheCurrentOneStays) {
  tree.Write("d-root/file", "");
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\work"));
  // A marker that no directory can equal, so that a write to saved can be told from none.
  Text saved = u"(untouched)";
  EXPECT_TRUE(CanBeMadeCurrent(fs, u"d:\\", &saved));
  EXPECT_EQ(saved, u"d:\\work");
  EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\work");
  // In turn a file, a missing directory, an unknown drive, an unreadable drive and an empty text.
  // The current directory of d is checked after each, since a failed trial must not leave it
  // moved.
  for (const char16_t* not_current : {u"d:\\file", u"d:\\missing", u"q:\\", u"e:\\", u""}) {
    saved = u"(untouched)";
    EXPECT_FALSE(CanBeMadeCurrent(fs, not_current, &saved))
        << ::testing::PrintToString(Text(not_current));
    EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\work");
  }
  // The marker is set anew in each pass, so this check speaks for the last text, the empty one.
  EXPECT_EQ(saved, u"(untouched)");  // the drive's current directory could not be read
  // The variant that is handed the directory to return to, instead of reporting it through a
  // pointer.
  EXPECT_TRUE(CanBeMadeCurrent(fs, u"d:\\", u"d:\\work"));
  EXPECT_EQ(*fs.CurrentDirectory(u'd'), u"d:\\work");
}

TEST_F(FileSystemLayer, ReportsFailuresAsErrorNumbers) {
  tree.Write("d-root/a.txt", "abc");
  EXPECT_EQ(*fs.FileLength(u"d:\\a.txt"), 3u);
  // 53 means the directory is there but the file is not. 76 means the way to it fails, either at a
  // missing directory or at a file used as one.
  EXPECT_EQ(fs.FileLength(u"d:\\missing.txt").error(), 53);
  EXPECT_EQ(fs.FileLength(u"d:\\missing\\x.txt").error(), 76);
  EXPECT_EQ(fs.FileLength(u"d:\\a.txt\\x").error(), 76);
  // 300 characters exceed the 255 bytes a Linux file system commonly allows for one name, which
  // counts as a bad name and not as a missing file.
  EXPECT_EQ(fs.FileLength(u"d:\\" + Text(300, u'n')).error(), 64);
  EXPECT_TRUE(fs.FileLength(u"d:\\").not_regular());
  EXPECT_EQ(fs.OpenRead(u"d:\\missing.txt").error(), 53);
  EXPECT_TRUE(fs.OpenRead(u"d:\\work").not_regular());
  // An errno without a counterpart is passed on as 1000 plus its value, as EAGAIN shows, so it
  // cannot be mistaken for one of the small numbers.
  const std::pair<int, int> errnos[] = {
      {EACCES, 70}, {EPERM, 70},  {EIO, 57},   {EMFILE, 67}, {ENFILE, 67},           {ELOOP, 76},
      {ENXIO, 68},  {ENODEV, 68}, {EROFS, 75}, {EBUSY, 75},  {EAGAIN, 1000 + EAGAIN}};
  for (const auto& [e, number] : errnos) EXPECT_EQ(ErrorNumberOf(e), number) << e;
}

TEST_F(FileSystemLayer, ReadsNoMoreThanTheSizeFoundAtOpen) {
  tree.Write("d-root/growing.log", "12345");
  Result<std::unique_ptr<InputFile>> file = fs.OpenRead(u"d:\\growing.log");
  ASSERT_TRUE(file);
  tree.Write("d-root/growing.log", "1234567890");  // grows after the open
  uint8_t buffer[64];
  // The buffer has room for 64 bytes and the file now holds 10, yet only the 5 counted at the open
  // are delivered. The read after that succeeds with 0 bytes and is no error.
  EXPECT_EQ(*(*file)->Read(buffer, sizeof buffer), 5u);
  EXPECT_TRUE((*file)->AtEnd());
  EXPECT_EQ(*(*file)->Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE((*file)->Close());
}

TEST_F(FileSystemLayer, ListsEntriesWithTheirKind) {
  tree.Write("d-root/work/f", "");
  tree.MakeDir("d-root/work/sub");
  // A link to a directory gets a kind of its own so that a recursive walk does not follow it,
  // possibly in a circle. The dangling link below has no directory behind it and is listed as a
  // file.
  tree.Symlink(tree.Posix("d-root/work/sub"), "d-root/work/to-sub");
  tree.Symlink("missing", "d-root/work/dangling");
  ASSERT_TRUE(MakeFifo(tree.Posix("d-root/work/rohr")));
  std::unique_ptr<DirListing> listing = fs.OpenListing(u"d:\\work\\", true);
  ASSERT_TRUE(listing);
  std::map<Text, EntryKind> kinds;
  std::set<Text> regular;  // those the listing itself saw as regular files
  DirEntry e;
  while (listing->Next(e)) {
    kinds[e.name] = e.kind;
    if (e.regular) regular.insert(e.name);
  }
  EXPECT_EQ(kinds, (std::map<Text, EntryKind>{{u".", EntryKind::kDirectory},
                                              {u"..", EntryKind::kDirectory},
                                              {u"dangling", EntryKind::kFile},
                                              {u"f", EntryKind::kFile},
                                              {u"rohr", EntryKind::kFile},
                                              {u"sub", EntryKind::kDirectory},
                                              {u"to-sub", EntryKind::kDirectoryNotEntered}}));
  // The FIFO and the dangling link are files by kind, but only f is marked regular.
  EXPECT_EQ(regular, std::set<Text>{u"f"});
  EXPECT_FALSE(fs.OpenListing(u"d:\\missing\\", true));
  // A kernel pseudo file system is listed as the start only.
  PosixFileSystem system;
  // The last argument tells whether the directory is the start of a search. With false, as for a
  // directory met on the way down, /proc is refused.
  EXPECT_TRUE(system.OpenListing(u"c:\\proc\\", true));
  EXPECT_FALSE(system.OpenListing(u"c:\\proc\\", false));
}

// A directory whose records fill many reads of the listing's buffer, with
// names that are no UTF-8 among them: the entries are the system's own, in
// its order.
TEST_F(FileSystemLayer, ListsADirectoryOfManyRecordsInTheSystemsOrder) {
  tree.MakeDir("d-root/viele");
  for (int i = 0; i < 3000; ++i) {
    // The padding makes record sizes vary from name to name, so records meet the buffer's end at
    // different places. The longest name has 213 bytes, still within the usual limit of 255.
    std::string name =
        "eintrag-" + std::to_string(i) + std::string(static_cast<size_t>(i % 200), 'x');
    if (i % 7 == 0) name += "\xFF\xFE";
    if (i % 500 == 0) {
      tree.MakeDir("d-root/viele/" + name);
    } else {
      tree.Write("d-root/viele/" + name, "");
    }
  }
  std::vector<std::pair<Text, EntryKind>> expected;
  // The expectation comes from readdir on the unchanged directory, names decoded by
  // NameFromSystemInto, because the order is the file system's own and cannot be written down
  // here.
  DIR* dir = opendir(tree.Posix("d-root/viele").c_str());
  ASSERT_TRUE(dir);
  while (const struct dirent* d = readdir(dir)) {
    Text name;
    NameFromSystemInto(d->d_name, name);
    expected.emplace_back(name, d->d_type == DT_DIR ? EntryKind::kDirectory : EntryKind::kFile);
  }
  closedir(dir);
  std::unique_ptr<DirListing> listing = fs.OpenListing(u"d:\\viele\\", true);
  ASSERT_TRUE(listing);
  std::vector<std::pair<Text, EntryKind>> listed;
  DirEntry e;
  while (listing->Next(e)) listed.emplace_back(e.name, e.kind);
  EXPECT_FALSE(listing->Next(e));  // and stays ended
  // The 3000 created entries plus "." and "..".
  EXPECT_EQ(listed.size(), 3002u);
  EXPECT_TRUE(listed == expected);
}

// The length query and the open asked together answer as FileLength and then
// OpenRead do, for a file reached by its path, in the listed directory and
// on a worker's hold; a file shorter than asked is not opened.
TEST_F(FileSystemLayer, TheLengthAndTheOpenTogetherAnswerAsEachAlone) {
  tree.Write("d-root/work/lang.txt", "0123456789");
  tree.Write("d-root/work/kurz.txt", "012");
  tree.Write("d-root/work/leer.txt", "");
  tree.MakeDir("d-root/work/ordner");
  ASSERT_TRUE(MakeFifo(tree.Posix("d-root/work/rohr.txt")));
  // A link to a character device, where merely opening it has an effect: each open of /dev/ptmx
  // allocates a pseudo terminal.
  tree.Symlink("/dev/ptmx", "d-root/work/pty.txt");
  tree.Symlink("lang.txt", "d-root/work/zeiger.txt");
  tree.Symlink("nirgends", "d-root/work/weg.txt");
  // Turns a length or an opened file into text so that both ways of asking can be compared as
  // strings. not_regular is asked first because such a result also tests as false. A successful
  // result holding a null file means the open was not attempted.
  const auto outcome = [](const auto& result) -> std::string {
    if (result.not_regular()) return "kein reguläres";
    if (!result) return "Fehler " + std::to_string(result.error());
    if constexpr (std::is_same_v<std::decay_t<decltype(result.value())>, uint64_t>) {
      return std::to_string(result.value());
    } else {
      return result.value() ? "offen " + std::to_string(result.value()->Size()) : "nicht geöffnet";
    }
  };
  // 64 bytes are enough for the longest file here, which has 10. The file is closed as well, so it
  // can be read only once.
  const auto read_all = [](InputFile& file) {
    std::string bytes(64, '\0');
    Result<size_t> got = file.Read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    bytes.resize(got ? *got : 0);
    (void)file.Close();
    return bytes;
  };
  std::shared_ptr<ConcurrentFiles> workers = fs.ForWorkers();
  ASSERT_TRUE(workers);
  for (const char* name : {"lang.txt", "kurz.txt", "leer.txt", "ordner", "rohr.txt", "pty.txt",
                           "zeiger.txt", "weg.txt", "fehlt.txt", "fehlt\\x.txt"}) {
    const Text path = u"d:\\work\\" + Utf8Decode(name);
    // Smallest length at which the file is to be opened. The file of 10 bytes opens for 0 and 4
    // but not for 11, the one of 3 only for 0, and the empty one also for 0, since equal length
    // suffices.
    for (const uint64_t open_from : {uint64_t{0}, uint64_t{4}, uint64_t{11}}) {
      SCOPED_TRACE(std::string(name) + " ab " + std::to_string(open_from));
      const Result<uint64_t> length = fs.FileLength(path);
      std::string alone = outcome(length);
      std::string contents;
      if (length && length.value() >= open_from) {
        Result<std::unique_ptr<InputFile>> file = fs.OpenRead(path);
        alone += ", " + outcome(file);
        if (file) contents = read_all(**file);
      } else {
        alone += ", nicht geöffnet";
      }
      // By its path, inside the open listing of its directory, and on the
      // workers' hold of that listing after the listing has closed; each with
      // and without the hint that the listing saw a regular file, which must
      // not change an answer even where it is wrong.
      std::vector<LengthAndOpen> together;
      for (const bool hint : {false, true}) {
        together.push_back(fs.LengthThenOpen(path, open_from, hint));
        std::unique_ptr<DirListing> listing = fs.OpenListing(u"d:\\work\\", true);
        ASSERT_TRUE(listing);
        together.push_back(fs.LengthThenOpen(path, open_from, hint));
        // The hold must be taken while the listing is alive. It then keeps the directory usable
        // for workers after the reset below.
        std::shared_ptr<DirectoryHold> hold = workers->Hold(*listing);
        ASSERT_TRUE(hold);
        listing.reset();
        together.push_back(workers->LengthThenOpen(path, open_from, hold.get(), hint));
        // Without a hold the worker has only the path to go by.
        together.push_back(workers->LengthThenOpen(path, open_from, nullptr, hint));
      }
      for (LengthAndOpen& both : together) {
        EXPECT_EQ(outcome(both.length) + ", " + outcome(both.file), alone);
        // Both tests are needed: the first for a failed open, the second for a successful result
        // with no file in it.
        if (both.file && *both.file) {
          EXPECT_EQ(read_all(**both.file), contents);
        }
      }
    }
  }
  EXPECT_EQ(ReadFileBytes(tree.Posix("d-root/work/lang.txt")), "0123456789");
}

TEST_F(FileSystemLayer, ReplacesAFileWholeAndKeepsItsMode) {
  tree.Write("d-root/settings.cfg", "old");
  // A mode that a newly created file would not normally get, so a replacement that forgot to copy
  // it would be noticed.
  ASSERT_EQ(chmod(tree.Posix("d-root/settings.cfg").c_str(), 0640), 0);
  ASSERT_TRUE(fs.ReplaceFile(u"d:\\settings.cfg", "new contents"));
  EXPECT_EQ(ReadFileBytes(tree.Posix("d-root/settings.cfg")), "new contents");
  Result<std::unique_ptr<InputFile>> read = fs.OpenReadHere(u"d:\\settings.cfg");
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)->Size(), 12u);
  struct stat st {};
  ASSERT_EQ(stat(tree.Posix("d-root/settings.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(fs.ReplaceFile(u"d:\\missing\\x.cfg", "x"));

  // A link is neither followed nor replaced: the file it names keeps its
  // contents and the link stays.
  tree.Symlink(tree.Posix("d-root/settings.cfg"), "d-root/link.cfg");
  const Result<void> replaced = fs.ReplaceFile(u"d:\\link.cfg", "via link");
  ASSERT_FALSE(replaced);
  EXPECT_TRUE(replaced.not_regular());
  const Result<std::unique_ptr<InputFile>> read_through = fs.OpenReadHere(u"d:\\link.cfg");
  ASSERT_FALSE(read_through);
  EXPECT_TRUE(read_through.not_regular());
  EXPECT_EQ(ReadFileBytes(tree.Posix("d-root/settings.cfg")), "new contents");
  struct stat link {};
  // Needs lstat, since stat would follow the link and report the regular file behind it.
  ASSERT_EQ(lstat(tree.Posix("d-root/link.cfg").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
}

}  // namespace
}  // namespace quorvex::testing
