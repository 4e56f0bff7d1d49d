// The value list dialogs over the catalog model.
#include "value_lists_dlg.h"

#include <commctrl.h>

#include <cstring>

#include "indexes/field_index_build.h"
#include "intl/xintl.h"
#include "records/related_record_set.h"
#include "relations/relationships.h"
#include "value_list_menu.h"
#include "value_list_references.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

namespace {

constexpr int16_t kTexts = 1950, kListTexts = 8200;

using catalog_list::EnableItem;
using catalog_list::ItemText;
using catalog_list::FileNameOfPath;
using catalog_list::TakeActivationBack;
using catalog_list::TrimTrailingBlanks;

void Focus(HWND dialog, int item) { catalog_list::FocusItem(dialog, item); }
void Enable(HWND dialog, int item, bool on) { EnableItem(dialog, item, on); }

// A key is a length byte and that many bytes. The length is compared too, so keys of different
// lengths differ at the first byte, two empty keys are equal, and bytes after the end do not
// count.
bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }
// The target must have six bytes, a length and up to five more. It is cleared first so that
// nothing of a longer earlier reference stays behind the new one.
void CopyReference(uint8_t* to, const uint8_t* from) {
  std::memset(to, 0, 6);
  std::memcpy(to, from, size_t(from[0] <= 5 ? from[0] : 0) + 1);
}

// Whether the value list `key` (empty for a new one, which nothing can
// name yet), defined as another file's list, comes back to itself through
// the files it names.
bool LoopsBack(core::DocRecord* document, const uint8_t* key, ValueListDefinition definition) {
  if (key[0] == 0) return false;
  // Following the chain overwrites both key and definition with those at its end, so it works on
  // this copy and on the definition passed by value; the caller's stay as they are.
  uint8_t followed[16] = {};
  std::memcpy(followed, key, size_t(key[0] <= 5 ? key[0] : 5) + 1);
  // Set here so that the chain is followed as another file's list whatever source the caller's
  // flags name.
  definition.flags = kOtherFileList;
  core::DocRecord* holder = nullptr;
  // Only a loop counts. A missing file or definition on the way gives false, so it does not stop
  // the user from keeping the choice. The files are not opened quietly, so a missing one may be
  // asked for.
  return FollowValueListReferences(document, followed, &definition, &holder) == kReferenceLoop;
}

}  // namespace

// Stored values are parted by a single CR, while a Windows edit control breaks lines at CR LF.
// "a\rb" is shown as "a\r\nb"; FromEditText turns it back.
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
    // Skips the CR of a CR LF pair, so that the LF after it is written as the one CR. A lone LF
    // becomes a CR as well and a lone CR stays: "a\r\nb\nc" gives "a\rb\rc".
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
  // A null key means a new list. Such a dialog starts out as changed, so that OK checks the name
  // and takes the values even when the user has typed nothing.
  if (key != nullptr) std::memcpy(m_key, key, size_t(key[0] <= 5 ? key[0] : 5) + 1);
  // Kept apart from the definition, which the dialogs opened from here change: they must know
  // which reference was there at the start to count its uses.
  CopyReference(m_openingReference, definition->fileRefKey);
}

BOOL CEditValueListDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  // Setting the texts sends EN_CHANGE, which OnCommand would take for the user's typing and mark
  // the list as changed.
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
  // FALSE tells Windows that the focus has been set here; TRUE would move it to the first control.
  return FALSE;
}

void CEditValueListDlg::ShowDefinition() {
  const uint16_t flags = m_definition->flags;
  int radio = (flags & (kFieldValues | kRelatedValues)) ? kFieldRadio : (flags & kOtherFileList) ? kOtherFileRadio
                                                                                                 : kCustomRadio;
  ::CheckRadioButton(m_hWnd, kCustomRadio, kOtherFileRadio, radio);
  // Both lines start with the same neutral text (item 29); only the line of the current source is
  // replaced below.
  std::string fieldText = ListText(1004, 29), fileText = ListText(1004, 29);
  if (flags & (kFieldValues | kRelatedValues)) {
    // The fields named as the file holding them names them; another file
    // is named after them, a relationship in the related field's name.
    const std::string first = ValueListFieldName(m_document, *m_definition, m_definition->firstKey);
    const std::string second =
        (flags & kShowSecondField) ? ValueListFieldName(m_document, *m_definition, m_definition->secondKey) : std::string();
    const std::string file = (flags & kRelatedValues) ? std::string() : ValueListFileName(m_document, *m_definition);
    if (first.empty()) {
      fieldText = ListText(1004, 16);
    } else {
      // The template is put together from the parts needed: the first field, then the second, then
      // the file. The markers are filled afterwards, and one whose part was left out is simply not
      // found.
      fieldText = ListText(kTexts, 3) + (second.empty() ? std::string() : ListText(kTexts, 7)) +
                  (file.empty() ? std::string() : ListText(kTexts, 8));
      fieldText = ReplaceMarker(ReplaceMarker(ReplaceMarker(fieldText, 1, first), 2, second), 0, file);
    }
  }
  if (flags & kOtherFileList) {
    // The list is named as the other file holds it, found without asking.
    core::DocRecord* holder = nullptr;
    std::string file = ValueListFileName(m_document, *m_definition), list;
    // For another file's list secondKey holds the key of the list in that file, not of a field;
    // firstKey is empty then.
    if (OpenValueListFile(m_document, *m_definition, true, false, &holder)) list = ValueListName(holder, m_definition->secondKey);
    if (file.empty()) file = ListText(1004, 15);
    if (list.empty()) {
      fileText = ListText(1004, 20);
    } else {
      fileText = ReplaceMarker(ReplaceMarker(ListText(kTexts, 3) + ListText(kTexts, 8), 1, list), 0, file);
    }
  }
  ::SetDlgItemTextA(m_hWnd, kFieldText, fieldText.c_str());
  ::SetDlgItemTextA(m_hWnd, kFileText, fileText.c_str());
}

void CEditValueListDlg::UpdateEnabling() {
  // Everything follows from the flags, so this must run after each change to them; the radio
  // buttons' own state is not read.
  const uint16_t flags = m_definition->flags;
  Enable(m_hWnd, kValuesEdit, m_definition->IsCustom());
  Enable(m_hWnd, kSpecifyFieldsButton, (flags & (kFieldValues | kRelatedValues)) != 0);
  Enable(m_hWnd, kFieldText, (flags & (kFieldValues | kRelatedValues)) != 0);
  // Without a way to choose files only a definition that has the choice keeps it.
  Enable(m_hWnd, kSpecifyFileButton, (flags & kOtherFileList) != 0 && m_files != nullptr);
  Enable(m_hWnd, kFileText, (flags & kOtherFileList) != 0);
  Enable(m_hWnd, kOtherFileRadio, (flags & kOtherFileList) != 0 || m_files != nullptr);
}

// A source choice given up: the flags as they were, and the radio group
// shown again once the clicked button has checked itself.
void CEditValueListDlg::RestoreSource(uint16_t flags) {
  // A cancelled dialog puts back the definition it was given, which already had the new source
  // flag. The flags from before the click are therefore restored here; the keys need nothing.
  m_definition->flags = flags;
  ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kShowSourceAgain, 0), 0);
}

bool CEditValueListDlg::RunOtherFileChoice() {
  if (m_files == nullptr) return false;
  // The definition is edited in place. A null key stands for a new list, for which no loop is
  // looked for.
  CValueListFromFileDlg choice(m_document, m_ownName, m_definition, m_key[0] != 0 ? m_key : nullptr,
                               m_openingReference, *m_files, this);
  // True only for OK with a real change. After Cancel the dialog has put the definition back, so
  // the caller only has its own flags to undo.
  const bool changed = choice.DoModal() == IDOK && choice.IsChanged();
  TakeActivationBack(m_hWnd);
  return changed;
}

bool CEditValueListDlg::RunSpecifyFields() {
  *m_name = ItemText(m_hWnd, kNameEdit);
  // Gets the reference from when this edit began, not the current one, so that a second run still
  // knows which use belongs to the stored definition.
  CValueListFieldsDlg fields(m_document, *m_name, m_definition, m_openingReference, m_files, m_ownName, this);
  const bool changed = fields.DoModal() == IDOK && fields.IsChanged();
  // Another file's window may have come up above this dialog meanwhile.
  TakeActivationBack(m_hWnd);
  return changed;
}

BOOL CEditValueListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  // While the dialog fills its controls, their messages go straight to the base class and mark
  // nothing as changed.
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
      // A click on the source already chosen is ignored here and in the two cases below, so it
      // neither marks a change nor opens a dialog.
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
        // Removes only the other-file bit; the bits for the second field and the sort order stay
        // as they were.
        m_definition->flags = uint16_t((m_definition->flags & ~kOtherFileList) | kFieldValues);
        // A first key left from an earlier field choice is taken up again without asking. With
        // none there is nothing to list, so the fields must be chosen, and giving that up brings
        // the old source back.
        if (m_definition->firstKey[0] != 0 || RunSpecifyFields()) m_changed = true;
        else RestoreSource(saved);
        ShowDefinition();
        UpdateEnabling();
      }
      return TRUE;
    case kOtherFileRadio:
      if (code == BN_CLICKED && !(m_definition->flags & kOtherFileList)) {
        *m_name = ItemText(m_hWnd, kNameEdit);
        const uint16_t saved = m_definition->flags;
        // Replaces all flags, those for the second field and the sort order too, which is why the
        // whole word was saved first.
        m_definition->flags = kOtherFileList;
        // The earlier choice of another file's list is kept unless it now
        // comes back to this list.
        const bool kept = m_definition->firstKey[0] == 0 && m_definition->secondKey[0] != 0 &&
                          !LoopsBack(m_document, m_key, *m_definition);
        // An empty firstKey with a filled secondKey is the mark of another file's list; with a
        // filled firstKey the second key would be a field. Any other state needs the dialog.
        if (kept || RunOtherFileChoice()) m_changed = true;
        else RestoreSource(saved);
        ShowDefinition();
        UpdateEnabling();
      }
      return TRUE;
    case kSpecifyFieldsButton:
      if (code == BN_CLICKED && RunSpecifyFields()) m_changed = true;
      // Shown again after a cancel as well: the dialog may have found or opened a file whose name
      // or fields could not be shown before.
      ShowDefinition();
      UpdateEnabling();
      return TRUE;
    case kShowSourceAgain:
      ShowDefinition();
      UpdateEnabling();
      return TRUE;
    case kSpecifyFileButton:
      if (code == BN_CLICKED && RunOtherFileChoice()) m_changed = true;
      ShowDefinition();
      UpdateEnabling();
      return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CEditValueListDlg::OnOK() {
  *m_name = TrimTrailingBlanks(ItemText(m_hWnd, kNameEdit));
  // Compared after trailing blanks are cut, so blanks typed at the end of the name alone do not
  // make it a different one.
  const bool nameDiffers = *m_name != m_openingName;
  if (m_changed || nameDiffers || m_valuesEdited) {
    // A new spelling of the same name (letter case, blanks) needs no check.
    uint8_t a[256], b[256];
    NameToPascal(*m_name, a);
    NameToPascal(m_openingName, b);
    // Needs an existing list and a name that is not empty. Renaming "Colors" to "colors" passes
    // here without the check, which would otherwise have to tell the list from itself.
    const bool sameName = m_key[0] != 0 && XIUMagIDString(a + 1, b + 1, a[0], b[0]) == 0 && a[0] != 0;
    // An empty name is refused with the same alert as a taken one. The list's own key is handed
    // over so that its own entry is not counted against it; a new list has none.
    if (!sameName && (m_name->empty() || m_catalog->NameTaken(*m_name, m_key[0] != 0 ? m_key : nullptr))) {
      if (m_alert) m_alert(kNameTakenAlert);
      Focus(m_hWnd, kNameEdit);
      ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
      return;
    }
    *m_values = FromEditText(ItemText(m_hWnd, kValuesEdit));
  }
  // Also reached when nothing was changed: the values are then not read back, and the caller asks
  // IsChanged whether there is anything to store.
  EndDialog(IDOK);
}

// ---- File reference uses ----

ReferenceUses::ReferenceUses(core::DocRecord* document, const uint8_t* opening, const ValueListDefinition& saved)
    : m_document(document) {
  // m_opening is the reference from when the edit of the list began, m_saved the one the
  // definition had when this dialog opened. They differ once an earlier run in the same edit has
  // chosen another file.
  if (opening != nullptr) CopyReference(m_opening, opening);
  CopyReference(m_saved, saved.fileRefKey);
}

// A reference whose use the stored definition, or the definition as the
// dialog found it, already holds.
bool ReferenceUses::HeldElsewhere(const uint8_t* reference) const {
  // Uses of these two must not be given back while the dialog is open, since Cancel returns to the
  // saved one and the stored definition may still name the opening one.
  return SameKey(reference, m_opening) || SameKey(reference, m_saved);
}

void ReferenceUses::Take(ValueListDefinition* definition, const uint8_t* reference) {
  // One use for the definition: a reference it already held a use of needs
  // no second, one chosen earlier in this dialog gives its use back.
  const bool sameAsBefore = SameKey(reference, definition->fileRefKey);
  // The reference comes with a use counted when it was stored. If one is held already, the extra
  // one is given back at once. Opening and saved A, current B, choosing A again: A's extra use
  // goes here and B's use just below.
  if (HeldElsewhere(reference) || sameAsBefore) catalog_list::ChangeFileReferenceUse(m_document, reference, false);
  if (!HeldElsewhere(definition->fileRefKey) && !sameAsBefore)
    catalog_list::ChangeFileReferenceUse(m_document, definition->fileRefKey, false);
  CopyReference(definition->fileRefKey, reference);
}

// Leaves an empty reference, which stands for the document itself. A use held by the opening or
// saved reference stays counted, as the user may still cancel.
void ReferenceUses::Drop(ValueListDefinition* definition) {
  if (!HeldElsewhere(definition->fileRefKey))
    catalog_list::ChangeFileReferenceUse(m_document, definition->fileRefKey, false);
  std::memset(definition->fileRefKey, 0, sizeof definition->fileRefKey);
}

void ReferenceUses::Ok(const ValueListDefinition& definition) {
  // The definition now holds a use of its own reference; one chosen in an
  // earlier run and replaced here gives its use back.
  if (!SameKey(definition.fileRefKey, m_saved) && !SameKey(m_saved, m_opening))
    catalog_list::ChangeFileReferenceUse(m_document, m_saved, false);
}

void ReferenceUses::Cancel(const ValueListDefinition& definition) {
  // Gives back only a reference chosen during this run. It must be called before the saved
  // definition is copied back, or the chosen reference would no longer be known.
  if (!HeldElsewhere(definition.fileRefKey))
    catalog_list::ChangeFileReferenceUse(m_document, definition.fileRefKey, false);
}

// ---- Specify Fields (8211) ----

CValueListFieldsDlg::CValueListFieldsDlg(core::DocRecord* document, const std::string& name,
                                         ValueListDefinition* definition, const uint8_t* openingReference,
                                         const FileDialogHost* files, const std::string& ownName, CWnd* parent)
    : CQVDialog(8211, nullptr, parent, 1),
      m_document(document),
      m_definition(definition),
      m_saved(*definition),
      m_uses(document, openingReference != nullptr ? openingReference : definition->fileRefKey, *definition),
      m_files(files),
      m_ownName(ownName) {
  // The list's name goes into the third parameter text, the other three stay empty. m_saved was
  // copied above, before OnInitDialog adjusts the flags, so Cancel undoes those changes too.
  uint8_t texts[4][256] = {};
  NameToPascal(name, texts[2]);
  SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  SetSubstitution(1);
}

int CValueListFieldsDlg::Alert(int16_t code, const std::string& parameter) {
  // Without an alert function the answer is IDOK, so a caller that asks whether to go on goes on.
  const int answer = m_files != nullptr && m_files->alert ? m_files->alert(code, parameter) : IDOK;
  TakeActivationBack(m_hWnd);
  return answer;
}

core::DocRecord* CValueListFieldsDlg::FieldsDocument() const {
  // Null while no relationship is chosen or its file is not available; the lists are then empty
  // and OK stays off.
  if (Related()) return m_relation[0] != 0 ? core::RelatedDocumentOf(m_document, m_relation) : nullptr;
  return m_chosen;
}

// The row of the field a key names (the field part of a related key).
int CValueListFieldsDlg::RowOf(const uint8_t* key) const {
  uint8_t relation[256] = {}, field[256] = {};
  uint16_t repetition = 0;
  // Only the field part is compared, so a related key finds its row whatever its relationship and
  // repetition. The -1 for not found is also what a list box takes for no selection.
  if (key[0] == 0 || !core::SplitFieldValueKey(key, relation, field, &repetition)) return -1;
  for (size_t row = 0; row < m_fields.size(); ++row)
    if (SameKey(m_fields[row].key, field)) return int(row);
  return -1;
}

BOOL CValueListFieldsDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  m_relations = field_lists::ListRelationships(m_document);
  // The names are added in the order of m_relations, because the pop-up's row is used as an index
  // into it later.
  for (const field_lists::ListedRelationship& relation : m_relations)
    ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_ADDSTRING, 0, LPARAM(relation.name.c_str()));
  // Anything but related values is treated as field values from here on, so a definition that was
  // another file's list loses that bit.
  if (!Related()) m_definition->flags = uint16_t((m_definition->flags & ~kOtherFileList) | kFieldValues);
  if (Related()) {
    uint8_t field[256] = {};
    uint16_t repetition = 0;
    uint8_t relation[256] = {};
    if (core::SplitFieldValueKey(m_definition->firstKey, relation, field, &repetition)) CopyReference(m_relation, relation);
  } else if (!OpenValueListFile(m_document, *m_definition, false, true, &m_chosen)) {
    // Neither found nor located by the user (a file that has moved is asked
    // for, also when the lists' texts found it missing before): this file's
    // fields are offered.
    m_chosen = m_document;
  }
  int selected = -1;
  for (size_t row = 0; row < m_relations.size(); ++row)
    if (m_relation[0] != 0 && SameKey(m_relations[row].key, m_relation)) selected = int(row);
  ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_SETCURSEL, WPARAM(selected), 0);
  ::CheckRadioButton(m_hWnd, kFieldFileRadio, kRelatedRadio, Related() ? kRelatedRadio : kFieldFileRadio);
  ::CheckDlgButton(m_hWnd, kSecondFieldBox, (m_definition->flags & kShowSecondField) ? BST_CHECKED : BST_UNCHECKED);
  // With one field only its own order is possible, so the sort bit is brought in line before the
  // radio buttons are set from it.
  if (!(m_definition->flags & kShowSecondField)) m_definition->flags |= kSortByFirstField;
  ::CheckRadioButton(m_hWnd, kFirstOrderRadio, kSecondOrderRadio,
                     (m_definition->flags & kSortByFirstField) ? kFirstOrderRadio : kSecondOrderRadio);
  // Needs m_chosen and m_relation settled above, since they decide which fields are listed.
  FillLists();
  Focus(m_hWnd, kFirstFieldList);
  return FALSE;
}

// Both lists over the chosen file or the related file, the definition's
// fields selected; the file line names the chosen file.
void CValueListFieldsDlg::FillLists() {
  // An empty relationship key asks ListFields for the file's own fields.
  static const uint8_t kOwnTable[1] = {0};
  core::DocRecord* fields = FieldsDocument();
  m_fields.clear();
  if (Related() && m_relation[0] != 0) m_fields = field_lists::ListFields(m_document, m_relation);
  else if (!Related() && fields != nullptr) m_fields = field_lists::ListFields(fields, kOwnTable);
  // Both lists show the same m_fields in the same order, so a row in either is an index into it.
  for (int list : {kFirstFieldList, kSecondFieldList}) {
    ::SendDlgItemMessageA(m_hWnd, list, LB_RESETCONTENT, 0, 0);
    for (const field_lists::ListedField& field : m_fields)
      ::SendDlgItemMessageA(m_hWnd, list, LB_ADDSTRING, 0, LPARAM(field.name.c_str()));
  }
  ::SendDlgItemMessageA(m_hWnd, kFirstFieldList, LB_SETCURSEL, WPARAM(RowOf(m_definition->firstKey)), 0);
  ::SendDlgItemMessageA(m_hWnd, kSecondFieldList, LB_SETCURSEL,
                        WPARAM((m_definition->flags & kShowSecondField) ? RowOf(m_definition->secondKey) : -1), 0);
  // This document has no stored reference to itself, so its name comes from the caller; any other
  // file is named through the definition's reference.
  std::string file = m_chosen == m_document ? m_ownName : ValueListFileName(m_document, *m_definition);
  if (file.empty()) file = ListText(1004, 15);
  ::SetDlgItemTextA(m_hWnd, kFieldFileLine, ReplaceMarker(ListText(kTexts, 15), 0, file).c_str());
  // Listing the fields takes the privilege to change layouts or value lists of their file.
  m_access = fields != nullptr && (m_files == nullptr || !m_files->mayListFields || m_files->mayListFields(fields));
  // Last, because it reads m_access, which was only just worked out.
  UpdateEnabling();
}

void CValueListFieldsDlg::UpdateEnabling() {
  const bool related = Related(), second = (m_definition->flags & kShowSecondField) != 0;
  Enable(m_hWnd, kFieldFileButton, !related && m_files != nullptr);
  Enable(m_hWnd, kFieldFileLine, !related);
  Enable(m_hWnd, kRelationPopup, related);
  Enable(m_hWnd, kRelatedRadio, !m_relations.empty() || related);
  Enable(m_hWnd, kFirstFieldList, m_access);
  Enable(m_hWnd, kSecondFieldBox, m_access);
  Enable(m_hWnd, kSecondFieldList, m_access && second);
  for (int item : {110, int(kFirstOrderRadio), int(kSecondOrderRadio)}) Enable(m_hWnd, item, m_access && second);
  // OK needs the first field, and the second only while its box is checked. OnOK goes by the
  // button's state, so this condition also guards the keys that are stored.
  Enable(m_hWnd, IDOK, m_access && m_definition->firstKey[0] != 0 && (!second || m_definition->secondKey[0] != 0));
}

// The keys name fields of one file or relationship and mean nothing in another, so they go
// whenever that choice changes.
void CValueListFieldsDlg::EmptyKeys() {
  std::memset(m_definition->firstKey, 0, sizeof m_definition->firstKey);
  std::memset(m_definition->secondKey, 0, sizeof m_definition->secondKey);
}

void CValueListFieldsDlg::ChooseSource(bool related) {
  if (related == Related()) return;
  m_definition->flags = uint16_t((m_definition->flags & ~(kFieldValues | kRelatedValues)) |
                                 (related ? kRelatedValues : kFieldValues));
  EmptyKeys();
  if (related) {
    // The relationship is whatever the pop-up shows at the moment. With no row selected the
    // reference stays empty and no fields are listed until one is chosen.
    const int row = int(::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_GETCURSEL, 0, 0));
    std::memset(m_relation, 0, sizeof m_relation);
    if (row >= 0 && row < int(m_relations.size())) CopyReference(m_relation, m_relations[size_t(row)].key);
  } else if (m_chosen == nullptr) {
    // A dialog opened on related values has looked for no file yet, so it starts with this
    // document's own fields.
    m_chosen = m_document;
  }
  m_changed = true;
  FillLists();
}

void CValueListFieldsDlg::ChooseFile() {
  const std::string path = m_files->chooseFile ? m_files->chooseFile(m_ownName) : std::string();
  core::DocRecord* chosen = path.empty() || !m_files->openFile ? nullptr : m_files->openFile(path);
  TakeActivationBack(m_hWnd);
  // Null when the user gave up or the file did not open; nothing has been changed by then.
  if (chosen == nullptr) return;
  const std::string name = FileNameOfPath(path);
  // Asked before the definition is touched, so a refused file leaves the earlier choice whole.
  if (m_files->mayListFields && !m_files->mayListFields(chosen)) {
    Alert(kNoFieldAccessAlert, name);
    return;
  }
  if (chosen == m_chosen) return;
  if (chosen == m_document) {
    // The own file is named by an empty reference, not by a stored one.
    m_uses.Drop(m_definition);
  } else {
    uint8_t reference[6] = {};
    // If the reference cannot be stored, the dialog stays with the file it had; keys and m_chosen
    // are changed only after this.
    if (!core::StoreFileReference(m_document, name, reference)) return;
    m_uses.Take(m_definition, reference);
  }
  EmptyKeys();
  m_chosen = chosen;
  m_changed = true;
  FillLists();
}

void CValueListFieldsDlg::ChooseRelationship() {
  const int row = int(::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_GETCURSEL, 0, 0));
  if (row < 0 || row >= int(m_relations.size())) return;
  // Choosing the same relationship again keeps the fields already selected; only a different one
  // empties them.
  if (!SameKey(m_relations[size_t(row)].key, m_relation)) {
    CopyReference(m_relation, m_relations[size_t(row)].key);
    EmptyKeys();
    m_changed = true;
  }
  FillLists();
  core::DocRecord* related = FieldsDocument();
  // m_access was set by FillLists just above. A related file that is not available has no access
  // either, but the alert is only for one that is there and may not be listed.
  if (related != nullptr && !m_access) Alert(kNoFieldAccessAlert, m_relations[size_t(row)].name);
}

BOOL CValueListFieldsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  // Shared by both lists; it reads the row of the list that sent the message and writes the key
  // given.
  auto take = [&](uint8_t* key) {
    const int row = int(::SendDlgItemMessageA(m_hWnd, item, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= int(m_fields.size())) return;
    uint8_t chosen[256] = {};
    // A related field is named with its relationship, repetition 1.
    if (Related()) {
      // A definition's key has 16 bytes, the first being the length, so a combined key of more
      // than 15 is refused and the earlier field stays.
      if (!core::MakeFieldValueKey(m_relation, m_fields[size_t(row)].key, 1, chosen) || chosen[0] > 15) return;
    } else {
      std::memcpy(chosen, m_fields[size_t(row)].key, sizeof m_fields[size_t(row)].key);
    }
    if (!SameKey(key, chosen)) {
      // Cleared in full, since a shorter new key would leave bytes of the old one behind its end.
      std::memset(key, 0, 16);
      std::memcpy(key, chosen, size_t(chosen[0]) + 1);
      m_changed = true;
    }
  };
  if (item == kFirstFieldList && code == LBN_SELCHANGE) take(m_definition->firstKey);
  else if (item == kSecondFieldList && code == LBN_SELCHANGE) take(m_definition->secondKey);
  else if (item == kFieldFileRadio && code == BN_CLICKED) ChooseSource(false);
  else if (item == kRelatedRadio && code == BN_CLICKED) ChooseSource(true);
  else if (item == kFieldFileButton && code == BN_CLICKED && m_files != nullptr) ChooseFile();
  else if (item == kRelationPopup && code == CBN_SELCHANGE) ChooseRelationship();
  else if (item == kSecondFieldBox && code == BN_CLICKED) {
    // The box checks itself, so the flag is turned over to match. The second key stays when the
    // box is cleared and is selected again when it is checked.
    m_definition->flags ^= kShowSecondField;
    if (!(m_definition->flags & kShowSecondField)) {
      m_definition->flags |= kSortByFirstField;
      ::CheckRadioButton(m_hWnd, kFirstOrderRadio, kSecondOrderRadio, kFirstOrderRadio);
    }
    m_changed = true;
  } else if ((item == kFirstOrderRadio || item == kSecondOrderRadio) && code == BN_CLICKED) {
    const uint16_t flags = item == kFirstOrderRadio ? uint16_t(m_definition->flags | kSortByFirstField)
                                                    : uint16_t(m_definition->flags & ~kSortByFirstField);
    // Compared first, so that a click on the order already set does not count as a change.
    if (flags != m_definition->flags) m_changed = true;
    m_definition->flags = flags;
  } else {
    return CQVDialog::OnCommand(wParam, lParam);
  }
  // Only for messages handled above; the others, OK and Cancel among them, have gone to the base
  // class.
  UpdateEnabling();
  return TRUE;
}

// Every field whose values are listed needs an index, built now when it is
// missing; for one that cannot have any the user may go on all the same.
bool CValueListFieldsDlg::FieldsIndexed() {
  core::DocRecord* fields = FieldsDocument();
  if (fields == nullptr) return false;
  for (const uint8_t* key : {m_definition->firstKey, m_definition->secondKey}) {
    // Compares the addresses, not the contents, to tell which key this is, so it also holds when
    // both name the same field.
    if (key == m_definition->secondKey && !(m_definition->flags & kShowSecondField)) continue;
    const int row = RowOf(key);
    // A key whose field is not in the list cannot be checked, so OK does nothing and the dialog
    // stays open.
    if (row < 0) return false;
    if (core::BuildFieldIndex(fields->mainSlot, m_fields[size_t(row)].key, nullptr) == core::kIndexBuildDone) continue;
    // Cancel returns to the dialog with the focus on the list of the field concerned; any other
    // answer accepts the field without an index and goes on to the next.
    if (Alert(kNoIndexAlert, m_fields[size_t(row)].name) == IDCANCEL) {
      Focus(m_hWnd, key == m_definition->firstKey ? kFirstFieldList : kSecondFieldList);
      return false;
    }
  }
  return true;
}

void CValueListFieldsDlg::OnOK() {
  // OK can arrive without a click on its button, so the button's state is asked here. The indexes
  // come second, as building them may take time and ask the user.
  if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) || !FieldsIndexed()) return;
  // Related values name no other file.
  if (Related()) m_uses.Drop(m_definition);
  // After the drop above, because it compares the reference the definition ends up with.
  m_uses.Ok(*m_definition);
  // A choice changed and then changed back counts as no change, so the caller does not mark the
  // list.
  if (*m_definition == m_saved) m_changed = false;
  EndDialog(IDOK);
}

void CValueListFieldsDlg::OnCancel() {
  // Must run before the definition is restored below, while it still names the reference to give
  // back.
  m_uses.Cancel(*m_definition);
  m_changed = false;
  *m_definition = m_saved;
  EndDialog(IDCANCEL);
}

// ---- The value list of another file (8212) ----

CValueListFromFileDlg::CValueListFromFileDlg(core::DocRecord* document, const std::string& ownName,
                                             ValueListDefinition* definition, const uint8_t* editedKey,
                                             const uint8_t* openingReference, const FileDialogHost& files,
                                             CWnd* parent)
    : CQVDialog(8212, nullptr, parent, 1),
      m_document(document),
      m_ownName(ownName),
      m_definition(definition),
      m_saved(*definition),
      m_uses(document, openingReference, *definition),
      m_files(files) {
  // Stays empty for a new list, and LoopsBack then answers false without following anything.
  if (editedKey != nullptr) CopyReference(m_editedKey, editedKey);
}

int CValueListFromFileDlg::Alert(int16_t code, const std::string& parameter) {
  const int answer = m_files.alert ? m_files.alert(code, parameter) : IDOK;
  TakeActivationBack(m_hWnd);
  return answer;
}

BOOL CValueListFromFileDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  // A field choice left in the definition is not another file's list.
  if (m_definition->firstKey[0] != 0) {
    // A filled firstKey shows that the keys were chosen as fields, so the second one would be
    // taken for a list's key; both go.
    std::memset(m_definition->firstKey, 0, sizeof m_definition->firstKey);
    std::memset(m_definition->secondKey, 0, sizeof m_definition->secondKey);
  }
  // A file that has moved is asked for, as in Specify Fields.
  core::DocRecord* holder = nullptr;
  // An empty reference would give this document itself, which is not another file, so it is not
  // tried.
  if (m_definition->fileRefKey[0] != 0 &&
      OpenValueListFile(m_document, *m_definition, false, true, &holder))
    m_chosen = holder;
  m_fileText = ValueListFileName(m_document, *m_definition);
  ShowFileChoice();
  return TRUE;
}

void CValueListFromFileDlg::FillListPopup() {
  // Remembers the file the menu was built from, so that ShowFileChoice builds it again only for a
  // different one.
  m_menuFor = m_chosen;
  if (m_chosen == nullptr) {
    ::SendDlgItemMessageA(m_hWnd, kOtherListPopup, CB_RESETCONTENT, 0, 0);
    return;
  }
  // The define command is not offered here: the lists are another file's.
  m_otherLists.Build(this, kOtherListPopup, m_chosen, m_definition->secondKey, false);
}

// Brings the whole dialog in line with the file and list chosen, and is called after each change
// of either. It may show alerts, first for a chain that loops, then for a file whose lists may not
// be seen.
void CValueListFromFileDlg::ShowFileChoice() {
  m_loops = false;
  if (m_definition->secondKey[0] != 0 && LoopsBack(m_document, m_editedKey, *m_definition)) {
    m_loops = true;
    Alert(kReferenceLoopAlert);
  }
  // Needs the stored reference as well as the open file, since the definition keeps only the
  // reference.
  const bool other = m_chosen != nullptr && m_chosen != m_document && m_definition->fileRefKey[0] != 0;
  const bool access = other && (!m_files.mayListFields || m_files.mayListFields(m_chosen));
  if (other && !access) Alert(kNoFieldAccessAlert, m_fileText);
  if (other && m_menuFor != m_chosen) FillListPopup();
  const std::string file = other ? m_fileText : ListText(1004, 15);
  ::SetDlgItemTextA(m_hWnd, kOtherFileLine, ReplaceMarker(ListText(kTexts, 16), 0, file).c_str());
  for (int item : {int(kOtherListPopup), int(kOtherListLabel)})
    ::ShowWindow(::GetDlgItem(m_hWnd, item), other && access ? SW_SHOW : SW_HIDE);
  Enable(m_hWnd, kOtherListPopup, other && access);
  // All must hold: another file, access to it, a list chosen and no loop. Otherwise Cancel becomes
  // the default button, so that Enter does not go to a disabled OK.
  const bool ready = other && access && !m_loops && m_definition->secondKey[0] != 0;
  Enable(m_hWnd, IDOK, ready);
  ::SendMessageA(m_hWnd, DM_SETDEFID, WPARAM(ready ? IDOK : IDCANCEL), 0);
}

void CValueListFromFileDlg::ChooseFile() {
  const std::string path = m_files.chooseFile ? m_files.chooseFile(m_ownName) : std::string();
  core::DocRecord* chosen = path.empty() || !m_files.openFile ? nullptr : m_files.openFile(path);
  TakeActivationBack(m_hWnd);
  if (chosen == nullptr) return;
  const std::string name = FileNameOfPath(path);
  if (m_files.mayListFields && !m_files.mayListFields(chosen)) {
    Alert(kNoFieldAccessAlert, name);
    return;
  }
  // A list of this same file is not another file's list, so the choice is refused and the earlier
  // one stays.
  if (chosen == m_document) {
    Alert(kSameFileAlert);
    return;
  }
  // The same file chosen again keeps its list selection; only the name shown and the state of the
  // controls are refreshed.
  if (chosen != m_chosen) {
    uint8_t reference[6] = {};
    if (!core::StoreFileReference(m_document, name, reference)) return;
    m_uses.Take(m_definition, reference);
    // The list key belongs to the file chosen before and must not be looked up in the new one.
    std::memset(m_definition->firstKey, 0, sizeof m_definition->firstKey);
    std::memset(m_definition->secondKey, 0, sizeof m_definition->secondKey);
    m_chosen = chosen;
    m_menuFor = nullptr;
    m_changed = true;
  }
  m_fileText = name;
  ShowFileChoice();
}

BOOL CValueListFromFileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  if (item == kOtherFileButton && code == BN_CLICKED) {
    ChooseFile();
    return TRUE;
  }
  if (item == kOtherListPopup && code == CBN_SELCHANGE) {
    uint8_t key[16] = {};
    // TakeChoice gives false when no list is chosen. The same list chosen again is passed over,
    // which also avoids repeating the loop alert.
    if (m_chosen != nullptr && m_otherLists.TakeChoice(key) && !SameKey(key, m_definition->secondKey)) {
      std::memset(m_definition->secondKey, 0, sizeof m_definition->secondKey);
      std::memcpy(m_definition->secondKey, key, size_t(key[0] <= 15 ? key[0] : 15) + 1);
      m_changed = !(*m_definition == m_saved);
      // Checks the new choice for a loop and turns OK on or off accordingly.
      ShowFileChoice();
    }
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CValueListFromFileDlg::OnOK() {
  if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK))) return;
  // Settles the uses while m_saved still holds what the dialog opened with; the comparison after
  // it makes a choice that was changed back count as unchanged.
  m_uses.Ok(*m_definition);
  m_changed = !(*m_definition == m_saved);
  EndDialog(IDOK);
}

void CValueListFromFileDlg::OnCancel() {
  // Before the definition is restored, as in Specify Fields.
  m_uses.Cancel(*m_definition);
  *m_definition = m_saved;
  m_changed = false;
  EndDialog(IDCANCEL);
}

// ---- Define Value Lists (8200) ----

CDefineValueListsDlg::CDefineValueListsDlg(core::DocRecord* document, const std::string& fileName, AlertByCode alert,
                                           const FileDialogHost* files)
    : CCatalogListDlg(8200, document, &m_catalog, fileName, kListTexts, kTexts, 14),
      m_alert(std::move(alert)),
      m_files(files),
      m_fileName(fileName),
      m_catalog(document) {}

// Ends the count for one edit. The list opened with A and now names B: once stored, A's use is
// given back; if cancelled or refused, B's is. An unchanged reference needs neither.
void CDefineValueListsDlg::SettleReference(const uint8_t* openingReference, const ValueListDefinition& definition,
                                           bool stored) {
  if (SameKey(openingReference, definition.fileRefKey)) return;
  // Stored: the old reference is no longer named; not stored: the one
  // chosen for it goes again.
  catalog_list::ChangeFileReferenceUse(m_document, stored ? openingReference : definition.fileRefKey, false);
}

// The tabs part the three columns: name, kind and definition. An entry without a name shows the
// same text as a missing list.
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
  edit.SetFiles(m_files, m_fileName);
  // A new list had no reference before, so any reference in its definition was chosen in this
  // dialog.
  const uint8_t noReference[6] = {};
  const bool ok = edit.DoModal() == IDOK;
  // Another file's window may have come up above this dialog meanwhile.
  TakeActivationBack(m_hWnd);
  if (!ok) {
    // The edit dialog does not put the definition back on Cancel, so it still names the file
    // chosen there and its use can be given back.
    SettleReference(noReference, definition, false);
    Focus(m_hWnd, CurrentRow() >= 0 ? kEditButton : kNewButton);
    return;
  }
  int row = m_catalog.Add(name, definition, values);
  // Settled by the outcome of Add, before the alert: a list that was not added must not keep a use
  // of its file.
  SettleReference(noReference, definition, row >= 0);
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
  // A copy, because storing and sorting may move the rows; the list is found again by this key at
  // the end.
  uint8_t key[6];
  std::memcpy(key, m_catalog.KeyAt(row), sizeof key);
  const std::string oldName = m_catalog.NameAt(row);
  std::string name = oldName, values;
  ReadValueListText(m_document, key, &values);
  uint8_t openingReference[6];
  // Taken before the dialog runs, which changes the definition in place.
  CopyReference(openingReference, definition.fileRefKey);
  CEditValueListDlg edit(m_document, key, &name, &definition, &values, &m_catalog, m_alert, this);
  edit.SetFiles(m_files, m_fileName);
  const bool ok = edit.DoModal() == IDOK;
  TakeActivationBack(m_hWnd);
  if (!ok) {
    SettleReference(openingReference, definition, false);
    return;
  }
  // OK without any change stores nothing, so m_modified stays as it is.
  if (edit.IsChanged() || name != oldName) {
    const bool stored = m_catalog.Store(row, name, definition, values);
    SettleReference(openingReference, definition, stored);
    if (!stored) {
      if (m_alert) m_alert(kNameTakenAlert);
      // The list keeps its stored definition, and the row is not filled again.
      return;
    }
    m_modified = true;
    // A renamed list moves when the view is by name, a changed one when by kind.
    if ((m_catalog.view() == kByName && name != oldName) || (m_catalog.view() == kByKind && edit.IsChanged()))
      m_catalog.SetView(m_catalog.view(), m_catalog.ascending());
  }
  // By key and not by the old row number, which may belong to another list after the sort.
  Fill(m_catalog.FindRow(key));
}

bool RunDefineValueLists(core::DocRecord* document, const std::string& fileName, const AlertByCode& alert,
                         const FileDialogHost* files, uint8_t* closingKey) {
  OpenValueListFiles(document);
  CDefineValueListsDlg dialog(document, fileName, alert, files);
  dialog.DoModal();
  // Read after the dialog has closed. The caller's buffer must have room for the whole key array,
  // not just for the bytes its length names; null when the key is not wanted.
  if (closingKey != nullptr) std::memcpy(closingKey, dialog.ClosingKey().key, sizeof dialog.ClosingKey().key);
  return dialog.IsModified();
}

// ---- The values editor (5019) ----

namespace {

// Edits only the text of a custom list. OK without a change answers IDCANCEL, so the caller stores
// nothing; otherwise the text is written back through `values`.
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
    // Setting the text above sends EN_CHANGE, which must not count as the user's change.
    m_loaded = true;
    Focus(m_hWnd, kValuesEditorEdit);
    // Puts the caret after the last value with nothing selected, so typing adds to the list and
    // does not replace it.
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

bool EditValueListValues(core::DocRecord* document, const uint8_t* listKey, const AlertByCode& alert) {
  // Another file's list: the custom values at the end of its chain, in the
  // file that holds them.
  uint8_t key[16] = {};
  core::DocRecord* holder = CustomValueListHolder(document, listKey, key);
  if (holder == nullptr) return false;
  // From here on everything is read and stored in the file that holds the values, which need not
  // be the one the caller passed.
  document = holder;
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return false;
  ValueListCatalog catalog(document);
  int16_t code = 0;
  if (!catalog.Load(&code)) {
    // The alert is shown only when Load gives a code; otherwise the function just returns false.
    if (code != 0 && alert) alert(code);
    return false;
  }
  const int row = catalog.FindRow(key);
  std::string values;
  bool stored = false;
  // A list that is not in the catalog or whose values cannot be read opens no editor; the catalog
  // is still closed below.
  if (row >= 0 && ReadValueListText(document, key, &values)) {
    CEditValueListValuesDlg editor(catalog.NameAt(row), &values);
    // The definition is stored as it is (a custom list keeps every flag it has).
    if (editor.DoModal() == IDOK) stored = catalog.Store(row, catalog.NameAt(row), definition, values);
  }
  // The value list was stored before: an order the disk refused leaves the
  // order stored before, which the engine's alert has told.
  if (catalog.Close() != 0) return false;
  // True only when the user changed the values, they were stored and the catalog closed without an
  // error.
  return stored;
}

}  // namespace tabulo::valuelists
