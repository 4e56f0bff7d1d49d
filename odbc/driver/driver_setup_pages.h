// The driver's setup pages: General (name, description, remote connection and
// server address), Advanced (text length, cache, chunk size, sorting, text
// presentation, threads, translation) and About. What each page does with its
// controls is kept here, apart from the window system that shows them.
#pragma once
#include <string>

#include "base_setup_dialog.h"

enum DriverPageControl : uint16_t {
  kControlVersion = 606,
  kHelpContextGeneral = 505,
  kHelpContextAdvanced = 507,
};

class DriverSetupSheet {
 public:
  explicit DriverSetupSheet(DSNInfoStruct& setup) : setup_(setup) {}

  QeStatus openGeneral(BaseSetupDialog& page);
  // Use Remote Connection clicked: the server address follows its check.
  void remoteConnectionClicked(BaseSetupDialog& page);
  // OK on the General page: validate and write the data source.
  bool generalOk(BaseSetupDialog& page);

  QeStatus openAdvanced(BaseSetupDialog& page);
  // Keeps the Advanced page's values in the setup record.
  bool advancedSave(BaseSetupDialog& page);
  // Apply from the Advanced page: save it, then write through the General
  // page's OK when that page has been shown.
  bool advancedApply(BaseSetupDialog& page);

  QeStatus openAbout(BaseSetupDialog& page);

  bool done() const { return done_; }

 private:
  DSNInfoStruct& setup_;
  BaseSetupDialog* general_ = nullptr;
  bool done_ = false;
};

// The help file: the driver's file name with its last three characters "HLP".
std::string driverHelpFile(const std::string& driverFile);
