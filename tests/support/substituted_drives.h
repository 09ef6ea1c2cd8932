// Windows only. Drive letters that stand for folders of a test's tree while
// the test runs, as "subst" makes them (DefineDosDevice), so that tests of
// more than one drive run on any machine. A letter the machine already has
// is left alone and the test is told (Taken). Wine lists such a drive
// (GetLogicalDrives) but cannot enter it; a test that needs to is skipped
// there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"

namespace quorvex::testing {

class SubstitutedDrives {
 public:
  // letter and folder (the system's path, UTF-8); the folder is made.
  explicit SubstitutedDrives(std::vector<std::pair<char, std::string>> drives) {
    for (const auto& [letter, folder] : drives) {
      const std::wstring device{static_cast<wchar_t>(letter), L':'};
      if ((GetLogicalDrives() >> (letter - 'a')) & 1) {
        taken_ = true;
        continue;
      }
      const std::wstring target = WideFromUtf8(folder);
      CreateDirectoryW(target.c_str(), nullptr);
      if (DefineDosDeviceW(0, device.c_str(), target.c_str())) defined_.push_back(device);
    }
  }
  ~SubstitutedDrives() {
    for (const std::wstring& device : defined_) {
      DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
    }
  }
  SubstitutedDrives(const SubstitutedDrives&) = delete;
  SubstitutedDrives& operator=(const SubstitutedDrives&) = delete;

  // A letter was there already: the test cannot have it.
  bool Taken() const { return taken_; }

 private:
  std::vector<std::wstring> defined_;
  bool taken_ = false;
};

// The process's current directory (and so the working drive) in a folder
// while a test runs, as a start from that folder has it.
class WorkingDirectoryIn {
 public:
  explicit WorkingDirectoryIn(const std::string& folder) {
    wchar_t saved[4 * MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(4 * MAX_PATH, saved);
    saved_.assign(saved, n);
    SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
  }
  ~WorkingDirectoryIn() { SetCurrentDirectoryW(saved_.c_str()); }
  WorkingDirectoryIn(const WorkingDirectoryIn&) = delete;
  WorkingDirectoryIn& operator=(const WorkingDirectoryIn&) = delete;

 private:
  std::wstring saved_;
};

}  // namespace quorvex::testing
