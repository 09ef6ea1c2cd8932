// The start of a search as every front makes it: the refusals before
// anything changes, the text forms, and the choice of search.
#include "engine/search_start.h"

#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

class SearchStartProcedure : public EngineTest {
 protected:
  // Fills in mask and directory alone; text, case_sensitive and in_results keep their defaults
  // until a test sets them.
  SearchRequest Request(const Text& mask, const Text& directory) {
    SearchRequest request;
    request.mask = mask;
    request.directory = directory;
    return request;
  }
};

// Two cases pair a bad mask with a missing directory, which shows that the mask is judged first.
// "[Z-a]" ascends as typed (codes 90 to 97) but becomes "[z-a]" in lower case (122 to 97), so it
// must be refused on the lower-cased form.
TEST_F(SearchStartProcedure, ARefusalComesInItsOrderAndChangesNothing) {
  tree.Write("a.txt", "");
  const struct {
    const char* what;
    Text mask;
    Text directory;
    const char16_t* refusal;
  } cases[] = {
      {"empty mask, missing directory", u"", D("gone"), texts::kNoMask},
      {"range backwards once lower-cased", u"[Z-a]", D(""), texts::kBadMask},
      {"bracket left open", u"[ab", D("gone"), texts::kBadMask},
      {"missing directory", u"*.TXT", D("gone"), texts::kNoDirectory},
      {"a file", u"*", D("a.txt"), texts::kNoDirectory},
      {"no such drive", u"*", u"q:\\", texts::kNoDirectory},
      {"no directory at all", u"*", u"", texts::kNoDirectory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so a refused start that touched the list would show up below.
    window.list3 = {texts::kPlaceholder};
    bool accepted = false;
    SearchRequest request = Request(c.mask, c.directory);
    request.in_results = c.refusal == texts::kNoDirectory;  // checked for both kinds
    EXPECT_EQ(
        StartSearch(engine, window, faulty, request, [&accepted](const Text&) { accepted = true; }),
        c.refusal);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
  }
  // The counterpart: an acceptable request yields nullptr, and saved receives the current
  // directory of drive c.
  Text saved;
  EXPECT_EQ(StartRefusal(faulty, Request(u"*", D("")), &saved), nullptr);
  EXPECT_EQ(saved, *faulty.CurrentDirectory(u'c'));
}

TEST_F(SearchStartProcedure, AnAcceptedStartPreparesTheTextsAndSearchesTheDirectory) {
  tree.Write("Brief.TXT", "Liebe AbC");
  tree.Write("notiz.txt", "nichts");
  SearchRequest request = Request(u"*.TXT", D(""));
  request.text = u"AbC";
  request.case_sensitive = false;
  // The request's flag decides how the text is prepared, the box how files are compared. They have
  // to agree, or a lower-cased "abc" would be looked for in the unchanged "AbC".
  window.SetCheck(CheckBox::kTextCaseSensiv, kUnchecked);  // the search reads the box too
  engine.StopFlag = -1;                                    // idle
  Text shown_mask;
  // Starts at a value that is neither idle nor running, so the check below fails if the callback
  // is never called.
  int16_t stop_flag_when_accepted = 1;
  EXPECT_EQ(StartSearch(engine, window, faulty, request,
                        [&](const Text& mask) {
                          shown_mask = mask;
                          // Copying the mask into the window is the front's part; the search takes
                          // its mask from there.
                          window.mask = mask;
                          stop_flag_when_accepted = engine.StopFlag;
                        }),
            nullptr);
  EXPECT_EQ(shown_mask, u"*.txt");
  EXPECT_EQ(engine.SearchText, u"abc");
  // The wide form puts a zero between the characters and none after the last, so three characters
  // give five units.
  EXPECT_EQ(engine.SearchTextWide, (Text{u'a', 0, u'b', 0, u'c'}));
  // notiz.txt passes the mask but lacks the text; Brief.TXT is found under its name as written on
  // disk.
  EXPECT_EQ(window.list3, std::vector<Text>{D("Brief.TXT")});
  EXPECT_TRUE(window.results_enabled);
  EXPECT_EQ(stop_flag_when_accepted, -1);  // the run begins after the front's part

  request.case_sensitive = true;
  // Case sensitivity concerns the text alone: the mask is lower-cased here too, while the text
  // keeps its capitals.
  EXPECT_EQ(PrepareStart(engine, request), u"*.txt");
  EXPECT_EQ(engine.SearchText, u"AbC");
}

// In the results: narrowed when List3 holds any, else nothing is searched
// and the list is disabled.
TEST_F(SearchStartProcedure, TheSearchInTheResultsNeedsResults) {
  tree.Write("a.txt", "");
  tree.Write("b.log", "");
  SearchRequest request = Request(u"*.txt", D(""));
  request.in_results = true;
  // RunSearch is called directly here, without the callback that would otherwise hand over the
  // mask.
  window.mask = u"*.txt";

  // A list holding just the placeholder counts as empty. a.txt would match on disk, so its absence
  // afterwards shows that the search did not fall back to the directory.
  window.list3 = {texts::kPlaceholder};
  BeginRun(engine, window);
  RunSearch(engine, window, request);
  EXPECT_FALSE(window.results_enabled);
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});

  window.list3 = {D("a.txt"), D("b.log")};
  // The run before left the list disabled, so the check below also shows that a new run enables it
  // again.
  BeginRun(engine, window);
  RunSearch(engine, window, request);
  EXPECT_TRUE(window.results_enabled);
  EXPECT_EQ(window.list3, std::vector<Text>{D("a.txt")});
}

}  // namespace
}  // namespace quorvex::testing
