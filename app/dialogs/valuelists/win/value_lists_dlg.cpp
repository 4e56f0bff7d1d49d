// The value list dialogs over the catalog model.
#include "value_lists_dlg.h"

#include <commctrl.h>

#include <cstring>

#include "intl/xintl.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

namespace {

constexpr int16_t kTexts = 1950, kListTexts = 8200;

using catalog_list::EnableItem;
using catalog_list::ItemText;
using catalog_list::TrimTrailingBlanks;

void Focus(HWND dialog, int item) { catalog_list::FocusItem(dialog, item); }
void Enable(HWND dialog, int item, bool on) { EnableItem(dialog, item, on); }

}  // namespace

std::string ToEditText(const std::string& stored) {
  std::string shown;
  for (char c : stored) {
    if (c == '\r') shown += "\r\n";
    else shown += c;
  }
  return shown;
}

std::string FromEditText(const std::string& shown) {
  std::string stored;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
    stored += shown[i] == '\n' ? '\r' : shown[i];
  }
  return stored;
}

// ---- Edit Value List (8210) ----

CEditValueListDlg::CEditValueListDlg(core::DocRecord* document, const uint8_t* key, std::string* name,
                                     ValueListDefinition* definition, std::string* values,
                                     const ValueListCatalog* catalog, AlertByCode alert, CWnd* parent)
    : CQVDialog(8210, nullptr, parent, 1),
      m_document(document),
      m_name(name),
      m_definition(definition),
      m_values(values),
      m_catalog(catalog),
      m_alert(std::move(alert)),
      m_openingName(*name),
      m_changed(key == nullptr) {
  if (key != nullptr) std::memcpy(m_key, key, size_t(key[0] <= 5 ? key[0] : 5) + 1);
}

BOOL CEditValueListDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  m_filling = true;
  ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_LIMITTEXT, kNameLimit, 0);
  ::SendDlgItemMessageA(m_hWnd, kValuesEdit, EM_LIMITTEXT, kValuesTextLimit, 0);
  ::SetDlgItemTextA(m_hWnd, kNameEdit, m_name->c_str());
  ::SetDlgItemTextA(m_hWnd, kValuesEdit, ToEditText(*m_values).c_str());
  m_filling = false;
  ShowDefinition();
  UpdateEnabling();
  Focus(m_hWnd, kNameEdit);
  ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
  return FALSE;
}

void CEditValueListDlg::ShowDefinition() {
  const uint16_t flags = m_definition->flags;
  int radio = (flags & (kFieldValues | kRelatedValues)) ? kFieldRadio : (flags & kOtherFileList) ? kOtherFileRadio
                                                                                                 : kCustomRadio;
  ::CheckRadioButton(m_hWnd, kCustomRadio, kOtherFileRadio, radio);
  std::string fieldText = ListText(1004, 29), fileText = ListText(1004, 29);
  if (flags & (kFieldValues | kRelatedValues)) {
    // The description reads as the definition column does.
    ValueListDefinition shown = *m_definition;
    std::string first, second;
    for (const sort_dialog::ListedField& field : sort_dialog::ListSortFields(m_document, reinterpret_cast<const uint8_t*>("")))
      if (std::memcmp(field.key, shown.firstKey, size_t(shown.firstKey[0]) + 1) == 0) first = field.name;
      else if ((flags & kShowSecondField) && std::memcmp(field.key, shown.secondKey, size_t(shown.secondKey[0]) + 1) == 0)
        second = field.name;
    if (first.empty()) {
      fieldText = ListText(1004, 16);
    } else {
      fieldText = ListText(kTexts, 3) + (second.empty() ? std::string() : ListText(kTexts, 7));
      fieldText = ReplaceMarker(ReplaceMarker(fieldText, 1, first), 2, second);
    }
  }
  ::SetDlgItemTextA(m_hWnd, kFieldText, fieldText.c_str());
  ::SetDlgItemTextA(m_hWnd, kFileText, fileText.c_str());
}

void CEditValueListDlg::UpdateEnabling() {
  const uint16_t flags = m_definition->flags;
  Enable(m_hWnd, kValuesEdit, m_definition->IsCustom());
  Enable(m_hWnd, kSpecifyFieldsButton, (flags & (kFieldValues | kRelatedValues)) != 0);
  Enable(m_hWnd, kFieldText, (flags & (kFieldValues | kRelatedValues)) != 0);
  // Another file's value lists need file references, which this program does not store yet.
  Enable(m_hWnd, kSpecifyFileButton, false);
  Enable(m_hWnd, kFileText, (flags & kOtherFileList) != 0);
  Enable(m_hWnd, kOtherFileRadio, (flags & kOtherFileList) != 0);
}

bool CEditValueListDlg::RunSpecifyFields() {
  CValueListFieldsDlg fields(m_document, *m_name, m_definition, this);
  return fields.DoModal() == IDOK && fields.IsChanged();
}

BOOL CEditValueListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  if (m_filling) return CQVDialog::OnCommand(wParam, lParam);
  switch (item) {
    case kNameEdit:
      if (code == EN_CHANGE) {
        *m_name = ItemText(m_hWnd, kNameEdit);
        if (*m_name != m_openingName) m_changed = true;
      }
      return TRUE;
    case kValuesEdit:
      if (code == EN_CHANGE) {
        m_changed = true;
        m_valuesEdited = true;
      }
      return TRUE;
    case kCustomRadio:
      if (code == BN_CLICKED && !m_definition->IsCustom()) {
        // The keys stay, so that switching back shows the old choice.
        m_definition->flags &= uint16_t(~kSourceBits);
        m_changed = true;
        UpdateEnabling();
        Focus(m_hWnd, kValuesEdit);
      }
      return TRUE;
    case kFieldRadio:
      if (code == BN_CLICKED && !(m_definition->flags & (kFieldValues | kRelatedValues))) {
        const uint16_t saved = m_definition->flags;
        if (m_definition->firstKey[0] != 0) {
          m_definition->flags = uint16_t((m_definition->flags & ~kOtherFileList) | kFieldValues);
          m_changed = true;
        } else {
          m_definition->flags = uint16_t((m_definition->flags & ~kOtherFileList) | kFieldValues);
          if (RunSpecifyFields()) {
            m_changed = true;
          } else {
            m_definition->flags = saved;
          }
        }
        ShowDefinition();
        UpdateEnabling();
      }
      return TRUE;
    case kSpecifyFieldsButton:
      if (code == BN_CLICKED && RunSpecifyFields()) m_changed = true;
      ShowDefinition();
      UpdateEnabling();
      return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CEditValueListDlg::OnOK() {
  *m_name = TrimTrailingBlanks(ItemText(m_hWnd, kNameEdit));
  const bool nameDiffers = *m_name != m_openingName;
  if (m_changed || nameDiffers || m_valuesEdited) {
    // A new spelling of the same name (letter case, blanks) needs no check.
    uint8_t a[256], b[256];
    NameToPascal(*m_name, a);
    NameToPascal(m_openingName, b);
    const bool sameName = m_key[0] != 0 && XIUMagIDString(a + 1, b + 1, a[0], b[0]) == 0 && a[0] != 0;
    if (!sameName && (m_name->empty() || m_catalog->NameTaken(*m_name, m_key[0] != 0 ? m_key : nullptr))) {
      if (m_alert) m_alert(kNameTakenAlert);
      Focus(m_hWnd, kNameEdit);
      ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
      return;
    }
    *m_values = FromEditText(ItemText(m_hWnd, kValuesEdit));
  }
  EndDialog(IDOK);
}

// ---- Specify Fields (8211) ----

CValueListFieldsDlg::CValueListFieldsDlg(core::DocRecord* document, const std::string& name,
                                         ValueListDefinition* definition, CWnd* parent)
    : CQVDialog(8211, nullptr, parent, 1), m_document(document), m_definition(definition), m_saved(*definition) {
  uint8_t texts[4][256] = {};
  NameToPascal(name, texts[2]);
  SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  SetSubstitution(1);
}

int CValueListFieldsDlg::RowOf(const uint8_t* key) const {
  for (size_t row = 0; row < m_fields.size(); ++row)
    if (key[0] != 0 && std::memcmp(m_fields[row].key, key, size_t(key[0]) + 1) == 0) return int(row);
  return -1;
}

BOOL CValueListFieldsDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  static const uint8_t kOwnTable[1] = {0};
  m_fields = sort_dialog::ListSortFields(m_document, kOwnTable);
  for (const sort_dialog::ListedField& field : m_fields)
    for (int list : {kFirstFieldList, kSecondFieldList})
      ::SendDlgItemMessageA(m_hWnd, list, LB_ADDSTRING, 0, LPARAM(field.name.c_str()));
  // Values of a field of this file; related values wait for the relationship pop-up.
  ::CheckRadioButton(m_hWnd, 101, 102, 101);
  Enable(m_hWnd, 102, false);
  Enable(m_hWnd, 103, false);
  Enable(m_hWnd, 109, false);
  ::SetDlgItemTextA(m_hWnd, 104, ReplaceMarker(ListText(kTexts, 15), 0, ListText(1004, 15)).c_str());
  m_definition->flags = uint16_t((m_definition->flags & ~(kRelatedValues | kOtherFileList)) | kFieldValues);
  ::SendDlgItemMessageA(m_hWnd, kFirstFieldList, LB_SETCURSEL, WPARAM(RowOf(m_definition->firstKey)), 0);
  ::SendDlgItemMessageA(m_hWnd, kSecondFieldList, LB_SETCURSEL, WPARAM(RowOf(m_definition->secondKey)), 0);
  ::CheckDlgButton(m_hWnd, kSecondFieldBox, (m_definition->flags & kShowSecondField) ? BST_CHECKED : BST_UNCHECKED);
  if (!(m_definition->flags & kShowSecondField)) m_definition->flags |= kSortByFirstField;
  ::CheckRadioButton(m_hWnd, kFirstOrderRadio, kSecondOrderRadio,
                     (m_definition->flags & kSortByFirstField) ? kFirstOrderRadio : kSecondOrderRadio);
  UpdateEnabling();
  Focus(m_hWnd, kFirstFieldList);
  return FALSE;
}

void CValueListFieldsDlg::UpdateEnabling() {
  const bool second = (m_definition->flags & kShowSecondField) != 0;
  Enable(m_hWnd, kSecondFieldList, second);
  for (int item : {110, int(kFirstOrderRadio), int(kSecondOrderRadio)}) Enable(m_hWnd, item, second);
  Enable(m_hWnd, IDOK, m_definition->firstKey[0] != 0 && (!second || m_definition->secondKey[0] != 0));
}

BOOL CValueListFieldsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  auto take = [&](uint8_t* key) {
    int row = int(::SendDlgItemMessageA(m_hWnd, item, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= int(m_fields.size())) return;
    if (std::memcmp(key, m_fields[size_t(row)].key, size_t(key[0]) + 1) != 0) {
      std::memcpy(key, m_fields[size_t(row)].key, sizeof m_fields[size_t(row)].key);
      m_changed = true;
    }
  };
  if (item == kFirstFieldList && code == LBN_SELCHANGE) take(m_definition->firstKey);
  else if (item == kSecondFieldList && code == LBN_SELCHANGE) take(m_definition->secondKey);
  else if (item == kSecondFieldBox && code == BN_CLICKED) {
    m_definition->flags ^= kShowSecondField;
    if (!(m_definition->flags & kShowSecondField)) {
      m_definition->flags |= kSortByFirstField;
      ::CheckRadioButton(m_hWnd, kFirstOrderRadio, kSecondOrderRadio, kFirstOrderRadio);
    }
    m_changed = true;
  } else if ((item == kFirstOrderRadio || item == kSecondOrderRadio) && code == BN_CLICKED) {
    const uint16_t flags = item == kFirstOrderRadio ? uint16_t(m_definition->flags | kSortByFirstField)
                                                    : uint16_t(m_definition->flags & ~kSortByFirstField);
    if (flags != m_definition->flags) m_changed = true;
    m_definition->flags = flags;
  } else {
    return CQVDialog::OnCommand(wParam, lParam);
  }
  UpdateEnabling();
  return TRUE;
}

void CValueListFieldsDlg::OnOK() {
  if (*m_definition == m_saved) m_changed = false;
  EndDialog(IDOK);
}

void CValueListFieldsDlg::OnCancel() {
  m_changed = false;
  *m_definition = m_saved;
  EndDialog(IDCANCEL);
}

// ---- Define Value Lists (8200) ----

CDefineValueListsDlg::CDefineValueListsDlg(core::DocRecord* document, const std::string& fileName, AlertByCode alert)
    : CCatalogListDlg(8200, document, &m_catalog, fileName, kListTexts, kTexts, 14),
      m_alert(std::move(alert)),
      m_catalog(document) {}

std::string CDefineValueListsDlg::RowText(int row) {
  std::string name = m_catalog.NameAt(row);
  if (name.empty()) name = ListText(1004, 20);
  return name + "\t" + ValueListKindText(m_document, m_catalog.KeyAt(row)) + "\t" +
         ValueListDefinitionText(m_document, m_catalog.KeyAt(row));
}

void CDefineValueListsDlg::NewObject() {
  std::string name = m_catalog.UniqueName(ListText(kTexts, 17));
  ValueListDefinition definition;
  std::string values;
  CEditValueListDlg edit(m_document, nullptr, &name, &definition, &values, &m_catalog, m_alert, this);
  if (edit.DoModal() != IDOK) {
    Focus(m_hWnd, CurrentRow() >= 0 ? kEditButton : kNewButton);
    return;
  }
  int row = m_catalog.Add(name, definition, values);
  if (row < 0) {
    if (m_alert) m_alert(kNameTakenAlert);
    return;
  }
  Fill(ShowAdded(row));
  Focus(m_hWnd, kEditButton);
}

void CDefineValueListsDlg::EditObject(int row) {
  ValueListDefinition definition;
  if (row < 0 || !ReadValueListDefinition(m_document, m_catalog.KeyAt(row), &definition)) return;
  uint8_t key[6];
  std::memcpy(key, m_catalog.KeyAt(row), sizeof key);
  const std::string oldName = m_catalog.NameAt(row);
  std::string name = oldName, values;
  ReadValueListText(m_document, key, &values);
  CEditValueListDlg edit(m_document, key, &name, &definition, &values, &m_catalog, m_alert, this);
  if (edit.DoModal() != IDOK) return;
  if (edit.IsChanged() || name != oldName) {
    if (!m_catalog.Store(row, name, definition, values)) {
      if (m_alert) m_alert(kNameTakenAlert);
      return;
    }
    m_modified = true;
    // A renamed list moves when the view is by name, a changed one when by kind.
    if ((m_catalog.view() == kByName && name != oldName) || (m_catalog.view() == kByKind && edit.IsChanged()))
      m_catalog.SetView(m_catalog.view(), m_catalog.ascending());
  }
  Fill(m_catalog.FindRow(key));
}

bool RunDefineValueLists(core::DocRecord* document, const std::string& fileName, const AlertByCode& alert) {
  CDefineValueListsDlg dialog(document, fileName, alert);
  dialog.DoModal();
  return dialog.IsModified();
}

// ---- The values editor (5019) ----

namespace {

class CEditValueListValuesDlg : public CQVDialog {
 public:
  CEditValueListValuesDlg(const std::string& name, std::string* values)
      : CQVDialog(5019, nullptr, nullptr, 1), m_values(values) {
    uint8_t texts[4][256] = {};
    NameToPascal(name, texts[1]);
    SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
    SetSubstitution(1);
  }
  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kValuesEditorEdit, EM_LIMITTEXT, kValuesTextLimit, 0);
    ::SetDlgItemTextA(m_hWnd, kValuesEditorEdit, ToEditText(*m_values).c_str());
    m_loaded = true;
    Focus(m_hWnd, kValuesEditorEdit);
    const int end = ::GetWindowTextLengthA(::GetDlgItem(m_hWnd, kValuesEditorEdit));
    ::SendDlgItemMessageA(m_hWnd, kValuesEditorEdit, EM_SETSEL, WPARAM(end), LPARAM(end));
    ::SendDlgItemMessageA(m_hWnd, kValuesEditorEdit, EM_SCROLLCARET, 0, 0);
    return FALSE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kValuesEditorEdit && HIWORD(wParam) == EN_CHANGE && m_loaded) m_changed = true;
    return CQVDialog::OnCommand(wParam, lParam);
  }
  void OnOK() override {
    if (!m_changed) {
      EndDialog(IDCANCEL);
      return;
    }
    *m_values = FromEditText(ItemText(m_hWnd, kValuesEditorEdit));
    EndDialog(IDOK);
  }

 private:
  std::string* m_values;
  bool m_loaded = false;
  bool m_changed = false;
};

}  // namespace

bool EditValueListValues(core::DocRecord* document, const uint8_t* key, const AlertByCode& alert) {
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition) || !definition.IsCustom()) return false;
  ValueListCatalog catalog(document);
  int16_t code = 0;
  if (!catalog.Load(&code)) {
    if (code != 0 && alert) alert(code);
    return false;
  }
  const int row = catalog.FindRow(key);
  std::string values;
  bool stored = false;
  if (row >= 0 && ReadValueListText(document, key, &values)) {
    CEditValueListValuesDlg editor(catalog.NameAt(row), &values);
    // The definition is stored as it is (a custom list keeps every flag it has).
    if (editor.DoModal() == IDOK) stored = catalog.Store(row, catalog.NameAt(row), definition, values);
  }
  catalog.Close();
  return stored;
}

}  // namespace tabulo::valuelists
