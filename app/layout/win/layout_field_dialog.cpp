// The field choice dialog (layout_field_dialog.h). Controls: 100 the field
// list, 101 the relationship pop-up (the file's own fields first), 102 the
// label check box, 1 OK and 2 Cancel. A double click on a field is OK.
#include "layout_field_dialog.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "event_log.h"
#include "listed_fields.h"
#include "qv_dialog.h"

namespace tabulo::app {
namespace {

constexpr int kFieldList = 100, kRelationshipPopup = 101, kLabelBox = 102;
constexpr UINT kTemplate = 5013;

// The dialog works on the caller's choice in place: OnInitDialog reads it to set the controls,
// FillFields reads it again for each table listed, and only OnOK writes it. Until then both
// pointers keep the caller's values, which is what leaves them unchanged on Cancel.
class CLayoutFieldDlg : public CQVDialog {
 public:
  CLayoutFieldDlg(shell::DocRecord* doc, ChosenField* chosen, bool* createLabel)
      : CQVDialog(kTemplate, nullptr, nullptr, 1), m_doc(doc), m_chosen(chosen), m_createLabel(createLabel) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_relationships = field_lists::ListRelationships(&m_doc->core);
    ::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_ADDSTRING, 0, LPARAM("Current File"));
    int current = 0;
    for (size_t i = 0; i < m_relationships.size(); ++i) {
      ::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_ADDSTRING, 0, LPARAM(m_relationships[i].name.c_str()));
      // The first key byte is a length, so a key starting with 0 names no relationship and the
      // pop-up stays on row 0, the file's own fields.
      if (std::memcmp(m_relationships[i].key, m_chosen->field.relationKey, 6) == 0 && m_chosen->field.relationKey[0] > 0)
        current = int(i) + 1;
    }
    ::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_SETCURSEL, WPARAM(current), 0);
    ::CheckDlgButton(m_hWnd, kLabelBox, *m_createLabel ? BST_CHECKED : BST_UNCHECKED);
    // Must follow CB_SETCURSEL, because FillFields asks the pop-up which table to list.
    FillFields();
    // The list takes the keys first: arrows and typing choose a field.
    ::SetFocus(::GetDlgItem(m_hWnd, kFieldList));
    // FALSE tells Windows that the focus is already set; TRUE would let it move the focus to its
    // default control.
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    if (item == kRelationshipPopup && code == CBN_SELCHANGE) {
      FillFields();
      return TRUE;
    }
    if (item == kFieldList && code == LBN_DBLCLK) {
      OnOK();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    const int row = int(::SendDlgItemMessageA(m_hWnd, kFieldList, LB_GETCURSEL, 0, 0));
    // Returning before the base OnOK keeps the dialog open, with the caller's choice untouched.
    if (row < 0 || size_t(row) >= m_fields.size()) return;  // OK needs a field
    const field_lists::ListedField& field = m_fields[size_t(row)];
    const int relationship = Relationship();
    // Built afresh, so that a field of the file itself doesn't keep the relationship key of an
    // earlier choice.
    ChosenField chosen;
    if (relationship > 0) {
      const field_lists::ListedRelationship& r = m_relationships[size_t(relationship - 1)];
      std::memcpy(chosen.field.relationKey, r.key, sizeof r.key);
      chosen.name = r.name + "::" + field.name;
    } else {
      chosen.name = field.name;
    }
    std::memcpy(chosen.field.fieldKey, field.key, sizeof field.key);
    chosen.field.storageKind = field.kind;
    chosen.field.dataType = field.type;
    *m_chosen = chosen;
    *m_createLabel = ::IsDlgButtonChecked(m_hWnd, kLabelBox) == BST_CHECKED;
    CQVDialog::OnOK();
  }

 private:
  int Relationship() const {
    const int at = int(::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_GETCURSEL, 0, 0));
    // Row 0 and CB_ERR (-1) both give 0, the file's own fields. With three relationships rows 1 to
    // 3 pass, and row 3 means m_relationships[2].
    return at > 0 && size_t(at) <= m_relationships.size() ? at : 0;
  }

  // The fields of the chosen table, the field asked for selected.
  void FillFields() {
    const int relationship = Relationship();
    const uint8_t none[6] = {};
    m_fields = field_lists::ListFields(&m_doc->core,
                                           relationship > 0 ? m_relationships[size_t(relationship - 1)].key : none);
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_RESETCONTENT, 0, 0);
    // Without a match the first field is selected; an empty list gets -1, which OnOK then refuses.
    int selected = m_fields.empty() ? -1 : 0;
    // OnOK uses the row number as an index into m_fields, so rows must stay in this order and the
    // list box must not sort them.
    for (size_t i = 0; i < m_fields.size(); ++i) {
      ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_ADDSTRING, 0, LPARAM(m_fields[i].name.c_str()));
      // Compares the length byte and the bytes it counts: a key starting with 2 compares 3 bytes,
      // leaving out whatever follows.
      if (std::memcmp(m_fields[i].key, m_chosen->field.fieldKey, size_t(m_fields[i].key[0]) + 1) == 0)
        selected = int(i);
    }
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_SETCURSEL, WPARAM(selected), 0);
    LogEvent("layout field dialog relationship %d fields %zu", relationship, m_fields.size());
  }

  shell::DocRecord* m_doc;
  ChosenField* m_chosen;
  bool* m_createLabel;
  // Filled once in OnInitDialog; element i is pop-up row i + 1.
  std::vector<field_lists::ListedRelationship> m_relationships;
  // Replaced whenever the pop-up changes, together with the list's rows.
  std::vector<field_lists::ListedField> m_fields;
};

}  // namespace

bool RunLayoutFieldDialog(shell::DocRecord* doc, ChosenField* chosen, bool* createLabel) {
  CLayoutFieldDlg dialog(doc, chosen, createLabel);
  LogEvent("layout field dialog open");
  const bool chose = dialog.DoModal() == IDOK;
  LogEvent("layout field dialog %s %s label %d", chose ? "chose" : "cancelled", chose ? chosen->name.c_str() : "",
           *createLabel ? 1 : 0);
  return chose;
}

}  // namespace tabulo::app
