/*
 * Puts ZIP archives into a temporary tree, searches them and compares the entries listed with
 * those the archive should yield. Archives come from python3, the zip tool, Java archives on the
 * machine or HandZip, whose known offsets let a test cut, patch or fail an archive at an exact
 * byte. In most tests the bytes go into the tree, Search runs the engine, results land in
 * window.list3 and error lines in window.errlog, and the part of each item after its first "/" is
 * compared in order. The window and its checks last through a whole test, so a loop sets anew
 * whatever its rows vary. A few tests go below Search, calling the base name function, the walker
 * or the lister directly, and one runs the quorvex-find program.
 */
#include "engine/zip_entries.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/zip_reader.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/platform_skips.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

// A name that ends in a slash has nothing after it, so the whole name stands in: "a/b/" stays
// "a/b/" and does not become "" or "b/". A backslash is an ordinary character here, so
// "briefe\info.txt" is not split.
TEST(ZipEntryBaseName, IsThePartAfterTheLastSlashOrTheWholeName) {
  const std::pair<Text, Text> cases[] = {
      {u"briefe/info.txt", u"info.txt"},
      {u"info.txt", u"info.txt"},
      {u"briefe/", u"briefe/"},
      {u"a/b/", u"a/b/"},
      {u"a/b/c", u"c"},
      {u"briefe\\info.txt", u"briefe\\info.txt"},
      {u"", u""},
      {u"/", u"/"},
  };
  for (const auto& [name, base] : cases) EXPECT_EQ(EntryBaseName(name), base) << Utf8Encode(name);
}

// A tree holding archives, searched with MaskInZip checked.
class ZipTest : public EngineTest {
 protected:
  // Without this check the tests below would see no entries. Setting it in the constructor leaves
  // each test to change only the other checks it is about.
  ZipTest() { window.SetCheck(CheckBox::kMaskInZip, kChecked); }

  void WriteArchive(const std::string& relative, const std::string& bytes) {
    tree.Write(relative, bytes);
  }
  // ASSERT_TRUE in a helper leaves only the helper: after a failed script the test is marked
  // failed, but its next lines still run. The scripts use path, zipfile, io and os without
  // defining them, so MakeWithPython has to provide these.
  void PythonArchive(const std::string& relative, const std::string& script) {
    ASSERT_TRUE(MakeWithPython(tree.Posix(relative), script));
  }
  // The entry names of the archive items in List3 (what follows the first
  // "/"), in the order appended.
  std::vector<Text> ListedEntries() const {
    // Cutting at the first "/" works because the path before it is in drive form with backslashes:
    // "...\paket.zip/briefe/info.txt" gives "briefe/info.txt", keeping the later slash. Items of
    // plain files and of the archive itself hold no "/" and drop out, while an entry with an empty
    // name stays as "".
    std::vector<Text> names;
    for (const Text& item : window.list3) {
      size_t slash = item.find(u'/');
      if (slash != Text::npos) names.push_back(item.substr(slash + 1));
    }
    return names;
  }
  // Tests call this repeatedly and compare the whole list, so they depend on each Search starting
  // from an empty list3.
  std::vector<Text> EntriesFound(const Text& mask = u"*") {
    Search(mask);
    return ListedEntries();
  }
};

// Decodes byte by byte as Windows-1252, the same reading the lister is expected to give stored
// names, so "\x80" becomes U+20AC. The names are C strings, so a NUL would end one early.
std::vector<Text> Names(std::initializer_list<const char*> names) {
  std::vector<Text> out;
  for (const char* n : names) out.push_back(Cp1252Decode(n));
  return out;
}

// The archive of the examples: a folder, a file in it, one beside it, and
// names in capitals and with a backslash.
constexpr const char* kPaket = R"(
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('briefe/', '')
    z.writestr('briefe/info.txt', 'Hallo')
    z.writestr('liesmich.txt', 'Lies mich')
    z.writestr('ALT/INFO.TXT', 'alt')
    z.writestr('alt\\info.txt', 'auch alt')
)";

TEST_F(ZipTest, SelectsEachEntryByItsNameAfterTheLastSlash) {
  POSIX_ONLY("python3 makes the archive");
  PythonArchive("paket.zip", kPaket);
  const Text archive = D("paket.zip");
  struct Case {
    Text mask;
    bool exclude;
    std::vector<Text> items;
  };
  const Case cases[] = {
      {u"*.txt",
       false,
       {archive + u"/briefe/info.txt", archive + u"/liesmich.txt", archive + u"/ALT/INFO.TXT",
        archive + u"/alt\\info.txt"}},
      {u"*",
       false,
       {archive, archive + u"/briefe/", archive + u"/briefe/info.txt", archive + u"/liesmich.txt",
        archive + u"/ALT/INFO.TXT", archive + u"/alt\\info.txt"}},
      {u"INFO.TXT", false, {archive + u"/briefe/info.txt", archive + u"/ALT/INFO.TXT"}},
      {u"briefe/*", false, {archive + u"/briefe/"}},
      {u"*.txt", true, {archive, archive + u"/briefe/"}},
  };
  for (const Case& c : cases) {
    // Set in both directions, since the window keeps the check from the row before.
    window.SetCheck(CheckBox::kMaskExclude, c.exclude ? kChecked : kUnchecked);
    EXPECT_EQ(Search(c.mask), c.items) << Utf8Encode(c.mask) << " exclude " << c.exclude;
    EXPECT_TRUE(window.errlog.empty());
  }
}

TEST_F(ZipTest, ListsNamesAsStoredOneCharacterPerByte) {
  HandZip zip;
  zip.Add({.name = ""});
  // The literal is split because a hex escape takes in every hex digit after it, and the "e" would
  // become part of "\x9F". The UTF-8 flag must change nothing: the two bytes C3 BC are listed as
  // two characters, not as one "ü".
  zip.Add({.name = "gr\xC3\xBC\xC3\x9F"
                   "e.txt",
           .flags = 0x800});  // flagged as UTF-8
  zip.Add({.name = "\x80uro.txt"});
  WriteArchive("namen.zip", zip.Finish().bytes());
  EXPECT_EQ(EntriesFound(), Names({"",
                                   "gr\xC3\xBC\xC3\x9F"
                                   "e.txt",
                                   "\x80uro.txt"}));
  // Item 0 is the archive itself, which "*" matches too, so entry n stands at index n + 1. The
  // empty name leaves just the path and the slash.
  EXPECT_EQ(window.list3[1], D("namen.zip") + u"/");
  EXPECT_EQ(window.list3[3], D("namen.zip") + u"/\u20ACuro.txt");
}

TEST_F(ZipTest, TheSearchTextPlaysNoPartForEntries) {
  POSIX_ONLY("python3 makes the archive");
  PythonArchive("texte.zip", R"(
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('mit.txt', 'hier steht gesucht drin')
    z.writestr('ohne.txt', 'hier nicht')
)");
  // Only "mit.txt" holds the text, so if it counted for entries, each setting would drop one of
  // the two names.
  for (int exclude : {kUnchecked, kChecked}) {
    window.SetCheck(CheckBox::kTextExclude, exclude);
    Search(u"*.txt", u"gesucht");
    EXPECT_EQ(ListedEntries(), Names({"mit.txt", "ohne.txt"})) << "TextExclude " << exclude;
  }
}

// Archives as real tools write them: every entry is listed, in the order of
// the local headers.
TEST_F(ZipTest, ListsEveryEntryOfArchivesFromRealWriters) {
  POSIX_ONLY("python3 and zip make the archives");
  TempTree source;
  std::string numbers;
  // Gives varied but repeatable lines for the tools to compress. The largest product, 19999 * 7919
  // = 158372081, fits a 32-bit int.
  for (int i = 0; i < 20000; ++i) numbers += std::to_string(i * 7919 % 10007) + "\n";
  source.Write("sub/two.txt", numbers.substr(0, 30000));
  source.Write("one.txt", numbers);
  // Stored data holding what looks like headers and descriptors.
  const std::string fake = "b'PK\\x03\\x04PK\\x07\\x08PK\\x01\\x02' * 500";
  const std::string out = tree.Posix("a.zip");
  // zip stores names as its command line gives them. Running it inside the source tree keeps them
  // relative, as in "sub/two.txt", and the archive path is absolute so that it still points into
  // the searched tree.
  const std::string in_source = "cd '" + source.root() + "' && ";

  // Each row fills either shell or python and leaves the other empty. The loop looks at shell
  // alone to choose, so a row with both would never run its script.
  struct Case {
    const char* writer;
    std::string shell;   // either a command line
    std::string python;  // or a script
    std::vector<Text> entries;
  };
  // zip stores data from standard input under the name "-", which is why that name is expected in
  // the rows that pipe a file in.
  const Case cases[] = {
      {"zip", in_source + "zip -q '" + out + "' sub sub/two.txt one.txt", "",
       Names({"sub/", "sub/two.txt", "one.txt"})},
      {"zip to a pipe (bit 3, sizes only after the data)",
       in_source + "zip -q - sub sub/two.txt one.txt | cat > '" + out + "'", "",
       Names({"sub/", "sub/two.txt", "one.txt"})},
      {"zip from standard input (ZIP64 sizes in the local header)",
       in_source + "cat one.txt | zip -q '" + out + "' - sub/two.txt", "",
       Names({"-", "sub/two.txt"})},
      {"zip -r to a pipe", in_source + "zip -q -r - sub one.txt | cat > '" + out + "'", "",
       Names({"sub/", "sub/two.txt", "one.txt"})},
      {"zip -r -fz to a pipe (directory offset 0xFFFFFFFF, no ZIP64 records)",
       in_source + "zip -q -r -fz - sub one.txt | cat > '" + out + "'", "",
       Names({"sub/", "sub/two.txt", "one.txt"})},
      {"zip to a pipe from standard input",
       in_source + "cat one.txt | zip -q - - one.txt | cat > '" + out + "'", "",
       Names({"-", "one.txt"})},
      {"zipfile, stored and deflated, folders and extra fields", "", R"(
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('ordner/', '')
    z.writestr(zipfile.ZipInfo('ordner/roh.bin'), )" + fake + R"()
    z.writestr('ordner/gepackt.txt', 'x' * 100000, zipfile.ZIP_DEFLATED)
    info = zipfile.ZipInfo('extra.txt')
    info.extra = b'\xfe\xca\x04\x00abcd' + b'\x55\x54\x05\x00\x01\x00\x00\x00\x00'
    z.writestr(info, 'mit Extrafeld')
    z.writestr('zuletzt.txt', '')
)",
       Names({"ordner/", "ordner/roh.bin", "ordner/gepackt.txt", "extra.txt", "zuletzt.txt"})},
      {"zipfile streaming (data descriptors)", "", R"(
class Pipe(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
with open(path, 'wb') as f, zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('ordner/', '')
    z.writestr('ordner/gepackt.txt', 'x' * 100000)
    z.writestr(zipfile.ZipInfo('roh.bin'), )" + fake + R"()
    with z.open('gross.bin', 'w', force_zip64=True) as e: e.write(os.urandom(70000))
    z.writestr('leer.txt', '')
    z.writestr('zuletzt.txt', 'ende')
)",
       Names({"ordner/", "ordner/gepackt.txt", "roh.bin", "gross.bin", "leer.txt", "zuletzt.txt"})},
      {"zipfile ZIP64", "",
       R"(
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('gross.bin', 'w', force_zip64=True) as e: e.write(os.urandom(70000))
    with z.open('roh.bin', 'w', force_zip64=True) as e: e.write()" +
           fake + R"()
    z.writestr('zuletzt.txt', 'ende')
)",
       Names({"gross.bin", "roh.bin", "zuletzt.txt"})},
  };
  for (const Case& c : cases) {
    // zip adds to an archive that already exists, so without this the entries of the previous row
    // would show up again.
    tree.Remove("a.zip");
    if (!c.shell.empty()) {
      ASSERT_EQ(RunShell(c.shell), 0) << c.writer;
    } else {
      PythonArchive("a.zip", c.python);
    }
    EXPECT_EQ(EntriesFound(), c.entries) << c.writer;
    EXPECT_TRUE(window.errlog.empty()) << c.writer;
  }
}

// Data descriptors in every form the format allows, with the sizes only in
// the central directory unless the row gives them in the local header.
TEST_F(ZipTest, PassesOverDataDescriptorsOfEveryForm) {
  // The defaults describe the plainest streamed entry, with a directory written and no real sizes
  // in the local header. The rows without a central directory all set local_sizes, because the
  // size would otherwise be known nowhere ahead of the data.
  struct Case {
    const char* layout;
    Descriptor descriptor;
    bool local_sizes = false;  // the local header gives the real sizes
    bool local_zip64 = false;  // a ZIP64 block in the local header (sizes 0)
    bool central = true;       // a central directory is written
    HandZip::Central how{};
    std::optional<uint32_t> crc{};  // a CRC that equals the descriptor signature
  };
  // The lengths are a 4-byte CRC and two sizes, with 4 more bytes for a signature: 4 + 4 + 4 = 12
  // or 16, and with 8-byte sizes 4 + 8 + 8 = 20 or 24. Where the CRC equals the signature, the
  // 12-byte and the 16-byte form begin with the same four bytes, so these alone cannot tell the
  // two apart.
  const Case cases[] = {
      {"12 bytes", Descriptor::kPlain},
      {"16 bytes with signature", Descriptor::kSigned},
      {"20 bytes, 8-byte sizes without a ZIP64 block", Descriptor::kPlainWide},
      {"24 bytes after a ZIP64 block", Descriptor::kSignedWide, false, true},
      {"20 bytes after a ZIP64 block", Descriptor::kPlainWide, false, true},
      {"16 bytes, sizes also in the local header", Descriptor::kSigned, true},
      {"12 bytes, sizes in the local header, no central directory", Descriptor::kPlain, true, false,
       false},
      {"16 bytes, sizes in the local header, no central directory", Descriptor::kSigned, true,
       false, false},
      {"12 bytes whose CRC reads as the signature",
       Descriptor::kPlain,
       false,
       false,
       true,
       {},
       0x08074B50},
      {"16 bytes whose CRC reads as the signature",
       Descriptor::kSigned,
       false,
       false,
       true,
       {},
       0x08074B50},
      {"central directory in another order",
       Descriptor::kSigned,
       false,
       false,
       true,
       {.reversed = true}},
      {"central directory through the ZIP64 end records",
       Descriptor::kSigned,
       false,
       false,
       true,
       {.zip64_end = true}},
      {"central directory with ZIP64 sizes and offsets",
       Descriptor::kSignedWide,
       false,
       true,
       true,
       {.zip64_fields = true}},
  };
  // 308 bytes that begin with the signatures of a local header and of a descriptor. A walk that
  // hunted for signatures instead of going by sizes would stop inside this data.
  const std::string data = std::string("PK\x03\x04PK\x07\x08", 8) + std::string(300, 'd');
  for (const Case& c : cases) {
    HandZip zip;
    for (const char* name : {"eins.txt", "zwei.txt"}) {
      // Declared as if deflated: the sizes differ, as they do in most archives.
      HandEntry e{.name = name,
                  .data = data,
                  .descriptor = c.descriptor,
                  .crc = c.crc,
                  .uncompressed = 3 * data.size()};
      // Gives 308 compressed and 924 uncompressed. The walk has to move on by the compressed size;
      // taking the other would land far beyond the next header.
      if (c.local_sizes) {
        e.local_compressed = uint32_t(data.size());
        e.local_uncompressed = uint32_t(3 * data.size());
      }
      if (c.local_zip64) e.zip64_compressed = 0;
      zip.Add(e);
    }
    // Has no descriptor and comes last, so it is listed only if both descriptors before it were
    // passed over at exactly their length.
    zip.Add({.name = "drei.txt", .data = "ohne"});
    if (c.central) zip.Finish(c.how);
    WriteArchive("a.zip", zip.bytes());
    EXPECT_EQ(EntriesFound(), Names({"eins.txt", "zwei.txt", "drei.txt"})) << c.layout;
  }
}

// However few of the records met ahead of the walk are kept, each streamed
// entry's record is found in a directory of any order (where the bound
// dropped it, by reading the directory again from its start).
TEST_F(ZipTest, FindsEveryRecordWhateverTheDirectoryOrderAndTheBound) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("eintrag" + std::to_string(i) + ".txt");
  for (bool reversed : {false, true}) {
    HandZip zip;
    for (const std::string& name : names) {
      zip.Add({.name = name,
               .data = std::string(50 + names.size(), 'x'),
               .descriptor = Descriptor::kSigned});
    }
    WriteArchive("a.zip", zip.Finish({.reversed = reversed}).bytes());
    // In the reversed directory the record of the first entry stands last, behind 39 others.
    // Bounds of 1 and 3 are below that number and 39 equals it, so both sides of the limit are
    // walked.
    for (size_t most_ahead : {size_t{1}, size_t{3}, size_t{39}, kMostCentralAhead}) {
      Result<std::unique_ptr<InputFile>> file = real_fs.OpenRead(D("a.zip"));
      ASSERT_TRUE(file);
      std::vector<std::string> walked;
      Result<void> done = WalkZipEntries(
          **file,
          [&](std::string_view name) {
            // The view is copied into a string, as the list is compared only after the walk has
            // ended and the name's buffer need not live that long.
            walked.emplace_back(name);
            return true;
          },
          most_ahead);
      EXPECT_TRUE(done);
      EXPECT_EQ(walked, names) << "reversed " << reversed << ", most ahead " << most_ahead;
    }
  }
}

// Cut short anywhere, an archive lists exactly the entries whose names
// stand whole before the cut: at most once each, and no error line.
TEST_F(ZipTest, TruncatedArchiveListsTheEntriesBeforeTheCut) {
  HandZip zip;
  // The explicit length 6 is needed because the extra field holds a NUL: two bytes of id, the
  // length 2 in two bytes, then "xy".
  zip.Add({.name = "erste.txt",
           .data = std::string(40, 'a'),
           .extra = std::string("\xFE\xCA\x02\x00xy", 6)});
  // The sizes stand in the local header although a descriptor follows. Without them the walk would
  // need the central directory, which most cuts remove, and the later entries could not be
  // expected.
  zip.Add({.name = "zweite.txt",
           .data = std::string(50, 'b'),
           .descriptor = Descriptor::kSigned,
           .local_compressed = 50,
           .local_uncompressed = 50});
  zip.Add({.name = "dritte.txt", .data = std::string(60, 'c'), .zip64_compressed = 60});
  zip.Add({.name = "vierte.txt", .data = "d"});
  const std::string whole = zip.Finish().bytes();
  const std::vector<Text> all = Names({"erste.txt", "zweite.txt", "dritte.txt", "vierte.txt"});
  // Runs from an empty file up to and including the uncut archive.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    WriteArchive("a.zip", whole.substr(0, cut));
    std::vector<Text> expected;
    for (size_t i = 0; i < all.size(); ++i) {
      // A local header has 30 fixed bytes and the name follows at once. The first entry starts at
      // 0 and "erste.txt" has 9 bytes, so it is expected from a cut at 39 on, even though its
      // extra field and data are then gone. The names are plain ASCII, so characters and bytes
      // count alike.
      if (zip.places()[i].header + 30 + all[i].size() <= cut) expected.push_back(all[i]);
    }
    ASSERT_EQ(EntriesFound(), expected) << "cut at " << cut;
    ASSERT_TRUE(window.errlog.empty()) << "cut at " << cut;
  }
}

TEST_F(ZipTest, MalformedArchiveEndsTheWalkQuietly) {
  const std::string sound = HandZip()
                                .Add({.name = "eins.txt", .data = "11111111"})
                                .Add({.name = "zwei.txt", .data = "22222222"})
                                .Finish()
                                .bytes();
  HandZip streamed;
  for (const char* name : {"eins.txt", "zwei.txt"}) {
    streamed.Add({.name = name, .data = std::string(100, 'x'), .descriptor = Descriptor::kSigned});
  }
  streamed.Finish();
  const std::string empty_archive = HandZip().Finish().bytes();

  struct Case {
    const char* archive;
    std::string bytes;
    std::vector<Text> entries;
  };
  // The common rule is that an entry whose name was read stays listed, and the walk ends without
  // an error line where no next header can be reached. It does not hunt for a later one: several
  // rows append the sound archive, and none of its entries may appear.
  const Case cases[] = {
      {"a text file", "Dies ist kein Archiv, nur ein Text.\n", {}},
      {"an empty file", "", {}},
      {"an empty archive", empty_archive, {}},
      {"a self-extracting prefix", "MZ\x90\x00 program " + sound, {}},
      {"a size beyond the end of the file",
       HandZip().Add({.name = "eins.txt", .data = "1", .local_compressed = 5000}).bytes() + sound,
       Names({"eins.txt"})},
      {"a size that ends inside the data",
       HandZip()
               .Add({.name = "eins.txt", .data = std::string(64, 'x'), .local_compressed = 8})
               .bytes() +
           sound,
       Names({"eins.txt"})},
      {"streamed, the end record cut off", streamed.bytes().substr(0, streamed.bytes().size() - 3),
       Names({"eins.txt"})},
      {"streamed, central directory naming other offsets",
       [&] {
         std::string b = streamed.bytes();
         // Each central record keeps the offset of its local header in the four bytes from 42 on.
         // Changing the low byte turns the first entry's 0 into 7, where no entry starts, so the
         // walk finds no record for "eins.txt" and cannot learn its size.
         for (size_t at = streamed.central_offset(); (at = b.find("PK\x01\x02", at)) != b.npos;
              at += 4) {
           b[at + 42] = 7;
         }
         return b;
       }(),
       Names({"eins.txt"})},
      {"a central directory offset past the end record, its size sound",
       [&] {
         std::string b = streamed.bytes();
         // The end record closes with the directory size, the directory offset and a 2-byte
         // comment length, so the offset starts 6 bytes before the end. The size before it is
         // untouched, and counting back by it from the end record still finds the directory, hence
         // both names.
         b.replace(b.size() - 6, 4, Le32(0x7FFFFFFF));
         return b;
       }(),
       Names({"eins.txt", "zwei.txt"})},
      {"a central directory offset and size that fit nowhere",
       [&] {
         std::string b = streamed.bytes();
         // Replaces size and offset together, 8 bytes from 10 before the end, so neither one leads
         // to the directory any more.
         b.replace(b.size() - 10, 8, Le32(0x7FFFFFFF) + Le32(0x7FFFFFFF));
         return b;
       }(),
       Names({"eins.txt"})},
      {"a central directory offset naming no central header, its size wrong",
       [&] {
         std::string b = streamed.bytes();
         // The size, one too large, is written first and then the offset 3, which lies inside the
         // first local header. Neither way of locating the directory meets a central record.
         b.replace(b.size() - 10, 8, Le32(uint32_t(streamed.central_size() + 1)) + Le32(3));
         return b;
       }(),
       Names({"eins.txt"})},
  };
  for (const Case& c : cases) {
    tree.Remove("a.zip");
    WriteArchive("a.zip", c.bytes);
    EXPECT_EQ(EntriesFound(), c.entries) << c.archive;
    EXPECT_TRUE(window.errlog.empty()) << c.archive;
  }
}

// Lengths are unsigned as the format defines them: names and extra fields
// from 32768 bytes up, sizes from 2^31 up and beyond 32 bits (in a sparse
// file, so nothing of the sort is written to disk).
TEST_F(ZipTest, HandlesLengthsAndSizesOfTheirFullRange) {
  HandZip zip;
  // Name and extra field are both 40000 bytes, the latter as 4 + 39996. Read as a signed 16-bit
  // number, 40000 would be -25536, and the walk would not reach "danach.txt".
  zip.Add({.name = std::string(40000, 'n'),
           .extra = "\xFE\xCA" + Le16(39996) + std::string(39996, 'e')});
  zip.Add({.name = "danach.txt", .data = "x"});
  WriteArchive("lang.zip", zip.Finish().bytes());
  EXPECT_EQ(EntriesFound(), Names({std::string(40000, 'n').c_str(), "danach.txt"}));

  // 3000000000 still fits an unsigned 32-bit field but is negative in a signed one. 5000000000
  // fits neither, so the second entry carries it in a ZIP64 block.
  const uint64_t big32 = 3'000'000'000;  // above 2^31
  const uint64_t big64 = 5'000'000'000;  // above 2^32
  HandZip first;
  first.Add({.name = "gross.bin",
             .local_compressed = uint32_t(big32),
             .local_uncompressed = uint32_t(big32)});
  HandZip second;
  second.Add({.name = "riesig.bin", .zip64_compressed = big64});
  const std::string third = HandZip().Add({.name = "klein.txt", .data = "k"}).bytes();
  {
    // Each seek skips exactly the size the header before it declares, so the next header lies
    // where the walk must arrive, with only a hole between. The inner block closes the stream,
    // which puts its bytes into the file before the search opens it.
    std::ofstream out(tree.Posix("gross.zip"), std::ios::binary);
    out << first.bytes();
    out.seekp(static_cast<std::streamoff>(first.bytes().size() + big32));
    out << second.bytes();
    out.seekp(
        static_cast<std::streamoff>(first.bytes().size() + big32 + second.bytes().size() + big64));
    out << third;
    if (!out) GTEST_SKIP() << "no sparse file of 8 GB here";
  }
  // Search covers the whole tree, so the entries of the first archive would be listed again.
  tree.Remove("lang.zip");
  EXPECT_EQ(EntriesFound(), Names({"gross.bin", "riesig.bin", "klein.txt"}));
}

// A ".zip" that cannot be opened or read is one error line; the entries
// listed before a failed read stay, and nothing is listed after it.
TEST_F(ZipTest, FailedOpenOrReadIsOneErrorLine) {
  HandZip zip;
  for (const char* name : {"eins.txt", "zwei.txt", "drei.txt"}) {
    zip.Add({.name = name, .data = std::string(100, 'x'), .descriptor = Descriptor::kSigned});
  }
  WriteArchive("a.zip", zip.Finish().bytes());
  const Text path = D("a.zip");
  struct Case {
    const char* when;
    Fault fault;
    std::vector<Text> entries;
    Text line;
  };
  // The offsets place each failure. The second name starts 30 bytes into its header, so header +
  // 33 is inside the name and only the first entry is listed. The entries are streamed, so passing
  // the first one takes the central directory, and a failure there also leaves "eins.txt" alone. A
  // failed close comes after all three. Code 1005 shows the general form of the error line, with
  // the bare number.
  const Case cases[] = {
      {"opening, access denied", {FsOperation::kOpen, path, 70}, {}, u"Zugriff verweigert"},
      {"reading the first header",
       {FsOperation::kRead, path, 57, 0},
       {},
       u"Gerätefehler bei Ein/Ausgabe"},
      {"reading the second name",
       {FsOperation::kRead, path, 72, zip.places()[1].header + 33},
       Names({"eins.txt"}),
       u"Datenträgerfehler"},
      {"reading toward the central directory",
       {FsOperation::kRead, path, 1005, zip.central_offset() + 10},
       Names({"eins.txt"}),
       u"Fehler 1005"},
      {"closing",
       {FsOperation::kClose, path, 57},
       Names({"eins.txt", "zwei.txt", "drei.txt"}),
       u"Gerätefehler bei Ein/Ausgabe"},
  };
  for (const Case& c : cases) {
    // Faults stay set until cleared, so an earlier row's fault would otherwise strike in this one.
    faulty.Clear();
    faulty.Add(c.fault);
    EXPECT_EQ(EntriesFound(u"*.txt"), c.entries) << c.when;
    EXPECT_EQ(window.errlog, std::vector<Text>{path + u"\t" + c.line}) << c.when;
  }
}

TEST_F(ZipTest, SomethingNotARegularFileIsPassedSilently) {
  POSIX_ONLY("a FIFO");
  // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here. If
  // the engine tried to open it that way, this test would hang.
  ASSERT_TRUE(MakeFifo(tree.Posix("rohr.zip")));
  EXPECT_TRUE(EntriesFound().empty());
  EXPECT_TRUE(window.errlog.empty());
}

// The cap is tested after each entry an archive adds: one archive of bare
// local headers, one after the other, ends the run at the cap as any other
// results would, and nothing after it is searched.
TEST_F(ZipTest, AnArchiveEndsTheRunAtTheCap) {
  // 4 bytes of signature, 22 zeros, the two lengths and the one-letter name make 31 bytes. The
  // sizes are among the zeros, so the next header follows directly.
  const std::string header = "PK\x03\x04" + std::string(22, '\0') + Le16(1) + Le16(0) + "e";
  std::string bomb;
  for (int i = 0; i < 100000; ++i) bomb += header;
  WriteArchive("bombe.zip", bomb);
  tree.Write("unten/spaeter.txt", "x");
  // The file in "unten" can only be reached by a recursive search, so its absence shows that the
  // run ended and not merely that the folder was skipped.
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  Search(u"*");
  // The run stops at the first count above the cap. The extra item is the archive itself, listed
  // ahead of its entries, so the list holds kDefaultCap entries besides.
  ASSERT_EQ(window.list3.size(), size_t{kDefaultCap} + 1);
  EXPECT_EQ(window.list3.front(), D("bombe.zip"));
  EXPECT_EQ(window.list3.back(), D("bombe.zip") + u"/e");
  EXPECT_EQ(window.status, u"Abgebrochen, weil mehr als 32765 Datein gefunden wurden!");
  EXPECT_EQ(window.beeps, 1);
  EXPECT_TRUE(window.errlog.empty());
}

// A ".zip" that the text search could not open is one error line, not one
// from the text search and another from the archive lister; the lister
// alone writes it where the text search did not look at the file.
TEST_F(ZipTest, AFileThatCannotBeOpenedIsOneErrorLine) {
  POSIX_ONLY("a dangling link");
  tree.Symlink("nirgends.zip", "x.zip");
  const std::vector<Text> line = {D("x.zip") + u"\tDatei nicht gefunden"};
  struct Case {
    Text mask;
    Text text;
  };
  // In the first row both the text search and the lister come to the link. In the second the mask
  // leaves "x.zip" out of the text search, and in the third there is no text to look for, so the
  // lister has to write the line.
  const Case cases[] = {{u"*", u"abc"}, {u"*.txt", u"abc"}, {u"*", u""}};
  for (const Case& c : cases) {
    Search(c.mask, c.text);
    EXPECT_EQ(window.errlog, line) << Utf8Encode(c.mask) << " " << Utf8Encode(c.text);
  }
}

// Records where each read of an opened file starts and how long it is.
class ReadRecorder : public ForwardingFileSystem {
 public:
  struct Access {
    uint64_t offset;
    size_t length;
  };
  explicit ReadRecorder(FileSystem& real) : ForwardingFileSystem(real) {}
  // Every opened File appends here through a reference, so the recorder must outlive the files it
  // hands out.
  std::vector<Access> reads;

  // A failed open is passed on unchanged; otherwise the real file moves into a wrapper that notes
  // each read before forwarding it.
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    Result<std::unique_ptr<InputFile>> file = real().OpenRead(path);
    if (!file) return file;
    return std::unique_ptr<InputFile>(std::make_unique<File>(std::move(*file), reads));
  }

 private:
  class File : public ForwardingInputFile {
   public:
    File(std::unique_ptr<InputFile> real, std::vector<Access>& reads)
        : ForwardingInputFile(std::move(real)), reads_(reads) {}
    Result<size_t> Read(uint8_t* buffer, size_t max) override {
      // The position is taken before the read moves it. The length is what was asked for, not what
      // came back, so a read that merely reaches into entry data counts as touching it.
      reads_.push_back({Position(), max});
      return real().Read(buffer, max);
    }
    Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
      reads_.push_back({offset, n});
      return real().ReadAt(offset, buffer, n);
    }

   private:
    std::vector<Access>& reads_;
  };
};

// Only headers, names, descriptors and the central directory are read: no
// byte of any entry's data, a few reads per entry, the directory once.
TEST_F(ZipTest, ReadsNoEntryDataAndTheCentralDirectoryOnce) {
  HandZip zip;
  std::vector<Text> names;
  for (int i = 0; i < 1000; ++i) {
    std::string name = "ordner/eintrag" + std::to_string(i) + ".txt";
    zip.Add({.name = name, .data = std::string(1024, 'x'), .descriptor = Descriptor::kSigned});
    names.push_back(AsciiText(name));
  }
  WriteArchive("a.zip", zip.Finish().bytes());
  // The second engine reads through the recorder but writes to the fixture's window, so
  // ListedEntries still works. The lister is called directly, which keeps the reads of a whole
  // search out of the record.
  ReadRecorder recorder(real_fs);
  SearchEngine counted(window, recorder);
  counted.StopFlag = 0;  // as in a run
  counted.ListZipEntries(D("a.zip"));
  EXPECT_EQ(ListedEntries(), names);

  for (const ReadRecorder::Access& r : recorder.reads) {
    for (const EntryPlace& p : zip.places()) {
      // Two ranges overlap when each starts before the other ends. Both are half open, so a read
      // that stops exactly at the first data byte passes.
      ASSERT_FALSE(r.offset < p.data_end && p.data < r.offset + r.length)
          << "read of " << r.length << " at " << r.offset << " touches data at " << p.data;
    }
  }
  EXPECT_LE(recorder.reads.size(), 3 * names.size() + 8);
  const uint64_t central_end = zip.central_offset() + zip.central_size();
  // Counts reads that overlap the directory at all, by the same rule as above. The bound grows
  // with its size: 70000 bytes would allow 70000 / 65536 + 1 = 2 chunks, and 5 reads in all.
  size_t central_reads = 0;
  for (const ReadRecorder::Access& r : recorder.reads) {
    if (r.offset < central_end && zip.central_offset() < r.offset + r.length) ++central_reads;
  }
  // The tail with the end record, the directory in large chunks, and the walk's
  // look past the last entry's data.
  EXPECT_LE(central_reads, 1 + (zip.central_size() / 65536 + 1) + 2);
}

// Archives that nobody here wrote: Java archives, copied as ".zip", list the
// entries that unzip lists, in the same order.
TEST(ZipJavaArchives, ListTheEntriesUnzipLists) {
  POSIX_ONLY("unzip lists the archives");
  namespace fs = std::filesystem;
  TempTree tree;
  std::vector<std::string> archives;
  std::error_code ec;
  // With an error code passed in, a folder that does not exist gives an empty loop instead of an
  // exception, and the test is then skipped.
  for (const fs::directory_entry& e : fs::directory_iterator("/usr/share/java", ec)) {
    // is_regular_file follows links, so links need their own test to be left out.
    if (e.is_symlink() || !e.is_regular_file() || e.path().extension() != ".jar") continue;
    const std::string name = e.path().stem().string() + ".zip";
    fs::copy_file(e.path(), tree.Posix(name));
    archives.push_back(name);
  }
  if (archives.empty()) GTEST_SKIP() << "no Java archives in /usr/share/java";
  if (RunShell("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";

  const std::string out =
      CaptureShell(std::string("'") + QUORVEX_FIND + "' -z -m '*' '" + tree.root() + "'");
  std::map<std::string, std::vector<std::string>> listed;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // The first slash ends the archive's path, which has only backslashes, and the part after its
    // last backslash is the file name: "...\foo.zip/META-INF/" is filed under "foo.zip" as
    // "META-INF/". Lines without a slash are the archives' own items.
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string archive = line.substr(0, slash);
    listed[archive.substr(archive.rfind('\\') + 1)].push_back(line.substr(slash + 1));
  }
  for (const std::string& name : archives) {
    std::vector<std::string> expected;
    std::istringstream unzip(CaptureShell("unzip -Z1 '" + tree.Posix(name) + "'"));
    for (std::string line; std::getline(unzip, line);) expected.push_back(line);
    EXPECT_EQ(listed[name], expected) << name;
  }
  EXPECT_GT(listed.size(), archives.size() / 2);
}

}  // namespace
}  // namespace quorvex::testing
