// The send-mail step's options (template 5500): To, CC, Subject and the
// message each from a field or typed, the address book for the typed To
// and CC while the machine's mail system is Simple MAPI, and a file
// attached. The item is read when the dialog opens and written on OK.
#include <afxwin.h>

#include "item_dialog_controls.h"
#include "step_items.h"
#include "step_option_dialogs.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace item_controls;

// Control ids of one part, so that loops over kParts can treat the four parts alike. fieldRadio
// and typedRadio are the ends of the range given to CheckRadioButton, which clears the other
// buttons between them. addressBook is 0 for a part without that button.
struct MailPartControls {
  int fieldRadio, typedRadio, specify, name, edit, addressBook;
};
// To, CC, Subject, the message.
constexpr MailPartControls kParts[4] = {
    {100, 101, 102, 103, 104, 105}, {107, 108, 109, 110, 111, 112}, {114, 115, 116, 117, 118, 0}, {120, 121, 122, 123, 124, 0}};
constexpr int kAttachCheck = 127, kChooseFile = 125, kFileName = 126;
// Item 1 is the address book's caption, items 2 and 3 its labels for To and CC.
constexpr int16_t kMailTexts = 1055;
constexpr int kSimpleMapi = 1;
constexpr size_t kNameShown = 32;

// Edits copies of the item and the file name. The caller's two strings are written only in OnOK,
// so closing the dialog any other way leaves them as they were.
class CMailOptionsDlg : public CQVDialog {
 public:
  CMailOptionsDlg(core::DocRecord* document, std::string* item, std::string* file, const StepDialogServices& services,
                  CWnd* parent)
      : CQVDialog(5500, nullptr, parent, 1), m_document(document), m_item(item), m_file(file), m_services(services),
        m_options(ReadMailItem(*item)), m_chosenFile(*file) {
    // The references move into an array indexed like kParts, because the message keeps its field
    // outside a MailPart and ChooseField needs one index for all four.
    MailPart* parts[] = {&m_options.to, &m_options.cc, &m_options.subject};
    for (int n = 0; n < 3; ++n) m_refs[n] = parts[n]->fieldRef;
    m_refs[3] = m_options.messageField;
    m_allRecords[0] = m_options.to.allRecords ? 1 : 0;
    m_allRecords[1] = m_options.cc.allRecords ? 1 : 0;
    // A file is attached only while the item says so.
    if (item->empty() || !m_options.attachFile) m_chosenFile.clear();
  }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    // Asked once per opening. Without the service it is 0, which keeps the address book buttons
    // disabled.
    m_mailSystem = m_services.mailSystem ? m_services.mailSystem() : 0;
    const MailPart* parts[] = {&m_options.to, &m_options.cc, &m_options.subject};
    for (int n = 0; n < 3; ++n) {
      // The limit holds for what the user enters; a longer stored text set by the next line is not
      // cut.
      Limit(m_hWnd, kParts[n].edit, 255);
      SetText(m_hWnd, kParts[n].edit, parts[n]->typed);
      ::CheckRadioButton(m_hWnd, kParts[n].fieldRadio, kParts[n].typedRadio,
                         parts[n]->fromField ? kParts[n].fieldRadio : kParts[n].typedRadio);
    }
    Limit(m_hWnd, kParts[3].edit, 32760);
    SetLines(m_hWnd, kParts[3].edit, m_options.message);
    ::CheckRadioButton(m_hWnd, kParts[3].fieldRadio, kParts[3].typedRadio,
                       m_options.messageFromField ? kParts[3].fieldRadio : kParts[3].typedRadio);
    ::CheckDlgButton(m_hWnd, kAttachCheck, m_chosenFile.empty() ? BST_UNCHECKED : BST_CHECKED);
    // Must follow the radio and check box settings above, since Refresh reads its state from those
    // controls.
    Refresh();
    Trace("mail options open mail system " + std::to_string(m_mailSystem));
    if (!m_options.to.fromField) {
      FocusAll(m_hWnd, kParts[0].edit);
      // FALSE tells the framework that the focus is already placed; TRUE would move it to the
      // first control.
      return FALSE;
    }
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED) return CQVDialog::OnCommand(wParam, lParam);
    for (int n = 0; n < 4; ++n) {
      // A field radio that becomes checked asks for its field as Specify does.
      if (id == kParts[n].specify || (id == kParts[n].fieldRadio && Checked(m_hWnd, id))) ChooseField(n);
      // The test on n keeps a command with id 0 from matching the parts whose addressBook is 0.
      if (id == kParts[n].addressBook && n < 2) AddressBook(n);
    }
    if (id == kChooseFile || (id == kAttachCheck && Checked(m_hWnd, kAttachCheck))) {
      // Cancel keeps the file chosen before.
      if (Checked(m_hWnd, kAttachCheck)) (void)ChooseStepDocument(this, &m_chosenFile);
    }
    Refresh();
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    MailPart* parts[] = {&m_options.to, &m_options.cc, &m_options.subject};
    // The reference and the typed text are both stored whichever radio is on, so the unused one is
    // still there at the next opening.
    for (int n = 0; n < 3; ++n) {
      parts[n]->fromField = Checked(m_hWnd, kParts[n].fieldRadio);
      parts[n]->fieldRef = m_refs[n];
      parts[n]->typed = TextOf(m_hWnd, kParts[n].edit);
      // Only the value 1 counts as all records, and Subject is always stored without it.
      parts[n]->allRecords = n < 2 && m_allRecords[n] == 1;
    }
    m_options.messageFromField = Checked(m_hWnd, kParts[3].fieldRadio);
    m_options.messageField = m_refs[3];
    m_options.message = LinesOf(m_hWnd, kParts[3].edit);
    m_options.attachFile = Checked(m_hWnd, kAttachCheck);
    *m_file = m_options.attachFile ? m_chosenFile : std::string();
    *m_item = WriteMailItem(m_options);
    Trace("mail options stored " + std::to_string(m_item->size()) + " bytes");
    EndDialog(IDOK);
  }

 private:
  void Trace(const std::string& line) const {
    if (m_services.trace) m_services.trace(line);
  }

  void ChooseField(int part) {
    // Cancel keeps the field chosen before.
    if (part < 2) (void)ChooseStepFieldRef(m_document, &m_refs[part], this, &m_allRecords[part]);
    else (void)ChooseStepFieldRef(m_document, &m_refs[part], this);
  }

  // The names chosen in the address book replace the part's typed text;
  // a failed or cancelled call leaves it.
  void AddressBook(int part) {
    if (!m_services.addressBook || m_mailSystem != kSimpleMapi) return;
    std::vector<std::string> names;
    // Part 0 (To) takes label item 2, part 1 (CC) item 3. The typed text is passed in the
    // document's character set, and SetText below expects the names in that set too.
    const bool chosen = m_services.addressBook(static_cast<void*>(m_hWnd), ListItem(kMailTexts, 1), ListItem(kMailTexts, 2 + part),
                                               TextOf(m_hWnd, kParts[part].edit), &names);
    if (chosen) SetText(m_hWnd, kParts[part].edit, JoinAddressBookNames(names));
    Trace("mail options address book " + std::to_string(part) + (chosen ? " names " : " kept ") +
          std::to_string(names.size()));
  }

  // Derives every enabled state from the radios and the check box, so it can run after any click.
  // With To typed and mail system 1, the edit and the address book are enabled while Specify and
  // the field name are disabled.
  void Refresh() {
    for (int n = 0; n < 4; ++n) {
      const bool field = Checked(m_hWnd, kParts[n].fieldRadio);
      Enable(m_hWnd, kParts[n].specify, field);
      Enable(m_hWnd, kParts[n].name, field);
      Enable(m_hWnd, kParts[n].edit, !field);
      SetText(m_hWnd, kParts[n].name, StepFieldRefName(m_document, m_refs[n], kNameShown));
      if (n < 2) Enable(m_hWnd, kParts[n].addressBook, !field && m_mailSystem == kSimpleMapi);
    }
    const bool attach = Checked(m_hWnd, kAttachCheck);
    Enable(m_hWnd, kChooseFile, attach);
    Enable(m_hWnd, kFileName, attach);
    // Unchecking blanks only the shown name; m_chosenFile stays, so checking again and cancelling
    // the file choice brings it back.
    SetText(m_hWnd, kFileName, attach ? StepFileDisplayName(m_chosenFile, kNameShown) : std::string());
  }

  core::DocRecord* m_document;
  std::string* m_item;
  std::string* m_file;
  // Held by reference, so the services must outlive the dialog; the modal run below ensures that.
  const StepDialogServices& m_services;
  MailOptions m_options;
  std::string m_chosenFile;
  std::string m_refs[4];
  // To and CC only, indexed like the first two parts.
  int16_t m_allRecords[2] = {};
  int m_mailSystem = 0;
};

}  // namespace

// Returns IDOK once the item and the file have been written.
INT_PTR RunMailOptionsDialog(core::DocRecord* document, std::string* item, std::string* file,
                             const StepDialogServices& services, CWnd* parent) {
  CMailOptionsDlg dialog(document, item, file, services, parent);
  return dialog.DoModal();
}

}  // namespace tabulo::scripts_dialog
