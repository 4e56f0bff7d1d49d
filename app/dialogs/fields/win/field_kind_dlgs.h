// The options editors of calculation, global and summary fields: the
// storage options of a calculation (template 8101), the data type and
// repetitions of a global field (14098) and the summary options (8110).
// Each edits its record in memory; the caller stores it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_formula_record.h"
#include "field_options_record.h"
#include "fields/field_options.h"
#include "qv_dialog.h"

namespace tabulo::fields_dialog {

// Stored or not, indexing and the index language of a calculation; true
// when it ended with OK. mustStayUnstored: the formula cannot be stored.
bool RunCalcStorage(CalcFormulaRecord& record, bool mustStayUnstored, bool languageAlwaysOffered = false);

class CCalcStorageDlg : public CQVDialog {
 public:
  CCalcStorageDlg(CalcFormulaRecord& record, bool mustStayUnstored, bool languageAlwaysOffered);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  void UpdateEnabling();
  CalcFormulaRecord& m_record;
  bool m_mustStayUnstored, m_languageAlways;
  uint8_t m_language = 0;
};

class CGlobalFieldOptionsDlg : public CQVDialog {
 public:
  explicit CGlobalFieldOptionsDlg(FieldOptionsRecord& record, core::DocRecord* document);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  FieldOptionsRecord& m_record;
  core::DocRecord* m_document;
};

class CSummaryOptionsDlg : public CQVDialog {
 public:
  CSummaryOptionsDlg(core::DocRecord* document, SummaryOptionsRecord& record);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  int Kind() const;
  void Layout();
  core::DocRecord* m_document;
  SummaryOptionsRecord& m_record;
  std::vector<FieldKey> m_keys;
};

}  // namespace tabulo::fields_dialog
