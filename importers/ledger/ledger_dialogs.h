// The spreadsheet module's two questions, behind a seam: the Windows module
// shows its dialogs (sheet choice 4100, first-row choice 4101), tests answer
// from a script. Texts are in the Windows character set.
#pragma once
#include <string>
#include <vector>

namespace tabulo::importers {

class LedgerDialogs {
 public:
  virtual ~LedgerDialogs() = default;
  // The chosen worksheet's index, or -1 when the user cancelled.
  virtual int ChooseSheet(const std::string& fileName, const std::vector<std::string>& sheetNames,
                          int preselected) = 0;
  // 2 field names, 1 data, 0 cancelled; `stored` the profile's choice.
  virtual int ChooseFirstRow(const std::string& sheetName, int stored) = 0;
};

}  // namespace tabulo::importers
