// The relationship dialogs over the relationship model.
#include "relationships_dlg.h"

#include <cstring>

#include "catalog/catalog.h"
#include "fields/field_area.h"
#include "intl/xintl.h"
#include "rules/dependency_store.h"
#include "sort_order_store.h"
#include "sort_records_dlg.h"
#include "storage_facade.h"
#include "store_key.h"
#include "xresource.h"

namespace tabulo::relationships_dialog {

using catalog_list::EnableItem;
using catalog_list::FocusItem;
using catalog_list::ItemText;
using catalog_list::TakeActivationBack;

namespace {

constexpr int16_t kWindowTexts = 1004, kViewTexts = 8000, kCountList = 1900, kCalcTexts = 1008;
constexpr int kUnknownItem = 15, kUnreadableNameItem = 17, kCountItem = 6, kDeleteWhatItem = 49;
const uint8_t kOwnTable[1] = {0};

// The buffer starts zeroed, so a lookup that writes nothing gives an empty string.
std::string ListText(int16_t list, int item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The length byte is compared along with the bytes, so keys of different length differ at once and
// two empty keys are equal.
bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }

// The target must have room for 6 bytes. All of them are cleared first, so a shorter key is
// followed by zeros: 02 01 07 is stored as 02 01 07 00 00 00.
void CopyKey(uint8_t* to, const uint8_t* from) {
  std::memset(to, 0, 6);
  std::memcpy(to, from, size_t(from[0] <= 5 ? from[0] : 0) + 1);
}

// The order the relationship dialog hands the Sort Records dialog, in the
// related file's scratch store.
void RelationOrderKey(uint8_t* key) {
  core::StoreKey area, order, entries;
  core::KeyJoin3(key, core::KeyFromByte(area, 240), core::KeyFromByte(order, 10), core::KeyFromByte(entries, 252));
}

// The related file of a stored reference, through the host.
core::DocRecord* OpenReference(const RelationshipHost& host, const uint8_t* reference, const std::string& name) {
  // The host's openReference gets both the stored key and the name; openFile, by name alone, is
  // the fallback. With neither hook the result is null and the related file counts as unknown.
  if (host.openReference) return host.openReference(reference, name);
  return host.openFile ? host.openFile(name) : nullptr;
}

}  // namespace

std::string RelationshipNameOfFile(const std::string& fileName) {
  std::string name = fileName;
  // The size test keeps the pointer from starting before the text. Case is ignored, so
  // "Orders.tq5" gives "Orders". The cut to the name limit comes afterwards, so the extension does
  // not use up characters of it.
  if (name.size() >= 4 && _stricmp(name.c_str() + name.size() - 4, ".TQ5") == 0) name.resize(name.size() - 4);
  if (name.size() > size_t(catalog_list::kCatalogNameLimit)) name.resize(size_t(catalog_list::kCatalogNameLimit));
  return name;
}

// ---- Edit Relationship (8005) ----

CEditRelationshipDlg::CEditRelationshipDlg(core::DocRecord* document, const std::string& ownName, const uint8_t* key,
                                           core::DocRecord* related, const std::string& relatedName, std::string* name,
                                           RelationshipParts* parts, const RelationshipCatalog* catalog,
                                           const RelationshipHost& host, CWnd* parent)
    : CQVDialog(8005, nullptr, parent, 1),
      m_document(document),
      m_ownName(ownName),
      m_related(related),
      m_openingRelated(related),
      m_relatedName(relatedName),
      m_name(name),
      m_parts(parts),
      m_catalog(catalog),
      m_host(host),
      m_sortOrder(parts->sortOrder) {
  // A new relationship has no key yet; ChecksPass tells the two cases apart by the length byte of
  // m_key.
  if (key != nullptr) CopyKey(m_key, key);
  // The match keys and the sort order are edited in the dialog's own copies. OnOK writes them back
  // to the caller's parts, so cancelling leaves those as they were.
  CopyKey(m_matchHere, parts->record.matchHere);
  CopyKey(m_matchRelated, parts->record.matchRelated);
}

void CEditRelationshipDlg::FillFieldList(int list, const std::vector<field_lists::ListedField>& fields,
                                         const uint8_t* selected) {
  ::SendDlgItemMessageA(m_hWnd, list, LB_RESETCONTENT, 0, 0);
  // LB_SETCURSEL with -1 clears the selection, which is what an empty or unlisted key should show.
  int selectedRow = -1;
  // Row n of the list box has to stay fields[n], because OnCommand uses the selected row as an
  // index into the same vector. A list box that sorts its strings would pick the wrong field.
  for (size_t row = 0; row < fields.size(); ++row) {
    ::SendDlgItemMessageA(m_hWnd, list, LB_ADDSTRING, 0, LPARAM(fields[row].name.c_str()));
    if (selected[0] != 0 && SameKey(fields[row].key, selected)) selectedRow = int(row);
  }
  ::SendDlgItemMessageA(m_hWnd, list, LB_SETCURSEL, WPARAM(selectedRow), 0);
}

BOOL CEditRelationshipDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_LIMITTEXT, catalog_list::kCatalogNameLimit, 0);
  ::SetDlgItemTextA(m_hWnd, kNameEdit, m_name->c_str());
  ::SetDlgItemTextA(m_hWnd, kOwnFileText, m_ownName.c_str());
  ::SetDlgItemTextA(m_hWnd, kRelatedFileText,
                    (m_related != nullptr ? m_relatedName : ListText(kWindowTexts, kUnknownItem)).c_str());
  m_ownFields = field_lists::ListFields(m_document, kOwnTable);
  // Without a related file the own document's fields fill the second list, and UpdateEnabling
  // disables that list until a file is chosen.
  m_relatedFields = field_lists::ListFields(m_related != nullptr ? m_related : m_document, kOwnTable);
  FillFieldList(kOwnFieldList, m_ownFields, m_matchHere);
  FillFieldList(kRelatedFieldList, m_relatedFields, m_matchRelated);
  // The delete and creation boxes come from the stored options, while the sort box shows whether
  // m_sortOrder has any fields.
  const uint16_t options = m_parts->record.options;
  ::CheckDlgButton(m_hWnd, kDeleteRelatedBox, (options & core::kRelationDeleteRelated) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kAllowCreationBox, (options & core::kRelationAllowCreation) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kSortBox, !m_sortOrder.empty() ? BST_CHECKED : BST_UNCHECKED);
  UpdateEnabling();
  FocusItem(m_hWnd, kNameEdit);
  ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
  // FALSE tells Windows that the focus has been set here; with TRUE it would move to the first
  // control.
  return FALSE;
}

void CEditRelationshipDlg::UpdateEnabling() {
  const bool related = m_related != nullptr;
  for (int item : {int(kRelatedFileText), int(kRelatedFieldList), int(kDeleteRelatedBox), int(kEqualsText),
                   int(kAllowCreationBox), int(kSortBox), int(kSortButton)})
    EnableItem(m_hWnd, item, related);
  // OnOK tests the same three conditions again before it goes on.
  EnableItem(m_hWnd, IDOK, related && m_matchHere[0] != 0 && m_matchRelated[0] != 0);
}

void CEditRelationshipDlg::ChooseFile() {
  // A cancelled choice and a missing hook both end as an empty path, and so as no chosen document.
  const std::string path = m_host.chooseFile ? m_host.chooseFile(m_ownName) : std::string();
  core::DocRecord* chosen = path.empty() || !m_host.openFile ? nullptr : m_host.openFile(path);
  TakeActivationBack(m_hWnd);
  // Choosing the file already shown returns here, before the match field and the sort order are
  // cleared, so both survive.
  if (chosen == nullptr || chosen == m_related) return;
  m_related = chosen;
  m_relatedName = chosen == m_document ? m_ownName : FileNameOfPath(path);
  // The related match field belongs to the old file; so does the sort order.
  m_matchRelated[0] = 0;
  m_sortOrder.clear();
  ::CheckDlgButton(m_hWnd, kSortBox, BST_UNCHECKED);
  ::SetDlgItemTextA(m_hWnd, kRelatedFileText, m_relatedName.c_str());
  m_relatedFields = field_lists::ListFields(m_related, kOwnTable);
  // The match key is empty by now, so no row is selected, and OK stays disabled until a field of
  // the new file is picked.
  FillFieldList(kRelatedFieldList, m_relatedFields, m_matchRelated);
  UpdateEnabling();
}

// The Sort Records dialog edits rows in a store, not a vector. The order is therefore written as
// rows to the related file's scratch store, edited there and read back. True means the user
// finished the dialog; a cancelled or failed run returns false and leaves m_sortOrder alone.
bool CEditRelationshipDlg::RunSortOrder() {
  if (m_related == nullptr) return false;
  const int16_t slot = m_related->scratchSlot;
  uint8_t work[16], order[16];
  sort_dialog::WorkingCopyKey(true, work);
  RelationOrderKey(order);
  // A working copy a cancelled run left belongs to another order.
  int16_t cleared = IgnoreMissing(core::StoreDelete(slot, work));
  // Rows of an earlier run have to go as well: if three were left and the present order has two,
  // the third would still be there and be read back as part of it.
  if (cleared == kEngineNoErr) cleared = IgnoreMissing(core::StoreDelete(slot, order));
  if (cleared != kEngineNoErr) {
    if (m_host.alert) m_host.alert(cleared, std::string());
    return false;
  }
  uint16_t number = 0;
  for (const core::SortSpec& spec : m_sortOrder) {
    // Rows are numbered from 1, so two sort fields become rows 1 and 2. A row that cannot be
    // written ends the run before the dialog opens.
    if (int16_t error = sort_dialog::PutSortRow(slot, order, sort_dialog::SortRow{++number, spec})) {
      if (m_host.alert) m_host.alert(error, std::string());
      return false;
    }
  }
  uint8_t result = sort_dialog::kResultNothing;
  // The related document is passed, since the sort fields belong to the related file. Whether the
  // order is taken is decided by DoModal's return value, not by the result byte.
  sort_dialog::CSortRecordsDlg dialog(
      m_related, slot, order, sort_dialog::kPortalSortFlags, &result,
      [this](int16_t code) {
        if (m_host.alert) m_host.alert(code, std::string());
      },
      nullptr, this);
  const bool ok = dialog.DoModal() == sort_dialog::kSortDialogDone;
  // The activation comes back here, not to the frame behind.
  TakeActivationBack(m_hWnd);
  FocusItem(m_hWnd, kSortBox);
  // The old order is replaced only after a finished dialog. If that leaves no rows, the order is
  // empty and the callers clear the sort box.
  if (ok) {
    m_sortOrder.clear();
    for (const sort_dialog::SortRow& row : sort_dialog::ReadSortRows(slot, order)) m_sortOrder.push_back(row.spec);
  }
  // The working copies are cleared before every run: ones left only take room.
  int16_t failure = IgnoreMissing(core::StoreDelete(slot, work));
  // Unlike the clearing at the start, the second delete runs even when the first failed. A failure
  // here is shown but does not change the outcome, as the order has already been read back.
  failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(slot, order)));
  core::ShowStoreFailure(failure, slot);
  return ok;
}

BOOL CEditRelationshipDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  // Shared by both field lists: takes the key of the selected row into the given match key and
  // updates the OK button.
  auto take = [&](const std::vector<field_lists::ListedField>& fields, uint8_t* key) {
    const int row = int(::SendDlgItemMessageA(m_hWnd, item, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected; the key then stays as it was.
    if (row >= 0 && row < int(fields.size())) CopyKey(key, fields[size_t(row)].key);
    UpdateEnabling();
  };
  // Each handled item returns TRUE for its other notifications too, so those do not reach the base
  // class. Everything else, OK and Cancel included, goes on to it.
  switch (item) {
    case kOwnFieldList:
      if (code == LBN_SELCHANGE) take(m_ownFields, m_matchHere);
      return TRUE;
    case kRelatedFieldList:
      if (code == LBN_SELCHANGE) take(m_relatedFields, m_matchRelated);
      return TRUE;
    case kChooseFileButton:
      if (code == BN_CLICKED) ChooseFile();
      return TRUE;
    case kSortBox:
      // The test below reads the state after the click, so the control has to be a check box that
      // toggles itself. Cancelling the order dialog on this path drops an existing order.
      if (code == BN_CLICKED) {
        // Turned on, it asks for the order; turned off or cancelled, there is none.
        if (::IsDlgButtonChecked(m_hWnd, kSortBox) != BST_CHECKED || !RunSortOrder()) m_sortOrder.clear();
        ::CheckDlgButton(m_hWnd, kSortBox, !m_sortOrder.empty() ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    case kSortButton:
      // Cancelling from the button keeps the existing order and the box as they are, unlike
      // cancelling from the check box.
      if (code == BN_CLICKED && RunSortOrder())
        ::CheckDlgButton(m_hWnd, kSortBox, !m_sortOrder.empty() ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// Runs the checks in order and stops at the first that fails. Name problems and a blocked match
// change refuse outright; the field warnings at the end let the user go on by answering IDOK.
bool CEditRelationshipDlg::ChecksPass() {
  auto alert = [this](int16_t code, const std::string& parameter) {
    // Without an alert hook the answer is IDOK, so the warnings pass silently, while the refusals
    // still return false.
    return m_host.alert ? m_host.alert(code, parameter) : IDOK;
  };
  const std::string name = *m_name;
  // The catalog's Add and Store refuse a colon as well; catching it here keeps the dialog open for
  // another name.
  if (name.empty() || name.size() > size_t(catalog_list::kCatalogNameLimit) || name.find(':') != std::string::npos) {
    alert(kBadNameAlert, name);
    return false;
  }
  // An existing relationship is exempt from clashing with itself; a new one is compared with all
  // the names.
  if (m_catalog->NameTaken(name, m_key[0] != 0 ? m_key : nullptr)) {
    alert(kNameTakenAlert, name);
    return false;
  }
  // A stored relationship whose lookups the new match field would follow.
  if (m_key[0] != 0 && !SameKey(m_matchHere, m_parts->record.matchHere) &&
      core::RelationMatchChangeBlocked(m_document, m_key, m_parts->record.matchHere, m_matchHere)) {
    alert(kMatchChangeBlockedAlert, FieldDisplayName(m_document, m_matchHere));
    return false;
  }
  for (const field_lists::ListedField& field : m_ownFields)
    if (SameKey(field.key, m_matchHere) && field.type == core::kContainerType && alert(kContainerMatchAlert, field.name) != IDOK)
      return false;
  // The related side warns about more kinds of field than this side: global, summary and unstored
  // calculation fields as well as containers. If a file is related to itself through one container
  // field, both loops ask about it.
  for (const field_lists::ListedField& field : m_relatedFields)
    if (SameKey(field.key, m_matchRelated) &&
        (field.kind == core::kGlobalField || field.kind == core::kSummaryField ||
         field.kind == core::kUnstoredCalculation || field.type == core::kContainerType) &&
        alert(kUnindexedMatchAlert, "::" + field.name) != IDOK)
      return false;
  return true;
}

void CEditRelationshipDlg::OnOK() {
  *m_name = catalog_list::TrimTrailingBlanks(ItemText(m_hWnd, kNameEdit));
  // Returning without EndDialog keeps the dialog open.
  if (m_related == nullptr || m_matchHere[0] == 0 || m_matchRelated[0] == 0) return;
  // Every refusal puts the focus on the name, also one that was about a match field.
  if (!ChecksPass()) {
    FocusItem(m_hWnd, kNameEdit);
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
    return;
  }
  core::RelationRecord& record = m_parts->record;
  // Another related file: the old reference's use goes back, the new file
  // gets one (none for the file itself).
  if (m_related != m_openingRelated) {
    // The reference stays empty for the document itself, which is how a relationship to its own
    // file is stored.
    uint8_t reference[6] = {};
    if (m_related != m_document && !core::StoreFileReference(m_document, m_relatedName, reference)) {
      if (m_host.alert) m_host.alert(kBadNameAlert, m_relatedName);
      return;
    }
    // The old use is given back only after the new reference has been stored, so a failure above
    // leaves the record's reference and its use as they were. Going to another file and back to
    // the first one skips this block.
    catalog_list::ChangeFileReferenceUse(m_document, record.fileReference, false);
    CopyKey(record.fileReference, reference);
  }
  // Only these three bits are rebuilt from the dialog; the other bits of the stored options pass
  // through unchanged.
  uint16_t options = record.options & uint16_t(~(core::kRelationDeleteRelated | core::kRelationAllowCreation |
                                                  core::kRelationSorted));
  if (::IsDlgButtonChecked(m_hWnd, kDeleteRelatedBox) == BST_CHECKED) options |= core::kRelationDeleteRelated;
  if (::IsDlgButtonChecked(m_hWnd, kAllowCreationBox) == BST_CHECKED) options |= core::kRelationAllowCreation;
  if (!m_sortOrder.empty()) options |= core::kRelationSorted;
  record.options = options;
  CopyKey(record.matchHere, m_matchHere);
  CopyKey(record.matchRelated, m_matchRelated);
  m_parts->sortOrder = m_sortOrder;
  EndDialog(IDOK);
}

// ---- Define Relationships (8000) ----

CDefineRelationshipsDlg::CDefineRelationshipsDlg(core::DocRecord* document, const std::string& fileName,
                                                 const RelationshipHost& host)
    : CCatalogListDlg(8000, document, &m_catalog, fileName, kViewTexts, kCountList, kCountItem),
      m_fileName(fileName),
      m_host(host),
      m_catalog(document, fileName, ListText(kWindowTexts, kUnknownItem)) {}

std::string CDefineRelationshipsDlg::RowText(int row) {
  std::string name = m_catalog.ColumnText(row, 0);
  if (name.empty()) name = ListText(kWindowTexts, kUnreadableNameItem);
  // Tabs separate the three columns, as in "Self", "Id = ::Name" and "People.TQ5".
  return name + "\t" + m_catalog.ColumnText(row, 1) + "\t" + m_catalog.ColumnText(row, 2);
}

bool CDefineRelationshipsDlg::ConfirmDelete() {
  // Without an alert hook the deletion counts as confirmed.
  return !m_host.alert || m_host.alert(kDeleteConfirmAlert, ListText(kCalcTexts, kDeleteWhatItem)) == IDOK;
}

void CDefineRelationshipsDlg::LoadRefused(int16_t alert) {
  if (m_host.alert) m_host.alert(alert, std::string());
}

void CDefineRelationshipsDlg::NewObject() {
  const std::string path = m_host.chooseFile ? m_host.chooseFile(m_fileName) : std::string();
  core::DocRecord* related = path.empty() || !m_host.openFile ? nullptr : m_host.openFile(path);
  TakeActivationBack(m_hWnd);
  if (related == nullptr) return;
  RelationshipParts parts;
  const std::string relatedName = related == m_document ? m_fileName : FileNameOfPath(path);
  // A relationship to another file holds a use of its stored reference.
  if (related != m_document && !core::StoreFileReference(m_document, path, parts.record.fileReference)) return;
  std::string name = RelationshipNameOfFile(relatedName);
  // A suffix such as " 2" takes two characters, so a name within one character of the limit is
  // left as it is; if it is taken, the edit dialog's check reports it.
  if (name.size() < size_t(catalog_list::kCatalogNameLimit) - 1) name = m_catalog.UniqueName(name);
  CEditRelationshipDlg edit(m_document, m_fileName, nullptr, related, relatedName, &name, &parts, &m_catalog, m_host,
                            this);
  const bool ok = edit.DoModal() == IDOK;
  const int row = ok ? m_catalog.Add(name, parts) : -1;
  // parts names the reference held at this moment. If the user chose another file, OnOK has
  // already given back the first one's use, so a single use is left to return.
  if (row < 0) {
    // Cancelled (or not stored): the reference made for it goes again.
    catalog_list::ChangeFileReferenceUse(m_document, parts.record.fileReference, false);
    // Cancelling is silent; only a relationship that was accepted but not stored raises the alert.
    if (ok && m_host.alert) m_host.alert(kNameTakenAlert, name);
    FocusItem(m_hWnd, CurrentRow() >= 0 ? catalog_list::kEditButton : catalog_list::kNewButton);
    return;
  }
  Fill(ShowAdded(row));
  FocusItem(m_hWnd, catalog_list::kEditButton);
}

void CDefineRelationshipsDlg::EditObject(int row) {
  RelationshipParts parts;
  uint8_t key[6];
  // The key is copied because sorting can move the row; at the end it is what finds the
  // relationship again.
  std::memcpy(key, m_catalog.KeyAt(row), sizeof key);
  ReadRelationship(m_document, key, &parts);  // an unreadable one is edited as a new record
  core::DocRecord* related = m_document;
  std::string relatedName = m_fileName;
  if (parts.record.fileReference[0] != 0) {
    // Null until the file has been resolved and opened. If either fails, the edit dialog shows the
    // related file as unknown and OK stays disabled until a file is chosen.
    related = nullptr;
    if (core::ResolveFileReference(m_document, parts.record.fileReference, &relatedName))
      related = OpenReference(m_host, parts.record.fileReference, relatedName);
  }
  const std::string oldName = m_catalog.NameAt(row);
  std::string name = oldName;
  CEditRelationshipDlg edit(m_document, m_fileName, key, related, relatedName, &name, &parts, &m_catalog, m_host, this);
  if (edit.DoModal() != IDOK) return;
  if (!m_catalog.Store(row, name, parts)) {
    if (m_host.alert) m_host.alert(kNameTakenAlert, name);
    return;
  }
  m_modified = true;
  // An edit can change the name, match or file text that these views sort by, so the view is
  // applied again in its direction. Creation order and the user's own order do not depend on the
  // texts.
  if (m_catalog.view() != kCreationOrder && m_catalog.view() != kCustomOrder)
    m_catalog.SetView(m_catalog.view(), m_catalog.ascending());
  Fill(m_catalog.FindRow(key));
}

bool RunDefineRelationships(core::DocRecord* document, const std::string& fileName, const RelationshipHost& host) {
  // The related files are opened first, so that the rows can name their fields.
  int index = -1;
  core::RelationRecord record;
  // The index starts at -1, before the first entry, and NextRelation moves it along. Relationships
  // of the document to itself need no opening, and a file that cannot be opened does not stop the
  // loop: its rows show the unknown text.
  while (core::NextRelation(document, &index, nullptr, nullptr, &record)) {
    std::string name;
    if (record.fileReference[0] != 0 && core::ResolveFileReference(document, record.fileReference, &name))
      OpenReference(host, record.fileReference, name);
  }
  CDefineRelationshipsDlg dialog(document, fileName, host);
  dialog.DoModal();
  // The whole-run refresh passes true and happens only after a change; the single stores and
  // deletes during the run have already refreshed with false.
  if (dialog.IsModified()) core::RefreshRelations(document, true);
  return dialog.IsModified();
}

}  // namespace tabulo::relationships_dialog
