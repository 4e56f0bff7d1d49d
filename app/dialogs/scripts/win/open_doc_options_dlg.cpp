// The open-document step's options (template 1520): open or print, and
// what: the step's document, a field's value or a typed command line,
// with the started program's window shown or minimised. The kind of the
// chosen document is named from the registry as the step names it.
#include <afxwin.h>

#include "item_dialog_controls.h"
#include "step_items.h"
#include "step_option_dialogs.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace item_controls;

constexpr int kKindText = 101, kActionPopup = 102, kDocumentRadio = 103, kFieldRadio = 104, kTypedRadio = 105;
constexpr int kChooseDocument = 106, kCommandEdit = 107, kChooseField = 108, kShowCheck = 109;
constexpr int kDocumentName = 112, kFieldName = 113;
constexpr UINT kActionMenu = 10052;
constexpr size_t kNameShown = 15;

// The default value of a key below HKEY_CLASSES_ROOT.
bool ClassDefaultValue(const std::string& key, std::string* value) {
  char text[512] = {};
  LONG size = sizeof text;
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return false;
  *value = text;
  return true;
}

class COpenDocOptionsDlg : public CQVDialog {
 public:
  COpenDocOptionsDlg(core::DocRecord* document, std::string* item, std::string* file, CWnd* parent)
      : CQVDialog(1520, nullptr, parent, 1), m_document(document), m_item(item), m_file(file),
        m_options(ReadOpenDocItem(*item)), m_chosenFile(item->empty() ? std::string() : *file) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    AddMenuItemsToCombo(m_hWnd, kActionPopup, kActionMenu);
    ::SendDlgItemMessageA(m_hWnd, kActionPopup, CB_SETCURSEL, m_options.print ? 1 : 0, 0);
    Limit(m_hWnd, kCommandEdit, 32000);
    SetText(m_hWnd, kCommandEdit, m_options.text);
    m_radio = m_options.target == OpenDocOptions::Target::kField   ? kFieldRadio
              : m_options.target == OpenDocOptions::Target::kTyped ? kTypedRadio
                                                                   : kDocumentRadio;
    ::CheckRadioButton(m_hWnd, kDocumentRadio, kTypedRadio, m_radio);
    ::CheckDlgButton(m_hWnd, kShowCheck, m_options.showWindow ? BST_CHECKED : BST_UNCHECKED);
    Refresh();
    if (m_radio == kTypedRadio) {
      FocusAll(m_hWnd, kCommandEdit);
      return FALSE;
    }
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED) return CQVDialog::OnCommand(wParam, lParam);
    const bool chosen = id >= kDocumentRadio && id <= kTypedRadio && Checked(m_hWnd, id) && id != m_radio;
    if (chosen) {
      m_radio = id;
      if (id == kFieldRadio && m_options.fieldRef.empty()) ChooseField();
      // Cancel keeps the file chosen before.
      if (id == kDocumentRadio && m_chosenFile.empty()) (void)ChooseStepDocument(this, &m_chosenFile);
    }
    // Cancel keeps the file chosen before.
    if (id == kChooseDocument) (void)ChooseStepDocument(this, &m_chosenFile);
    if (id == kChooseField) ChooseField();
    Refresh();
    // The command line takes the focus once it is enabled.
    if (chosen && id == kTypedRadio) FocusAll(m_hWnd, kCommandEdit);
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_options.print = ::SendDlgItemMessageA(m_hWnd, kActionPopup, CB_GETCURSEL, 0, 0) == 1;
    m_options.showWindow = Checked(m_hWnd, kShowCheck);
    m_options.target = m_radio == kFieldRadio   ? OpenDocOptions::Target::kField
                       : m_radio == kTypedRadio ? OpenDocOptions::Target::kTyped
                                                : OpenDocOptions::Target::kFile;
    // The typed text is kept whichever target is chosen.
    m_options.text = TextOf(m_hWnd, kCommandEdit);
    *m_file = m_chosenFile;
    *m_item = WriteOpenDocItem(m_options);
    EndDialog(IDOK);
  }

 // Cancel keeps the field chosen before.
 private:
  void ChooseField() { (void)ChooseStepFieldRef(m_document, &m_options.fieldRef, this); }

  void Refresh() {
    Enable(m_hWnd, kChooseDocument, m_radio == kDocumentRadio);
    Enable(m_hWnd, kChooseField, m_radio == kFieldRadio);
    Enable(m_hWnd, kCommandEdit, m_radio == kTypedRadio);
    SetText(m_hWnd, kDocumentName, m_radio == kDocumentRadio ? StepFileDisplayName(m_chosenFile, kNameShown) : "");
    SetText(m_hWnd, kFieldName, m_radio == kFieldRadio ? StepFieldName(m_document, m_options.fieldRef) : "");
    SetText(m_hWnd, kKindText,
            DocumentKindName(m_radio == kDocumentRadio ? m_chosenFile : std::string(), ClassDefaultValue));
  }

  core::DocRecord* m_document;
  std::string* m_item;
  std::string* m_file;
  OpenDocOptions m_options;
  std::string m_chosenFile;
  int m_radio = kDocumentRadio;
};

}  // namespace

INT_PTR RunOpenDocOptionsDialog(core::DocRecord* document, std::string* item, std::string* file, CWnd* parent) {
  COpenDocOptionsDlg dialog(document, item, file, parent);
  return dialog.DoModal();
}

}  // namespace tabulo::scripts_dialog
