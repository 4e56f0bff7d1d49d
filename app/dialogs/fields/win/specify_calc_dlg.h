// The Specify Calculation dialog (template 5003): the editor of every
// formula. The fields of this file or of a related one, the operators and
// the functions insert into the formula by double-click; OK compiles the
// formula into the record and, when compiling fails, selects the part at
// fault and reports it. Mode 0 edits a calculation field (result type,
// repetitions, storage options); modes 1 and 2 a script step's calculation
// and test; mode 3 a validation and mode 4 an auto-entered calculation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_formula_record.h"
#include "function_views.h"
#include "list_popup.h"
#include "qv_dialog.h"
#include "relation_popup.h"

namespace tabulo::fields_dialog {

class CSpecifyCalcDlg : public CQVDialog {
 public:
  CSpecifyCalcDlg(int mode, CalcFormulaRecord& record);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void LoadFields();
  void ShowFunctions();
  void UpdateOK();
  void Insert(const std::string& inserted);
  bool Compile();
  void StorageOptions();
  std::string FormulaText() const;

  int m_mode;
  CalcFormulaRecord& m_record;
  RelationPopup m_relationPopup;  // item 0: this file
  ListPopup m_results;            // a calculation field's result types
  uint8_t m_relationKey[6] = {};  // the relationship whose fields are listed; empty for this file
  std::vector<FieldKey> m_fieldKeys;
  std::vector<FunctionRow> m_functions;
  bool m_indented = false;
  HFONT m_boldFont = nullptr;
};

// Runs the dialog on the record: true when it ended with OK and, in mode 0,
// the field's calculation changed (a new text of the same code is stored
// for an existing field and counts as no change).
bool RunSpecifyCalc(int mode, CalcFormulaRecord& record);

}  // namespace tabulo::fields_dialog
