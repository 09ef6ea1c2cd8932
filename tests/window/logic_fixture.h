// Form1's logic on the in-memory controls over a real file system with
// three drives: c: is "/", d: and e: are directories of a temporary tree.
// Message boxes are answered and opens recorded at the window's own
// interfaces; no toolkit is involved.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/search_texts.h"
#ifdef _WIN32
#include "platform/win32/windows_file_system.h"
#include "tests/support/substituted_drives.h"
#else
#include "platform/posix/posix_file_system.h"
#endif
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_controls.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_doubles.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex::testing {

class LogicTest : public ::testing::Test {
 protected:
  LogicTest() {
    tree.MakeDir("d");
    tree.MakeDir("e");
    NewForm();
  }

  // A fresh window, as start-up builds it, not yet loaded.
  void NewForm() {
    form.reset();
    controls = std::make_unique<MemoryControls>(fs);
    form = std::make_unique<Form1>(fs, controls->Controls(), frame, messages, opener);
  }

  // Loads the window as start-up does, without a command-line argument.
  void Load(const Text& argument = u"") { ASSERT_TRUE(form->Form_Load(argument)); }

  MemoryControls& ui() { return *controls; }
  void SetVerz(const Text& text) { ui().Verz.SetText(text); }
  Text Verz() { return ui().Verz.text; }
  Text StatusText() { return ui().Status.text; }
  std::vector<Text> Results() { return ui().List3.items; }
  std::vector<Text> Errors() { return ui().ErrLog.items; }

  // A search as the user starts one: Verz, Mask, then a press of Starte.
  void Search(const Text& directory, const Text& mask) {
    SetVerz(directory);
    ui().Mask.SetText(mask);
    ui().Starte.Press();
  }

  // A close request, by the close box or the system; whether it went ahead.
  bool Close() {
    int16_t cancel = 0;
    form->Form_QueryUnload(cancel, 0);
    return cancel == 0;
  }

  // Runs action at the n-th pass of pending events from now (1: the next),
  // as user input arriving while a search runs would.
  void AtEventPass(int n, std::function<void()> action) { frame.AtEventPass(n, std::move(action)); }

  TempTree tree;
#ifdef _WIN32
  // d: and e: are the tree's folders, as subst makes them; c: is the system's,
  // and the program starts beside the tree, on c: as on POSIX.
  SubstitutedDrives drives{{ {'d', tree.Posix("d")}, { 'e', tree.Posix("e") } }};
  WorkingDirectoryIn working_directory{tree.root() + "\\.."};
  WindowsFileSystem real_fs;
#else
  PosixFileSystem real_fs{{{u'c', "/"}, {u'd', tree.Posix("d")}, {u'e', tree.Posix("e")}}};
#endif
  FaultyFileSystem fs{real_fs};
  ScriptedMessages messages;
  RecordingOpener opener;
  MemoryFrame frame;
  std::unique_ptr<MemoryControls> controls;
  std::unique_ptr<Form1> form;
};

}  // namespace quorvex::testing
