// A conversion host for tests that accepts the dialog at once (no rename)
// and saves the converted file where the test says.
#pragma once
#include <string>

#include "convert_file_dialog.h"

namespace tabulo::documents::convert::testing {

class AcceptingHost : public ConvertHost {
 public:
  explicit AcceptingHost(QVFS target) : target_(target) {}
  bool RunDialog(ConvertFileDialog& dialog) override {
    dialog.Load();
    dialog.SetRename(false);
    return dialog.Ok("");
  }
  std::string MakeUniqueFileName(const std::string&, const std::string& name, int) override { return name + "2"; }
  bool AskWhereToSave(const std::string&, const std::string&, QVFS* chosen) override {
    *chosen = target_;
    return true;
  }
  void Alert(int16_t) override {}
  void SetAlertTexts(const std::string&, const std::string&) override {}
  int16_t MessageOfOSError(int16_t error) override { return error; }

 private:
  QVFS target_;
};

}  // namespace tabulo::documents::convert::testing
