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
#include "list_popup.h"
#include "fields/field_options.h"
#include "qv_dialog.h"
#include "relation_popup.h"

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
  ListPopup m_types;  // the data types a global may hold
};

class CSummaryOptionsDlg : public CQVDialog {
 public:
  // Template 8110: the options of an existing summary field.
  CSummaryOptionsDlg(core::DocRecord* document, SummaryOptionsRecord& record);
  // Template 8111: a new summary field with its name; `name` holds the
  // proposed name and takes the accepted one.
  CSummaryOptionsDlg(core::DocRecord* document, SummaryOptionsRecord& record, std::string* name);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  int Kind() const;
  void Layout();
  void LoadSecondFields(const uint8_t* selectedField);
  core::DocRecord* m_document;
  SummaryOptionsRecord& m_record;
  std::string* m_name = nullptr;
  std::vector<FieldKey> m_keys;
  // The second field's list: the fields of this file or of a related one.
  RelationPopup m_secondPopup;
  uint8_t m_secondRelation[6] = {};
  std::vector<FieldKey> m_secondKeys;
};

}  // namespace tabulo::fields_dialog
