// The options editor of a field by its storage kind: the options sheet of
// a standard field (5000: auto-enter 5001, validation 5002, storage 8422,
// each page storing into the record when it is left), the lookup options
// (5513), and for the other kinds Specify Calculation, the global field
// options and the summary options.
#pragma once
#include <cstdint>

#include "field_edit_record.h"
#include "qv_dialog.h"
#include "relation_popup.h"

namespace tabulo::fields_dialog {

// True when the editor ended with OK (a standard field being created or
// retyped gets no editor: true). edit: the user asked for the options.
// lastDataType receives the type chosen in the calculation and global
// editors.
bool RunFieldOptions(FieldEditRecord& record, bool edit, uint8_t* lastDataType);

// The page the next sheet opens on (0 auto-enter, 1 validation, 2 storage).
int RememberedOptionsPage();

class CLookupDlg : public CQVDialog {
 public:
  explicit CLookupDlg(FieldEditRecord& record);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void LoadFields();
  void ShowMatch();
  void UpdateEnabling(bool focus);
  bool HasRelation() const { return m_record.options.lookup.relationKey[0] > 0; }

  FieldEditRecord& m_record;
  core::LookupSettings m_saved;
  RelationPopup m_relationPopup;
  std::vector<FieldKey> m_fieldKeys;
  core::DocRecord* m_related = nullptr;
};

}  // namespace tabulo::fields_dialog
