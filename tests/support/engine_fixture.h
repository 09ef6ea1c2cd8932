// The engine on the headless window over a real file system, with faults
// injectable through FaultyFileSystem.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory_window.h"
#include "engine/search_engine.h"
#include "engine/search_start.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_tree.h"
#if defined(_WIN32)
#include "platform/win32/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace quorvex::testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : faulty(real_fs), engine(window, faulty) { engine.StopFlag = 0; }

  // Starts a run as a press of Starte would: the text prepared, the mask
  // lower-cased, StopFlag clear, List3 enabled.
  void Prepare(const Text& mask, const Text& text = u"") {
    SearchRequest request;
    request.mask = mask;
    request.text = text;
    request.case_sensitive = window.IsChecked(CheckBox::kTextCaseSensiv);
    window.mask = PrepareStart(engine, request);
    BeginRun(engine, window);
  }
  std::vector<Text> Search(const Text& mask, const Text& text = u"") {
    Prepare(mask, text);
    engine.SucheDatein(tree.Drive(""));
    return window.list3;
  }
  // Paths relative to the tree's root, in drive form.
  Text D(const std::string& relative) const { return tree.Drive(relative); }
  std::vector<Text> Ds(const std::vector<std::string>& relatives) const {
    std::vector<Text> out;
    for (const std::string& r : relatives) out.push_back(tree.Drive(r));
    return out;
  }

  TempTree tree;
  HeadlessWindow window;
#if defined(_WIN32)
  WindowsFileSystem real_fs;
#else
  PosixFileSystem real_fs{{{u'c', "/"}}};
#endif
  FaultyFileSystem faulty;
  SearchEngine engine;
};

}  // namespace quorvex::testing
