// The item option dialogs: each reads its item when it opens, enables what
// its radio buttons choose, and writes the item on OK (Cancel leaves it).
#include <afxwin.h>
#include <commdlg.h>

#include "step_option_dialogs.h"

#include <algorithm>
#include <cstring>

#include "catalog_list_dlg.h"
#include "item_dialog_controls.h"
#include "qv_dialog.h"
#include "fields/field_area.h"
#include "relations/relationships.h"
#include "replace_dialogs.h"
#include "script_dialogs.h"
#include "step_items.h"
#include "step_line_text.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace item_controls;

// Dial and open URL: a field (radio 100, Specify 102, its name 103) or a
// typed value (radio 101, edit 104).
class CValueOptionsDlg : public CQVDialog {
 public:
  // Parses the stored item into m_options, which the dialog then edits; *m_item is written only in
  // OnOK, so closing any other way leaves the step's item as it was. `dial` picks template 5502
  // over 5504 and is handed on to WriteValueItem.
  CValueOptionsDlg(core::DocRecord* document, bool dial, std::string* item, CWnd* parent)
      : CQVDialog(dial ? 5502 : 5504, nullptr, parent, 1), m_document(document), m_dial(dial), m_item(item),
        m_options(ReadValueItem(*item)) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    Limit(m_hWnd, 104, 255);
    SetText(m_hWnd, 104, m_options.typed);
    ::CheckRadioButton(m_hWnd, 100, 101, m_options.fromField ? 100 : 101);
    ::CheckDlgButton(m_hWnd, 105, m_options.dialPreferences ? BST_CHECKED : BST_UNCHECKED);
    // Refresh reads the radio state, so it has to follow CheckRadioButton.
    Refresh();
    if (!m_options.fromField) {
      FocusAll(m_hWnd, 104);
      // FALSE tells Windows that the focus has been set here; with TRUE the first tab stop would
      // take it from the edit.
      return FALSE;
    }
    return TRUE;
  }

  // A field choice runs before Refresh, so that the name in 103 comes from the new reference. The
  // message then goes on to the base class in every case.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
      // The dial step asks for its field every time its radio is chosen,
      // the URL step only while it has none.
      if (id == 102 || (id == 100 && Checked(m_hWnd, 100) && (m_dial || m_options.fieldRef.empty()))) ChooseField();
      if (id == 100 || id == 101 || id == 102) Refresh();
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_options.fromField = Checked(m_hWnd, 100);
    m_options.typed = TextOf(m_hWnd, 104);
    m_options.dialPreferences = Checked(m_hWnd, 105);
    *m_item = WriteValueItem(m_options, m_dial);
    EndDialog(IDOK);
  }

 // Cancel keeps the field chosen before.
 private:
  void ChooseField() { (void)ChooseStepFieldRef(m_document, &m_options.fieldRef, this); }
  // Makes the controls follow the radio: 100 turns Specify and the field name on and the edit off,
  // otherwise the reverse. The name is looked up anew on each call.
  void Refresh() {
    const bool field = Checked(m_hWnd, 100);
    Enable(m_hWnd, 102, field);
    Enable(m_hWnd, 103, field);
    Enable(m_hWnd, 104, !field);
    SetText(m_hWnd, 103, StepFieldRefName(m_document, m_options.fieldRef, 15));
  }

  core::DocRecord* m_document;
  bool m_dial;
  std::string* m_item;
  ValueItemOptions m_options;
};

// Pause: until continued (100), for a field's time (101, Specify 103, its
// name 104) or for a fixed time (102, hours 105, minutes 106, seconds 107).
class CPauseOptionsDlg : public CQVDialog {
 public:
  CPauseOptionsDlg(core::DocRecord* document, std::string* item, CWnd* parent)
      : CQVDialog(5510, nullptr, parent, 1), m_document(document), m_item(item), m_options(ReadPauseItem(*item)) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    // The three edits have consecutive ids, so index n pairs values[n] with control 105 + n; OnOK
    // reads them back in the same order.
    const int values[] = {m_options.hours, m_options.minutes, m_options.seconds};
    for (int n = 0; n < 3; ++n) {
      Limit(m_hWnd, 105 + n, 5);
      ::SetDlgItemInt(m_hWnd, 105 + n, UINT(std::max(values[n], 0)), FALSE);
    }
    ::CheckRadioButton(m_hWnd, 100, 102, 100 + std::min<int>(m_options.kind, 2));
    Refresh();
    if (m_options.kind == 2) {
      FocusAll(m_hWnd, 105);
      return FALSE;
    }
    return TRUE;
  }

  // Choosing radio 101 asks for the field each time, even when one is already set. Refresh comes
  // after the choice, so that the name in 104 is current.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
      // Cancel keeps the field chosen before.
      if (id == 103 || (id == 101 && Checked(m_hWnd, 101))) (void)ChooseStepFieldRef(m_document, &m_options.fieldRef, this);
      if (id >= 100 && id <= 103) Refresh();
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_options.kind = Checked(m_hWnd, 102) ? 2 : Checked(m_hWnd, 101) ? 1 : 0;
    int32_t* values[] = {&m_options.hours, &m_options.minutes, &m_options.seconds};
    // GetDlgItemInt gives 0 for an empty or unreadable edit, so blank hours are stored as 0. The
    // times are read whichever kind is chosen.
    for (int n = 0; n < 3; ++n) *values[n] = int32_t(::GetDlgItemInt(m_hWnd, 105 + n, nullptr, FALSE));
    *m_item = WritePauseItem(m_options);
    EndDialog(IDOK);
  }

 private:
  void Refresh() {
    const bool field = Checked(m_hWnd, 101), fixed = Checked(m_hWnd, 102);
    Enable(m_hWnd, 103, field);
    Enable(m_hWnd, 104, field);
    for (int id = 105; id <= 110; ++id) Enable(m_hWnd, id, fixed);
    SetText(m_hWnd, 104, StepFieldRefName(m_document, m_options.fieldRef, 15));
  }

  core::DocRecord* m_document;
  std::string* m_item;
  PauseOptions m_options;
};

// Show message: the message (100) and three button texts (101 to 103).
class CMessageOptionsDlg : public CQVDialog {
 public:
  CMessageOptionsDlg(std::string* item, CWnd* parent) : CQVDialog(5511, nullptr, parent, 1), m_item(item) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    // The item starts with three slots of 34 bytes, 3 * 34 = 102, each a length byte and up to 33
    // characters; the message is all that follows. The second button's length is at byte 34 and
    // its text starts at byte 35.
    constexpr size_t kHeader = 102, kButtonSlot = 34;
    // These defaults stay only when the item is shorter than the header, as for a step without
    // one; a stored empty button text is shown empty.
    std::string buttons[3] = {ListItem(kOptionTextList, 41), ListItem(kOptionTextList, 42), ""};
    std::string message;
    if (m_item->size() >= kHeader) {
      for (size_t n = 0; n < 3; ++n) {
        const size_t at = n * kButtonSlot;
        // The cast keeps a length byte above 127 from turning negative and so into a huge size.
        // The cap of 33 keeps the read within its slot: the third ends at byte 101.
        buttons[n] = m_item->substr(at + 1, std::min<size_t>(uint8_t((*m_item)[at]), kButtonSlot - 1));
      }
      message = m_item->substr(kHeader);
    }
    Limit(m_hWnd, 100, 32000);
    SetLines(m_hWnd, 100, message);
    for (int n = 0; n < 3; ++n) {
      Limit(m_hWnd, 101 + n, 32);
      SetText(m_hWnd, 101 + n, buttons[n]);
    }
    catalog_list::FocusItem(m_hWnd, 100);
    return FALSE;
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    const std::string buttons[3] = {TextOf(m_hWnd, 101), TextOf(m_hWnd, 102), TextOf(m_hWnd, 103)};
    *m_item = WriteMessageItem(buttons, LinesOf(m_hWnd, 100), ListItem(kOptionTextList, 41));
    EndDialog(IDOK);
  }

 private:
  std::string* m_item;
};

}  // namespace

// Runs one of two forms of the field dialog on a local copy of the key: with `allRecords` the one
// that also edits `option`, otherwise the one that can offer Define Fields. `reference` and
// `*allRecords` are written only after an accepted choice.
bool ChooseStepFieldRef(core::DocRecord* document, std::string* reference, CWnd* parent, int16_t* allRecords,
                        const FieldDefining* defining) {
  (void)parent;
  const bool offered = defining != nullptr && defining->allowed && defining->define;
  replace::DocumentFieldChoice source(document, offered ? defining->allowed : [] { return false; },
                                      offered ? defining->define : std::function<void()>());
  uint32_t flags = 0x1;
  uint8_t key[256] = {};
  // A reference is a length byte and at most 15 characters, so 16 bytes are enough; the zeroed
  // buffer turns an empty reference into a key of length 0.
  if (!reference->empty()) std::memcpy(key, reference->data(), std::min<size_t>(reference->size(), 16));
  int16_t option = allRecords != nullptr ? *allRecords : 0;
  const INT_PTR result = allRecords != nullptr ? replace::CSpecifyFieldDlg(&source, &option, &flags, key).DoModal()
                                               : replace::CSpecifyFieldDlg(&source, &flags, key, offered).DoModal();
  // The limit of 15 matches the 16 bytes copied in above, so a key accepted here is read back
  // whole; a key of length 5 is stored as 6 bytes.
  if (result != IDOK || key[0] == 0 || key[0] > 15) return false;
  if (allRecords != nullptr) *allRecords = option;
  reference->assign(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
  return true;
}

std::string StepFieldRefName(core::DocRecord* document, const std::string& reference, size_t maximum) {
  const std::string name = StepFieldName(document, reference);
  return name.empty() ? std::string() : QuotedItem(name, maximum);
}

// Splits the stored key into relationship, field and repetition and asks the document for the
// name; the repetition is not part of the result. A key that cannot be split or a failed lookup
// gives an empty string, the same as no reference.
std::string StepFieldName(core::DocRecord* document, const std::string& reference) {
  if (reference.empty()) return std::string();
  uint8_t valueKey[256] = {}, relationship[256] = {}, fieldKey[256] = {}, name[256] = {};
  std::memcpy(valueKey, reference.data(), std::min<size_t>(reference.size(), 16));
  uint16_t repetition = 1;
  if (!core::SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition) ||
      !core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, name))
    return std::string();
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool ChooseStepDocument(CWnd* parent, std::string* path) {
  char chosen[MAX_PATH] = {};
  // A path that does not fit with its terminator, 260 bytes or more, is left out and the dialog
  // opens without a name. The zeroed buffer supplies the terminator.
  if (path->size() < sizeof chosen) std::memcpy(chosen, path->data(), path->size());
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  // The literal's own terminator supplies the second null that ends the filter list.
  dialog.lpstrFilter = "All Files (*.*)\0*.*\0";
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = sizeof chosen;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // GetOpenFileName also returns zero on an error, so a failure counts as a cancel and `path` is
  // unchanged.
  if (!::GetOpenFileNameA(&dialog)) return false;
  *path = chosen;
  return true;
}

std::string StepFileDisplayName(const std::string& path, size_t maximum) {
  return path.empty() ? std::string() : QuotedItem(catalog_list::FileNameOfPath(path), maximum);
}

bool RunStepItemDialog(core::DocRecord* document, SpecifyDialog dialog, std::string* item, std::string* file,
                       const StepDialogServices& services, CWnd* parent) {
  // The dialogs work on copies, so whatever they did before a cancel does not reach the caller's
  // item or file.
  std::string edited = *item, editedFile = *file;
  INT_PTR result = IDCANCEL;
  switch (dialog) {
    case SpecifyDialog::kMail: result = RunMailOptionsDialog(document, &edited, &editedFile, services, parent); break;
    case SpecifyDialog::kDDE: result = RunDDEOptionsDialog(document, &edited, &editedFile, parent); break;
    case SpecifyDialog::kOpenDocument: result = RunOpenDocOptionsDialog(document, &edited, &editedFile, parent); break;
    case SpecifyDialog::kDial:
    case SpecifyDialog::kURL: {
      CValueOptionsDlg options(document, dialog == SpecifyDialog::kDial, &edited, parent);
      result = options.DoModal();
      break;
    }
    case SpecifyDialog::kPause: {
      CPauseOptionsDlg options(document, &edited, parent);
      result = options.DoModal();
      break;
    }
    case SpecifyDialog::kMessage: {
      CMessageOptionsDlg options(&edited, parent);
      result = options.DoModal();
      break;
    }
    default: return false;
  }
  if (result != IDOK) return false;
  *item = edited;
  *file = editedFile;
  return true;
}

}  // namespace tabulo::scripts_dialog
