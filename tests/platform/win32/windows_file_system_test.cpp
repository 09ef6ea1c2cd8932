// The Windows file system as the engine meets it: the system's own current
// directories per drive, its error codes, its locks and share modes, its
// directory links and the ANSI code page.
#include "platform/win32/windows_file_system.h"

#include <algorithm>
#include <map>

#include "base/code_page.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

std::wstring ProcessDirectory() {
  wchar_t here[4 * MAX_PATH];
  DWORD n = GetCurrentDirectoryW(4 * MAX_PATH, here);
  return std::wstring(here, n);
}

// The process's current directory and the tree drive's record are put back
// after each test.
class WindowsFileSystemLayer : public EngineTest {
 protected:
  WindowsFileSystemLayer()
      : drive(D("").substr(0, 2)),
        variable(L"=" + std::wstring(1, static_cast<wchar_t>(UpperChar(drive[0]))) + L":"),
        saved_directory(ProcessDirectory()) {
    wchar_t value[4 * MAX_PATH];
    DWORD n = GetEnvironmentVariableW(variable.c_str(), value, 4 * MAX_PATH);
    if (n > 0 && n < 4 * MAX_PATH) saved_variable = std::wstring(value, n);
  }
  ~WindowsFileSystemLayer() override {
    SetCurrentDirectoryW(saved_directory.c_str());
    SetEnvironmentVariableW(variable.c_str(), saved_variable ? saved_variable->c_str() : nullptr);
  }
  bool TreeDriveIsCurrent() const {
    return LowerChar(static_cast<char16_t>(ProcessDirectory()[0])) == drive[0];
  }
  char16_t MissingDrive() {
    std::vector<Drive> drives = real_fs.Drives();
    for (char16_t letter = u'z'; letter > u'a'; --letter) {
      if (std::none_of(drives.begin(), drives.end(),
                       [&](const Drive& d) { return d.letter == letter; })) {
        return letter;
      }
    }
    return 0;
  }

  const Text drive;  // "c:", the drive of the tree
  const std::wstring variable;
  const std::wstring saved_directory;
  std::optional<std::wstring> saved_variable;
};

TEST_F(WindowsFileSystemLayer, KeepsTheSystemsCurrentDirectoryPerDrive) {
  const std::wstring here = ProcessDirectory();
  const char16_t here_drive = LowerChar(static_cast<char16_t>(here[0]));
  EXPECT_EQ(*real_fs.CurrentDirectory(here_drive),
            real_fs.FullPath(Text(here.begin(), here.end())));

  tree.MakeDir("work/sub");
  tree.Write("datei", "");
  ASSERT_TRUE(real_fs.MakeCurrent(D("work") + u"\\"));
  EXPECT_EQ(*real_fs.CurrentDirectory(UpperChar(drive[0])), D("work"));
  // A drive-relative path goes from the drive's current directory, as the
  // system resolves it.
  ASSERT_TRUE(real_fs.MakeCurrent(drive + u"sub"));
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), D("work/sub"));
  ASSERT_TRUE(real_fs.MakeCurrent(drive + u".."));
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), D("work"));

  // Failures change nothing.
  EXPECT_FALSE(real_fs.MakeCurrent(D("fehlt")));
  EXPECT_EQ(real_fs.MakeCurrent(D("datei")).error(), 76);
  EXPECT_EQ(real_fs.MakeCurrent(D("work") + u"/sub").error(), 64);
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), D("work"));

  const char16_t missing = MissingDrive();
  ASSERT_NE(missing, 0);
  EXPECT_EQ(real_fs.CurrentDirectory(missing).error(), 68);
  EXPECT_EQ(real_fs.MakeCurrent(Text{missing, u':', u'\\'}).error(), 68);
}

// The folder selection's test, done the way PathExists does it, leaves every
// drive where it was and never changes which drive is current.
TEST_F(WindowsFileSystemLayer, MakingCurrentOnAnotherDriveKeepsTheCurrentDrive) {
  if (TreeDriveIsCurrent()) GTEST_SKIP() << "the temporary directory is on the current drive";
  tree.MakeDir("work");
  const std::wstring before = ProcessDirectory();
  const Text saved = *real_fs.CurrentDirectory(drive[0]);
  ASSERT_TRUE(real_fs.MakeCurrent(D("work")));
  EXPECT_EQ(ProcessDirectory(), before);
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), D("work"));
  ASSERT_TRUE(real_fs.MakeCurrent(saved));
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), saved);

  // A recorded directory that vanished leaves its drive at the root.
  ASSERT_TRUE(real_fs.MakeCurrent(D("work")));
  tree.Remove("work");
  EXPECT_EQ(*real_fs.CurrentDirectory(drive[0]), drive + u"\\");
}

TEST_F(WindowsFileSystemLayer, ReportsFailuresAsErrorNumbers) {
  tree.Write("a.txt", "abc");
  EXPECT_EQ(*real_fs.FileLength(D("a.txt")), 3u);
  EXPECT_EQ(real_fs.FileLength(D("fehlt.txt")).error(), 53);
  EXPECT_EQ(real_fs.FileLength(D("fehlt/x.txt")).error(), 76);
  EXPECT_EQ(real_fs.FileLength(D("a.txt") + u"\\x").error(), 76);
  EXPECT_EQ(real_fs.FileLength(D("") + u"\\" + Text(300, u'n')).error(), 64);
  EXPECT_TRUE(real_fs.FileLength(D("")).not_regular());
  EXPECT_EQ(real_fs.OpenRead(D("fehlt.txt")).error(), 53);
  EXPECT_TRUE(real_fs.OpenRead(D("")).not_regular());
  EXPECT_EQ(real_fs.FileLength(Text{MissingDrive(), u':', u'\\', u'x'}).error(), 68);
  // Texts that name no path for the system: "/" inside (it would read as an
  // archive entry), a network path, a character the ANSI code page lacks.
  EXPECT_EQ(real_fs.FileLength(D("") + u"/a.txt").error(), 64);
  EXPECT_EQ(real_fs.FileLength(u"\\\\server\\share\\a.txt").error(), 64);
  if (SystemCodePage().ToByte(u'Ω') < 0) {
    EXPECT_EQ(real_fs.FileLength(D("") + u"\\Ω.txt").error(), 64);
  }

  const std::pair<unsigned long, int> codes[] = {{ERROR_FILE_NOT_FOUND, 53},
                                                 {ERROR_PATH_NOT_FOUND, 76},
                                                 {ERROR_ACCESS_DENIED, 70},
                                                 {ERROR_SHARING_VIOLATION, 70},
                                                 {ERROR_LOCK_VIOLATION, 70},
                                                 {ERROR_TOO_MANY_OPEN_FILES, 67},
                                                 {ERROR_NOT_READY, 71},
                                                 {ERROR_CRC, 72},
                                                 {ERROR_SECTOR_NOT_FOUND, 72},
                                                 {ERROR_GEN_FAILURE, 57},
                                                 {ERROR_IO_DEVICE, 57},
                                                 {ERROR_INVALID_NAME, 64},
                                                 {ERROR_FILENAME_EXCED_RANGE, 64},
                                                 {ERROR_INVALID_DRIVE, 68},
                                                 {ERROR_DIRECTORY, 76},
                                                 {ERROR_WRITE_PROTECT, 75},
                                                 {ERROR_NOT_ENOUGH_MEMORY, 1008},
                                                 {ERROR_DISK_FULL, 1112}};
  for (const auto& [code, number] : codes)
    EXPECT_EQ(ErrorNumberOfWindowsError(code), number) << code;
}

// A file another program holds exclusively is one line "Zugriff verweigert";
// the next file is searched. (wine does not hold reads back at a locked byte
// range, so a lock in the middle of a file cannot be shown here.)
TEST_F(WindowsFileSystemLayer, AFileHeldExclusivelyIsAccessDenied) {
  tree.Write("a-gesperrt.txt", "ziel");
  tree.Write("b-gut.bin", std::string(100000, 'x') + "ziel");
  HANDLE exclusive = CreateFileW(Wide(tree.Posix("a-gesperrt.txt")).c_str(), GENERIC_READ, 0,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(real_fs.OpenRead(D("a-gesperrt.txt")).error(), 70);
  EXPECT_EQ(*real_fs.FileLength(D("a-gesperrt.txt")), 4u);  // attributes stay readable
  EXPECT_EQ(Search(u"*", u"ziel"), Ds({"b-gut.bin"}));
  EXPECT_EQ(window.errlog, std::vector<Text>{D("a-gesperrt.txt") + u"\tZugriff verweigert"});
  CloseHandle(exclusive);
}

TEST_F(WindowsFileSystemLayer, ReadsNoMoreThanTheSizeFoundAtOpen) {
  tree.Write("wachsend.log", "12345");
  Result<std::unique_ptr<InputFile>> file = real_fs.OpenRead(D("wachsend.log"));
  ASSERT_TRUE(file);
  tree.Write("wachsend.log", "1234567890");  // grows after the open
  uint8_t buffer[64];
  EXPECT_EQ(*(*file)->Read(buffer, sizeof buffer), 5u);
  EXPECT_TRUE((*file)->AtEnd());
  EXPECT_EQ(*(*file)->Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE((*file)->Close());
}

// A directory link (a reparse point) is a directory that is never entered;
// as the start directory it is listed.
TEST_F(WindowsFileSystemLayer, DirectoryLinksAreListedButNeverEntered) {
  tree.Write("echt/innen.txt", "");
  tree.Write("f", "");
  tree.Symlink(tree.Posix("echt"), "verweis");
  std::unique_ptr<DirListing> listing = real_fs.OpenListing(D("") + u"\\", true);
  ASSERT_TRUE(listing);
  std::map<Text, EntryKind> kinds;
  DirEntry e;
  while (listing->Next(e)) kinds[e.name] = e.kind;
  EXPECT_EQ(kinds, (std::map<Text, EntryKind>{{u".", EntryKind::kDirectory},
                                              {u"..", EntryKind::kDirectory},
                                              {u"echt", EntryKind::kDirectory},
                                              {u"f", EntryKind::kFile},
                                              {u"verweis", EntryKind::kDirectoryNotEntered}}));
  EXPECT_FALSE(real_fs.OpenListing(D("fehlt") + u"\\", true));

  window.SetCheck(CheckBox::kRekursiv, kChecked);
  std::vector<Text> found = Search(u"*");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, Ds({"echt/innen.txt", "f"}));
  Prepare(u"*");
  engine.SucheDatein(D("verweis"));
  EXPECT_EQ(window.list3, std::vector<Text>{D("verweis/innen.txt")});
}

TEST(WindowsReparseTags, OnlyThoseThatLeadElsewhereKeepAWalkOut) {
  const DWORD kLinked = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  constexpr unsigned long kCloudFiles = 0x9000001A;  // a placeholder of a synchronised folder
  EXPECT_TRUE(IsNotEnteredDirectory(kLinked, IO_REPARSE_TAG_MOUNT_POINT));
  EXPECT_TRUE(IsNotEnteredDirectory(kLinked, IO_REPARSE_TAG_SYMLINK));
  EXPECT_TRUE(IsNotEnteredDirectory(kLinked, 0));  // the listing gave no tag (wine)
  EXPECT_FALSE(IsNotEnteredDirectory(kLinked, kCloudFiles));
  EXPECT_FALSE(IsNotEnteredDirectory(FILE_ATTRIBUTE_DIRECTORY, 0));
  EXPECT_FALSE(IsNotEnteredDirectory(FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK));
}

// Names come through the ANSI code page: what it holds is found and searched
// under its own name; contents go through the same code page.
TEST_F(WindowsFileSystemLayer, NamesAndContentsGoThroughTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the examples are Windows-1252";
  tree.Write("Größe €.txt", "Ma\xDF und \x80");  // Windows-1252 contents
  std::vector<Text> found = Search(u"größe*", u"Maß und €");
  EXPECT_EQ(found, std::vector<Text>{D("Größe €.txt")});
  EXPECT_TRUE(window.errlog.empty());
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(SystemCodePage().ToChar(static_cast<uint8_t>(b)),
              CodePage::Windows1252().ToChar(static_cast<uint8_t>(b)))
        << b;
  }
}

// The settings file's operations: a regular file at the path itself is read
// and replaced; a directory or a link there is left as it is; the user's
// settings folder lies in %APPDATA% and is made with the folders above it.
TEST_F(WindowsFileSystemLayer, TheSettingsFileIsOnlyEverAFileOfItsOwn) {
  ASSERT_TRUE(real_fs.ReplaceFile(D("quorvex.cfg"), "neu"));
  ASSERT_TRUE(real_fs.ReplaceFile(D("quorvex.cfg"), "neuer"));
  EXPECT_EQ(ReadFileBytes(tree.Posix("quorvex.cfg")), "neuer");
  Result<std::unique_ptr<InputFile>> read = real_fs.OpenReadHere(D("quorvex.cfg"));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)->Size(), 5u);
  EXPECT_TRUE((*read)->Close());
  EXPECT_TRUE(real_fs.EntryExists(D("quorvex.cfg")));
  EXPECT_FALSE(real_fs.EntryExists(D("fehlt.cfg")));

  tree.MakeDir("ordner.cfg");
  tree.Write("ziel.txt", "bleibt");
  tree.Symlink(tree.Posix("ziel.txt"), "verweis.cfg");
  const bool link_is_seen =
      GetFileAttributesW(Wide(tree.Posix("verweis.cfg")).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT;
  for (const char* name : {"ordner.cfg", "verweis.cfg"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "verweis.cfg" && !link_is_seen) continue;  // wine follows it
    const Result<void> replaced = real_fs.ReplaceFile(D(name), "x");
    ASSERT_FALSE(replaced);
    EXPECT_TRUE(replaced.not_regular());
    const Result<std::unique_ptr<InputFile>> opened = real_fs.OpenReadHere(D(name));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.not_regular());
  }
  EXPECT_EQ(ReadFileBytes(tree.Posix("ziel.txt")), "bleibt");

  EXPECT_TRUE(real_fs.CanCreateIn(D("")));
  EXPECT_FALSE(real_fs.CanCreateIn(D("fehlt")));
  ASSERT_TRUE(real_fs.MakeDirectories(D("a/b/Quorvex")));
  EXPECT_TRUE(real_fs.MakeDirectories(D("a/b/Quorvex")));  // already there
  EXPECT_TRUE(real_fs.ReplaceFile(D("a/b/Quorvex/quorvex.cfg"), "da"));
  EXPECT_FALSE(real_fs.MakeDirectories(D("quorvex.cfg/unter")));  // a file is in the way
  const Text settings = real_fs.UserSettingsDirectory();
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings.substr(settings.size() - 8), u"\\Quorvex");
}

}  // namespace
}  // namespace quorvex::testing
