// A command line that a second start of the program left in the registry
// for the running one: taken (and cleared there at once) when the main frame
// is told so, it stands in for the application's command line while its
// documents are opened, and the earlier command line is put back after.
#pragma once
#include <string>

#include "afxwin.h"

namespace tabulo::app::automation {

class PendingCommandLine {
 public:
  explicit PendingCommandLine(CWinApp* app) : fApp(app) {}
  ~PendingCommandLine();
  PendingCommandLine(const PendingCommandLine&) = delete;
  PendingCommandLine& operator=(const PendingCommandLine&) = delete;

  // True when a command line of at least 2 characters was waiting.
  bool Take();

 private:
  CWinApp* fApp;
  std::string fCopy;
  LPTSTR fPrevious = nullptr;
  bool fTaken = false;
};

}  // namespace tabulo::app::automation
