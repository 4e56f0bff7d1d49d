// The windows a file's open shows while it works: the check window of a
// file that was not closed in order, up while the file is checked and until
// the open ends, and the progress window (a guest's, a hosted file's or a
// read-only file's), which stays up at least half a second so it can be
// read. Both are native dialogs with the file's name, version and access in
// their parameter texts.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace tabulo::app {

class OpenDialogs {
 public:
  ~OpenDialogs() { CloseAll(); }
  // The parameter texts: ^0 the file's name, ^1 its version, ^2 the
  // read-only note when it opens read-only, ^3 the host's name.
  void SetTexts(const std::string& name, const std::string& version, bool readOnly, const std::string& host);
  void OpenCheck();
  void OpenProgress(int16_t dialogId);
  // Waits out the progress window's least time, then closes both.
  void CloseAll();

 private:
  HWND Open(int16_t dialogId, uint16_t flags);
  std::string texts_[4];
  HWND check_ = nullptr, progress_ = nullptr;
  uint64_t progressShownAt_ = 0;
};

}  // namespace tabulo::app
