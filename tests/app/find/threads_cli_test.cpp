// quorvex-find on one thread (-j 1) and on several gives the same standard
// output, standard error and exit status, byte for byte, for every option
// set of the benchmark's checks and more, over a tree with everything a
// search meets: links of every kind, FIFOs, files it may not read (when the
// test can run it as the user nobody), archives sound and broken, names no
// system would choose, and enough entries for many progress ticks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/bounded_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

class FindOnThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    as_nobody_ = geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0;
    program_ = QUORVEX_FIND;
    if (as_nobody_) {
      // nobody may not be able to reach the build tree: a copy it can run.
      program_ = program_dir_.Posix("quorvex-find");
      std::filesystem::copy_file(QUORVEX_FIND, program_);
      chmod(program_dir_.root().c_str(), 0755);
      chmod(program_.c_str(), 0755);
    }
    chmod(tree.root().c_str(), 0755);
    MakeCorpus();
  }

  void MakeCorpus() {
    const std::string archive = HandZip()
                                    .Add({"drin.txt", "Zauberwort"})
                                    .Add({"ordner/", ""})
                                    .Add({"b.dat", "x"})
                                    .Finish()
                                    .bytes();
    for (int d = 0; d < 6; ++d) {
      const std::string dir = "teil" + std::to_string(d) + (d % 2 ? "/tiefer/" : "/");
      for (int i = 0; i < 120; ++i) {
        const std::string name = dir + "f" + std::to_string(i);
        switch (i % 8) {
          case 0:
            tree.Write(name + ".txt", "vorne Zauberwort hinten");
            break;
          case 1:
            tree.Write(name + ".txt", std::string("Z\0a\0u\0b\0e\0r\0w\0o\0r\0t", 19));
            break;
          case 2:
            tree.Write(name + ".TXT", "Zauberwor");
            break;
          case 3:
            tree.Write(name + ".zip", archive);
            break;
          case 4:
            tree.Write(name + ".zip", archive.substr(0, 50));
            break;
          case 5:
            tree.Write(name + ".txt", std::string(140000, 'x') + "zauberWORT");
            break;
          case 6:
            tree.Write(name + ".txt", "die Größe zählt");
            break;
          default:
            tree.Write(name + ".dat", "");
            break;
        }
      }
    }
    tree.Write("kein.zip", "kein Archiv");
    tree.Write("leer.zip", "");
    tree.Write("GROSS.ZIP", archive);
    tree.Write(std::string("roh\xff\xfe.txt"), "Zauberwort");
    tree.Write("back\\slash.txt", "Zauberwort");
    tree.Write("zeilen\numbruch.txt", "Zauberwort");
    tree.Write("-minus.txt", "Zauberwort");
    tree.Write("mit leer zeichen.txt", "zauberwort");
    tree.Write("ümlaut.zip", archive);
    tree.Symlink("teil0/f0.txt", "verweis.txt");
    tree.Symlink("teil1", "verweis-auf-ordner");
    tree.Symlink("nirgends", "tot.txt");
    tree.Symlink("schleife.txt", "schleife.txt");
    tree.Symlink("/dev/zero", "null.txt");
    tree.Symlink("teil0/f3.zip", "verweis.zip");
    ASSERT_EQ(mkfifo(tree.Posix("rohr.txt").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(tree.Posix("teil2/rohr.zip").c_str(), 0644), 0);
    // What nobody may not read; root reads it all, which is compared too.
    tree.Write("geheim.txt", "Zauberwort");
    chmod(tree.Posix("geheim.txt").c_str(), 0600);
    tree.Write("geheim.zip", archive);
    chmod(tree.Posix("geheim.zip").c_str(), 0600);
    tree.Write("zu/drin.txt", "Zauberwort");
    chmod(tree.Posix("zu").c_str(), 0700);
    tree.Write("nur-durchgang/drin.txt", "Zauberwort");
    chmod(tree.Posix("nur-durchgang").c_str(), 0711);
    tree.Write("ergebnisse.lst", "");
  }

  BoundedRun Find(std::vector<std::string> args, const std::string& input = "") {
    if (!as_nobody_) return RunProgramWithin(60s, program_, args, input);
    std::vector<std::string> all{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program_};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgramWithin(60s, "/usr/bin/setpriv", all, input);
  }

  bool as_nobody_ = false;
  std::string program_;
  TempTree program_dir_;
  TempTree tree;
};

TEST_F(FindOnThreads, EveryOptionSetGivesTheSameBytesAndStatus) {
  const std::vector<std::vector<std::string>> option_sets = {
      {"-r", "-m", "*.txt"},
      {"-r", "-z", "-m", "*"},
      {"-r", "-t", "Zauberwort"},
      {"-r", "-i", "-t", "Zauberwort"},
      {"-r", "-v", "-t", "Zauberwort"},
      {"-z", "-m", "*"},
      {"-r", "-z", "-t", "Zauberwort"},
      {"-r", "-z", "-i", "-t", "größe"},
      {"-r", "-t", "x"},
      {"-r", "-i", "-t", "ö"},
      {"-r", "-x", "-m", "*.txt", "-t", "e"},
      {"-r", "-z", "-v", "-m", "*.zip", "-t", "PK"},
      {"-t", "Zauberwort"},
      {"-r", "-0", "-z", "-m", "*.t?t", "-t", "Zauberwort"},
      {"-r", "-t", "nirgendwo zu finden"},
      // By names alone, with the listings read ahead.
      {"-r", "-m", "*"},
      {"-m", "*"},
      {"-r", "-x", "-m", "*.txt"},
      {"-r", "-0", "-m", "f1*"},
      {"-r", "-m", "*.zip"},
  };
  for (const std::vector<std::string>& options : option_sets) {
    std::vector<std::string> args = options;
    args.push_back(tree.root());
    std::vector<std::string> one_thread{"-j", "1"};
    one_thread.insert(one_thread.end(), args.begin(), args.end());
    const BoundedRun one = Find(one_thread);
    ASSERT_TRUE(one.ended);
    std::string what;
    for (const std::string& a : options) what += a + " ";
    if (options.size() == 3 && options[1] == "-t") {
      // The corpus gives error lines: the dangling and looping links, and
      // what nobody may not read.
      EXPECT_NE(one.err.find("\tPfad nicht gefunden"), std::string::npos) << one.err;
      if (as_nobody_) {
        EXPECT_NE(one.err.find("\tZugriff verweigert"), std::string::npos) << one.err;
      }
    }
    for (const std::vector<std::string>& threads :
         std::vector<std::vector<std::string>>{{}, {"-j", "2"}, {"--threads=8"}}) {
      std::vector<std::string> several = threads;
      several.insert(several.end(), args.begin(), args.end());
      const BoundedRun run = Find(several);
      ASSERT_TRUE(run.ended) << what;
      EXPECT_EQ(run.exit_status, one.exit_status) << what;
      EXPECT_EQ(run.out, one.out) << what;
      EXPECT_EQ(run.err, one.err) << what;
    }
  }
}

// The search within results: the items of a search, narrowed by a text.
TEST_F(FindOnThreads, TheSearchWithinResultsGivesTheSameBytesAndStatus) {
  const BoundedRun all = Find({"-j", "1", "-r", "-z", "-0", "-m", "*", tree.root()});
  ASSERT_TRUE(all.ended);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"-t", "Zauberwort"}, {"-v", "-t", "Zauberwort"}, {"-i", "-m", "*.txt", "-t", "ö"}}) {
    std::vector<BoundedRun> runs;
    for (const char* threads : {"1", "4"}) {
      std::vector<std::string> args{"-j", threads, "-0", "--within=-"};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(tree.root());
      runs.push_back(Find(args, all.out));
      ASSERT_TRUE(runs.back().ended);
    }
    EXPECT_EQ(runs[1].exit_status, runs[0].exit_status);
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(runs[1].err, runs[0].err);
  }
}

// Under a low limit of open files the run on several threads takes no
// descriptor that the run on one would have had: down to the limit where the
// run on one thread itself is refused files ("Zu viele Dateien").
TEST_F(FindOnThreads, ALowLimitOfOpenFilesGivesTheSameBytesAndStatus) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's own runtime needs files of its own; below a dozen it fails
  // before the program does.
  const std::vector<int> limits{12, 40, 120, 400};
  const bool expect_refused = false;
#else
  const std::vector<int> limits{4, 5, 12, 40, 120, 400};
  const bool expect_refused = true;
#endif
  bool refused = false;
  for (int limit : limits) {
    // By contents and archives, and by names alone.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"-r", "-z", "-t", "Zauberwort"}, {"-r", "-m", "*"}}) {
      std::vector<BoundedRun> runs;
      // Eight workers, and the default count with its extra workers.
      for (const char* threads : {"1", "8", ""}) {
        std::vector<std::string> args{
            "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"", QUORVEX_FIND};
        if (*threads != 0) args.insert(args.end(), {"-j", threads});
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(tree.root());
        runs.push_back(RunProgramWithin(60s, "/bin/sh", args));
        ASSERT_TRUE(runs.back().ended);
      }
      refused |= runs[0].err.find("\tZu viele Dateien") != std::string::npos;
      for (size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].exit_status, runs[0].exit_status) << "limit " << limit << " run " << k;
        EXPECT_EQ(runs[k].out, runs[0].out) << "limit " << limit << " run " << k;
        EXPECT_EQ(runs[k].err, runs[0].err) << "limit " << limit << " run " << k;
      }
    }
  }
  if (expect_refused) {
    EXPECT_TRUE(refused);  // the lowest limit did refuse files
  }
}

// The cap of 32765 results: the run stops after the same entry, with the
// same closing text.
TEST_F(FindOnThreads, TheCapStopsBothAfterTheSameEntry) {
  for (int i = 0; i < 32800; ++i)
    tree.Write("viele/d" + std::to_string(i % 7) + "/" + std::to_string(i), "Zauberwort");
  std::vector<BoundedRun> runs;
  for (const char* threads : {"1", "4"}) {
    runs.push_back(Find({"-j", threads, "-r", "-t", "Zauberwort", tree.Posix("viele")}));
    ASSERT_TRUE(runs.back().ended);
  }
  EXPECT_EQ(SplitLines(runs[0].out).size(), 32766u);
  EXPECT_EQ(runs[1].exit_status, runs[0].exit_status);
  EXPECT_EQ(runs[1].out, runs[0].out);
  EXPECT_EQ(runs[1].err, runs[0].err);
}

}  // namespace
}  // namespace quorvex::testing
