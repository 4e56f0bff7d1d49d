// The storage options of a calculation, the global field options and the
// summary field options.
#include "field_kind_dlgs.h"

#include <algorithm>
#include <cstring>

#include "field_definer.h"
#include "field_editor_host.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "rules/field_def_changes.h"
#include "sorting/summary_values.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// Three modal dialogs that edit field options in a record the caller owns and passes by reference.
// Each fills its controls from the record in OnInitDialog, adjusts what is enabled or shown as
// commands arrive, and reads the controls back into the record in OnOK. In between, the controls
// themselves hold most of the state, so the helper methods query the windows rather than members.
// The global and summary dialogs also ask the core whether the change is allowed, and stay open
// when it is not.
constexpr int16_t kTypeNames = 1002, kSummaryTexts = 8110;

}  // namespace

// Storage options (8101).
enum : int { kIndexOnRadio = 100, kIndexOffRadio = 101, kAutoIndexCheck = 102, kUnstoredCheck = 103,
             kLanguagePopup = 105, kLanguageLabel = 106 };
constexpr int16_t kCannotStoreAlert = 3118;
// The second bit is the reverse of its check box: a ticked box leaves it clear. Indexing off with
// the box ticked is 0x00, and off with the box clear is 0x02.
constexpr uint8_t kIndexOn = 0x01, kNoAutoIndex = 0x02;

CCalcStorageDlg::CCalcStorageDlg(CalcFormulaRecord& record, bool mustStayUnstored, bool languageAlwaysOffered)
    : CQVDialog(8101, nullptr, nullptr, 1), m_record(record), m_mustStayUnstored(mustStayUnstored),
      m_languageAlways(languageAlwaysOffered) {}

BOOL CCalcStorageDlg::OnInitDialog() {
  SetOneParamText(*this, 0, m_record.name);
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  const TFieldDefinition& definition = m_record.definition;
  ::CheckRadioButton(dialog, kIndexOnRadio, kIndexOffRadio, (definition.indexOptions & kIndexOn) ? kIndexOnRadio : kIndexOffRadio);
  // The one language offered is the field's (a text result) or the document's.
  m_language = definition.dataType == kTextType || m_record.document == nullptr ? definition.indexLanguage
                                                                               : m_record.document->language;
  ::SendDlgItemMessageA(dialog, kLanguagePopup, CB_ADDSTRING, 0,
                        LPARAM(("Language " + std::to_string(m_language)).c_str()));
  ::SendDlgItemMessageA(dialog, kLanguagePopup, CB_SETCURSEL, 0, 0);
  SetItemChecked(dialog, kAutoIndexCheck, !(definition.indexOptions & kNoAutoIndex));
  SetItemChecked(dialog, kUnstoredCheck, definition.storageKind == kUnstoredCalculation);
  UpdateEnabling();
  FieldEditorTrace("calculation storage opened");
  return TRUE;
}

// Derives the enabled state from the current checks, so it has to run after each change to them.
// An unstored result cannot be indexed: the radio is forced to off and the three index controls
// are disabled. The automatic check matters only for a stored result whose index is off. The
// language controls do not depend on storage at all.
void CCalcStorageDlg::UpdateEnabling() {
  HWND dialog = m_hWnd;
  bool language = m_record.definition.dataType == kTextType || m_languageAlways;
  SetItemEnabled(dialog, kLanguagePopup, language);
  SetItemEnabled(dialog, kLanguageLabel, language);
  bool unstored = IsItemChecked(dialog, kUnstoredCheck);
  if (unstored) ::CheckRadioButton(dialog, kIndexOnRadio, kIndexOffRadio, kIndexOffRadio);
  SetItemEnabled(dialog, kIndexOnRadio, !unstored);
  SetItemEnabled(dialog, kIndexOffRadio, !unstored);
  SetItemEnabled(dialog, kAutoIndexCheck, !unstored && IsItemChecked(dialog, kIndexOffRadio));
}

BOOL CCalcStorageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam);
  // The box has already changed when its command arrives, so a clear box here means the user has
  // just asked for storage. The alert explains the refusal and the tick is put back.
  if (item == kUnstoredCheck && m_mustStayUnstored && !IsItemChecked(m_hWnd, kUnstoredCheck)) {
    FieldEditorAlert(m_hWnd, m_record.name, kCannotStoreAlert);
    SetItemChecked(m_hWnd, kUnstoredCheck, true);
  }
  // The ids 100 to 103 are consecutive, so the range covers both radios and both checks. A refused
  // click on the unstored box also comes through here, after its tick is restored.
  if (item >= kIndexOnRadio && item <= kUnstoredCheck) {
    UpdateEnabling();
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CCalcStorageDlg::OnOK() {
  HWND dialog = m_hWnd;
  TFieldDefinition& definition = m_record.definition;
  definition.storageKind = IsItemChecked(dialog, kUnstoredCheck) ? kUnstoredCalculation : kStoredCalculation;
  // Built from zero, so the stored options hold just these two bits. Disabled controls are still
  // read, which works because UpdateEnabling has already moved the radio to off for an unstored
  // result.
  uint8_t flags = 0;
  if (IsItemChecked(dialog, kIndexOnRadio)) flags |= kIndexOn;
  if (!IsItemChecked(dialog, kAutoIndexCheck)) flags |= kNoAutoIndex;
  definition.indexOptions = flags;
  definition.indexLanguage = m_language;
  FieldEditorTrace("calculation storage kind " + std::to_string(definition.storageKind) + " index " +
                   std::to_string(flags));
  EndDialog(IDOK);
}

// False means the record is as it was, since only OnOK writes to it.
bool RunCalcStorage(CalcFormulaRecord& record, bool mustStayUnstored, bool languageAlwaysOffered) {
  CCalcStorageDlg dialog(record, mustStayUnstored, languageAlwaysOffered);
  return dialog.DoModal() == IDOK;
}

// Global field options (14098).
enum : int { kGlobalTypePopup = 100, kGlobalRepeatingCheck = 101, kGlobalRepetitionsEdit = 102 };

CGlobalFieldOptionsDlg::CGlobalFieldOptionsDlg(FieldOptionsRecord& record, DocRecord* document)
    : CQVDialog(14098, nullptr, nullptr, 1), m_record(record), m_document(document) {}

BOOL CGlobalFieldOptionsDlg::OnInitDialog() {
  SetOneParamText(*this, 0, m_record.name);
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  const TFieldDefinition& definition = m_record.definition;
  // The pop-up offers types 1 to 5, and the clamp keeps the initial choice among them: a type of 0
  // starts on item 1.
  m_types.Fill(this, kGlobalTypePopup, kTypeNames, 5, [](int) { return true; }, std::clamp<int>(definition.dataType, 1, 5));
  // A field that does not repeat is stored with 1 repetition, yet the edit shows at least 2, so
  // ticking the box starts from a valid count.
  bool repeating = (definition.optionFlags & kRepeatingOption) != 0;
  SetItemChecked(dialog, kGlobalRepeatingCheck, repeating);
  ::SetDlgItemInt(dialog, kGlobalRepetitionsEdit, std::max<UINT>(2, definition.repetitions), FALSE);
  SetItemEnabled(dialog, kGlobalRepetitionsEdit, repeating);
  ::SetFocus(::GetDlgItem(dialog, repeating ? kGlobalRepetitionsEdit : kGlobalTypePopup));
  FieldEditorTrace("global options opened");
  // FALSE tells Windows that the focus was set here; TRUE would move it to the first control.
  return FALSE;
}

BOOL CGlobalFieldOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kGlobalRepeatingCheck) {
    SetItemEnabled(m_hWnd, kGlobalRepetitionsEdit, IsItemChecked(m_hWnd, kGlobalRepeatingCheck));
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CGlobalFieldOptionsDlg::OnOK() {
  HWND dialog = m_hWnd;
  TFieldDefinition& definition = m_record.definition;
  const int item = m_types.Chosen();
  // A choice outside 1 to 5 is stored as type 0.
  definition.dataType = uint8_t(item >= 1 && item <= 5 ? item : 0);
  if (IsItemChecked(dialog, kGlobalRepeatingCheck)) {
    definition.optionFlags |= kRepeatingOption;
    // GetDlgItemInt gives 0 for empty or unreadable text, so that becomes 2, as does a typed 1;
    // 5000 becomes 1000.
    definition.repetitions =
        uint16_t(std::clamp<UINT>(::GetDlgItemInt(dialog, kGlobalRepetitionsEdit, nullptr, FALSE), 2, 1000));
  } else {
    definition.optionFlags &= uint16_t(~kRepeatingOption);
    definition.repetitions = 1;
  }
  std::string dependent;
  int16_t code = CheckGlobalTypeChange(m_document, m_record.key.data(), definition.storageKind == kGlobalField,
                                       definition.dataType, &dependent);
  if (code != 0) {
    // Only these two codes are questions the user can agree to. Any other code is a plain refusal.
    bool confirmation = code == kConfirmTextConversion || code == kConfirmContainerChange;
    // With Shift held a confirmation is answered yes without showing.
    if (confirmation && ::GetKeyState(VK_SHIFT) < 0) code = 0;
    else code = FieldEditorAlert(dialog, m_record.name, code, dependent);
    // A question passes once its code is 0, through Shift or the alert. A refusal keeps the dialog
    // open even if the alert cleared its code.
    if (!confirmation || code != 0) {
      FieldEditorTrace("global options refused " + std::to_string(code));
      return;
    }
  }
  FieldEditorTrace("global options type " + std::to_string(definition.dataType) + " repetitions " +
                   std::to_string(definition.repetitions));
  EndDialog(IDOK);
}

// Summary options (8110, and 8111 with the new field's name).
enum : int { kFirstKindRadio = 100, kLastKindRadio = 106, kOptionCheck = 107, kSummarisedList = 108,
             kSecondList = 109, kSecondLabel = 110, kSecondRelation = 111, kNewNameEdit = 113 };
constexpr int16_t kSummaryOfItself = 3111, kNotSummarisable = 3117, kBadSecondField = 3119, kBadSubtotalField = 3058;
constexpr int kMaxNameLength = 60;

CSummaryOptionsDlg::CSummaryOptionsDlg(DocRecord* document, SummaryOptionsRecord& record)
    : CQVDialog(8110, nullptr, nullptr, 1), m_document(document), m_record(record) {}

// The form for a new field: a non-null name selects the template with the name edit, and receives
// the accepted name in OnOK. Elsewhere the class tells the two uses apart by testing m_name for
// null.
CSummaryOptionsDlg::CSummaryOptionsDlg(DocRecord* document, SummaryOptionsRecord& record, std::string* name)
    : CQVDialog(8111, nullptr, nullptr, 1), m_document(document), m_record(record), m_name(name) {}

// The radios 100 to 106 stand for kinds 1 to 7 in order, so radio 103 gives kind 4. With none
// checked the answer is 1, which keeps the result a valid index for the table in Layout.
int CSummaryOptionsDlg::Kind() const {
  for (int item = kFirstKindRadio; item <= kLastKindRadio; ++item)
    if (IsItemChecked(m_hWnd, item)) return item - kFirstKindRadio + 1;
  return 1;
}

BOOL CSummaryOptionsDlg::OnInitDialog() {
  if (m_name != nullptr) SetOneParamText(*this, 0, *m_name);
  else SetOneParamText(*this, 1, m_record.name);
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  CFieldListDataSpec fields(m_document);
  int selected = -1;
  // m_keys runs parallel to the list box, and later code uses a list row as an index into it. The
  // list must therefore keep the order of insertion and not sort.
  for (int row = 0; row < fields.RowCount(); ++row) {
    FieldKey key = fields.RowKey(row);
    m_keys.push_back(key);
    std::string text = FieldNameOf(m_document, key.data());
    ::SendDlgItemMessageA(dialog, kSummarisedList, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    // The summarised field's key starts at byte 2 of the record with its length. Comparing the
    // length byte too keeps a key from matching a longer one that begins the same way. The test
    // for an empty key stops two empty keys from counting as a match.
    if (std::memcmp(key.data(), m_record.bytes.data() + 2, size_t(key[0]) + 1) == 0 && key[0] > 0) selected = row;
  }
  // The second key: a field of this file or, with a relationship part, of a related one.
  uint8_t secondField[256] = {}, relation[256] = {};
  uint16_t repetition = 1;
  // Byte 18 is the length of the second key, and 0 means there is none. A key that cannot be
  // split, or with a part longer than 5 bytes, is treated the same way, which also limits the copy
  // into m_secondRelation to 6 bytes.
  if (m_record.bytes[18] == 0 || !SplitFieldValueKey(m_record.bytes.data() + 18, relation, secondField, &repetition) ||
      relation[0] > 5 || secondField[0] > 5) {
    relation[0] = secondField[0] = 0;
  }
  std::memcpy(m_secondRelation, relation, size_t(relation[0]) + 1);
  m_secondPopup.Fill(dialog, kSecondRelation, m_document, m_secondRelation, true);
  LoadSecondFields(secondField);
  // A blank record has kind 0, which opens on the first kind.
  int kind = std::clamp<int>(m_record.bytes[0], 1, 7);
  ::CheckRadioButton(dialog, kFirstKindRadio, kLastKindRadio, kFirstKindRadio + kind - 1);
  SetItemChecked(dialog, kOptionCheck, m_record.bytes[1] != 0);
  ::SendDlgItemMessageA(dialog, kSummarisedList, LB_SETCURSEL, WPARAM(selected), 0);
  // Layout reads the kind, the option box and the list selection back from the controls, so it
  // comes after all three are set.
  Layout();
  if (m_name != nullptr) {
    ::SendDlgItemMessageA(dialog, kNewNameEdit, EM_LIMITTEXT, kMaxNameLength, 0);
    ::SetDlgItemTextA(dialog, kNewNameEdit, m_name->c_str());
    ::SendDlgItemMessageA(dialog, kNewNameEdit, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(dialog, kNewNameEdit));
  }
  FieldEditorTrace(m_name != nullptr ? "summary field opened" : "summary options opened");
  return m_name == nullptr;
}

// Refills the second list and m_secondKeys together so that rows and keys stay in step. An empty
// relationship means this file. If a relationship cannot be resolved both stay empty, and OnOK
// then finds no second field. A null selectedField leaves nothing selected.
void CSummaryOptionsDlg::LoadSecondFields(const uint8_t* selectedField) {
  HWND dialog = m_hWnd;
  ::SendDlgItemMessageA(dialog, kSecondList, LB_RESETCONTENT, 0, 0);
  m_secondKeys.clear();
  DocRecord* document = m_document;
  if (m_secondRelation[0] > 0 && (!ResolveRelation(m_document, m_secondRelation, true, &document) || document == nullptr))
    return;
  CFieldListDataSpec fields(document);
  for (int row = 0; row < fields.RowCount(); ++row) {
    FieldKey key = fields.RowKey(row);
    m_secondKeys.push_back(key);
    ::SendDlgItemMessageA(dialog, kSecondList, LB_ADDSTRING, 0, LPARAM(FieldNameOf(document, key.data()).c_str()));
    if (selectedField != nullptr && selectedField[0] > 0 && std::memcmp(key.data(), selectedField, size_t(key[0]) + 1) == 0)
      ::SendDlgItemMessageA(dialog, kSecondList, LB_SETCURSEL, WPARAM(row), 0);
  }
}

// Brings the controls in line with the kind and the option box. It can change the relationship and
// the summarised field, so code that calls it must read those again afterwards.
void CSummaryOptionsDlg::Layout() {
  HWND dialog = m_hWnd;
  int kind = Kind();
  // The text number of the option for each kind, where 0 means the kind has none. Kinds 4 and 5
  // hide the box, and kind 6 shows text 8.
  static const int kOptionTexts[7] = {1, 2, 3, 0, 0, 8, 4};
  bool option = kOptionTexts[kind - 1] != 0;
  SetItemShown(dialog, kOptionCheck, option);
  if (option) ::SetDlgItemTextA(dialog, kOptionCheck, ListText(kSummaryTexts, kOptionTexts[kind - 1]).c_str());
  // A hidden check box keeps its tick, so one ticked under kind 1 is still ticked under kind 4.
  // Testing option first keeps that leftover from counting.
  bool second = option && IsItemChecked(dialog, kOptionCheck) && (kind == kSummaryAverage || kind == kSummaryFraction);
  SetItemShown(dialog, kSecondLabel, second);
  SetItemShown(dialog, kSecondList, second);
  SetItemShown(dialog, kSecondRelation, second);
  if (second) ::SetDlgItemTextA(dialog, kSecondLabel, ListText(kSummaryTexts, kind == kSummaryAverage ? 5 : 6).c_str());
  // A weighted average weighs by a field of its own table: a relationship
  // chosen for a subtotal goes back to this file.
  if (second && kind == kSummaryAverage && m_secondRelation[0] > 0) {
    std::memset(m_secondRelation, 0, sizeof m_secondRelation);
    m_secondPopup.Fill(dialog, kSecondRelation, m_document, m_secondRelation, true);
    LoadSecondFields(nullptr);
  }
  // A field the kind cannot summarise loses the selection.
  int row = int(::SendDlgItemMessageA(dialog, kSummarisedList, LB_GETCURSEL, 0, 0));
  FieldDocument fields = FieldDocumentOf(m_document);
  if (row >= 0 && size_t(row) < m_keys.size()) {
    uint8_t fieldKind = 0, type = 0;
    GetFieldTypeAndKind(&fields, m_keys[size_t(row)].data(), &fieldKind, &type);
    if (!SummarisableBy(kind, fieldKind, type)) ::SendDlgItemMessageA(dialog, kSummarisedList, LB_SETCURSEL, WPARAM(-1), 0);
  }
  // With no selection left, the first field that suits the kind is taken. The summary's own key is
  // passed over, because OnOK refuses a summary of itself.
  if (::SendDlgItemMessageA(dialog, kSummarisedList, LB_GETCURSEL, 0, 0) < 0) {
    for (size_t each = 0; each < m_keys.size(); ++each) {
      uint8_t fieldKind = 0, type = 0;
      GetFieldTypeAndKind(&fields, m_keys[each].data(), &fieldKind, &type);
      if (SummarisableBy(kind, fieldKind, type) && m_keys[each] != m_record.key) {
        ::SendDlgItemMessageA(dialog, kSummarisedList, LB_SETCURSEL, WPARAM(each), 0);
        break;
      }
    }
  }
  // This can still be false when the file has no suitable field. OK is then disabled, so Cancel is
  // passed as the default in its place.
  bool chosen = ::SendDlgItemMessageA(dialog, kSummarisedList, LB_GETCURSEL, 0, 0) >= 0;
  SetItemEnabled(dialog, IDOK, chosen);
  SetDialogDefaultAndCancel(this, chosen ? IDOK : IDCANCEL, 0);
}

BOOL CSummaryOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam);
  // Ids 100 to 107 are the seven kinds and the option box; a change to any of them can alter which
  // fields fit.
  if ((item >= kFirstKindRadio && item <= kOptionCheck) ||
      (item == kSummarisedList && HIWORD(wParam) == LBN_SELCHANGE)) {
    Layout();
    return TRUE;
  }
  if (item == kSecondRelation && HIWORD(wParam) == CBN_SELCHANGE) {
    // The old selection belonged to another table, so the new list starts without one. Layout runs
    // next and, for a weighted average, puts a related choice back to this file.
    if (m_secondPopup.TakeChoice(m_secondRelation)) LoadSecondFields(nullptr);
    Layout();
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// Works in stages: the name, the chosen fields, the checks, and only then the option bytes. Each
// refusal returns before EndDialog, so the user can correct the choice and press OK again.
void CSummaryOptionsDlg::OnOK() {
  HWND dialog = m_hWnd;
  if (m_name != nullptr) {
    // The new field's name: not another field's (case and blank runs
    // aside) and within the rules of field names.
    std::string name = ItemText(dialog, kNewNameEdit);
    // On a refusal the whole name is selected again, so that typing replaces it.
    int16_t code = CheckNewFieldName(m_document, name, nullptr);
    if (code != 0) {
      FieldEditorAlert(dialog, name, code);
      ::SendDlgItemMessageA(dialog, kNewNameEdit, EM_SETSEL, 0, -1);
      ::SetFocus(::GetDlgItem(dialog, kNewNameEdit));
      return;
    }
    m_record.name = name;
  }
  int kind = Kind();
  int row = int(::SendDlgItemMessageA(dialog, kSummarisedList, LB_GETCURSEL, 0, 0));
  // The visibility test leaves out a tick that remains on a box hidden for the current kind.
  bool option = IsItemChecked(dialog, kOptionCheck) && ::IsWindowVisible(::GetDlgItem(dialog, kOptionCheck));
  FieldDocument fields = FieldDocumentOf(m_document);
  int16_t code = 0;
  uint8_t fieldKind = 0, type = 0;
  // Stays empty when no row is selected, and the empty key is refused below as not summarisable.
  FieldKey chosen{};
  if (row >= 0 && size_t(row) < m_keys.size()) {
    chosen = m_keys[size_t(row)];
    GetFieldTypeAndKind(&fields, chosen.data(), &fieldKind, &type);
  }
  uint8_t secondKey[256] = {};
  bool wantsSecond = option && (kind == kSummaryAverage || kind == kSummaryFraction);
  int secondRow = int(::SendDlgItemMessageA(dialog, kSecondList, LB_GETCURSEL, 0, 0));
  if (wantsSecond && secondRow >= 0 && size_t(secondRow) < m_secondKeys.size()) {
    const uint8_t* relation = m_secondRelation[0] > 0 ? m_secondRelation : nullptr;
    // A key of 15 bytes takes 16 with its length byte, so it fills at most bytes 18 to 33 of the
    // record. A key that cannot be built or is longer turns the option off.
    if (!MakeFieldValueKey(relation, m_secondKeys[size_t(secondRow)].data(), 1, secondKey) || secondKey[0] > 15)
      option = wantsSecond = false;
  } else if (wantsSecond) {
    option = wantsSecond = false;  // no second field turns the option off
  }
  if (chosen[0] == 0 || !SummarisableBy(kind, fieldKind, type)) {
    code = kNotSummarisable;
  } else if (m_record.key[0] > 0 && chosen == m_record.key) {
    code = kSummaryOfItself;
  } else if (wantsSecond) {
    DocRecord* secondDocument = m_document;
    // The second key was listed from the related file, so its kind and type have to be looked up
    // there rather than in this file.
    if (m_secondRelation[0] > 0) ResolveRelation(m_document, m_secondRelation, true, &secondDocument);
    FieldDocument secondFields = FieldDocumentOf(secondDocument != nullptr ? secondDocument : m_document);
    uint8_t secondKind = 0, secondType = 0;
    GetFieldTypeAndKind(&secondFields, m_secondKeys[size_t(secondRow)].data(), &secondKind, &secondType);
    if (!SecondFieldFits(kind, secondKind, secondType)) code = kind == kSummaryAverage ? kBadSecondField : kBadSubtotalField;
  }
  // This catches indirect loops and runs only when the direct checks have passed. It is skipped
  // for a new field, which has no key that others could refer to.
  if (code == 0 && m_record.key[0] > 0 &&
      SummaryDependsOnItself(m_document, m_record.key.data(), chosen.data(), wantsSecond ? secondKey : nullptr))
    code = kSummaryOfItself;  // through the fields it reads or their relationships
  if (code != 0) {
    FieldEditorAlert(dialog, m_record.name, code);
    return;
  }
  // Cleared first so that nothing of a longer earlier key remains. Byte 0 is the kind, byte 1 the
  // option, byte 2 starts the summarised key and byte 18 the second one. Kind 4 with a key of 3
  // bytes gives 4, 0 and then the key in bytes 2 to 5.
  m_record.bytes.fill(0);
  m_record.bytes[0] = uint8_t(kind);
  m_record.bytes[1] = option ? 1 : 0;
  std::memcpy(m_record.bytes.data() + 2, chosen.data(), size_t(chosen[0]) + 1);
  if (wantsSecond) std::memcpy(m_record.bytes.data() + 18, secondKey, size_t(secondKey[0]) + 1);
  if (m_document != nullptr) {
    if (int16_t error = MarkFieldStatusChanged(m_document)) {
      FieldEditorAlert(dialog, m_record.name, error);
      return;
    }
  }
  // The caller's name changes only here, so after a refusal or Cancel it still holds the name it
  // came with.
  if (m_name != nullptr) *m_name = m_record.name;
  FieldEditorTrace("summary options kind " + std::to_string(kind) + " of " + FieldNameOf(m_document, chosen.data()) +
                   (wantsSecond && m_secondRelation[0] > 0 ? " by a related field" : ""));
  EndDialog(IDOK);
}

}  // namespace tabulo::fields_dialog
