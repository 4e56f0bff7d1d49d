// The Specify Calculation dialog over the calculation record.
#include "specify_calc_dlg.h"

#include <algorithm>

#include "calc_formula_document.h"
#include "calc_formula_scans.h"
#include "calc_record_source.h"
#include "rules/related_formula_document.h"
#include "field_definer.h"
#include "field_editor_host.h"
#include "field_kind_dlgs.h"
#include "function_views.h"
#include "relations/relationships.h"
#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

// OnCommand treats every number from kFirstInsertButton to kLastInsertButton that has no case of
// its own as a button that inserts its caption, so no other control may take a number in 111 to
// 118.
enum : int {
  kFieldsList = 100, kOperatorsList = 101, kFunctionsList = 102, kFormulaEdit = 103, kRepeatingBox = 104,
  kRepetitionsEdit = 105, kRepetitionsText = 106, kResultLabel = 107, kResultPopup = 108, kResultText1 = 109,
  kResultText2 = 110, kFirstInsertButton = 111, kParenthesesButton = 117, kLastInsertButton = 118,
  kRelationPopup = 119, kFieldTitle = 121, kTestText = 122, kViewLabel = 123, kViewPopup = 124,
  kStorageButton = 126, kEmptyFieldsBox = 127, kModifiedOnlyBox = 129, kValidationTitle = 130,
};
// String lists are counted from 1 while list box and combo rows are counted from 0, hence the +1
// wherever a row is turned into an item.
constexpr int16_t kTypeNames = 1002, kOperatorNames = 1006, kFunctionNames = 1007;
// Both flags are the reverse of their check boxes: a checked box clears the flag, an unchecked one
// sets it.
constexpr uint16_t kEvaluateAlways = 0x0020, kSkipValidationCalc = 0x0200;

// "A&B" becomes "A&&B", which a control that reads & as a mnemonic mark draws as A&B.
std::string Doubled(const std::string& text, char c) {
  std::string doubled;
  for (char each : text) {
    doubled += each;
    if (each == c) doubled += c;
  }
  return doubled;
}

// A button caption may mark its mnemonic with &, which must not reach the formula: "&=" gives "=".
std::string WithoutAmpersands(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '&') plain += c;
  return plain;
}

}  // namespace

// The record is held by reference and edited in place, so it must outlive the dialog.
CSpecifyCalcDlg::CSpecifyCalcDlg(int mode, CalcFormulaRecord& record)
    : CQVDialog(5003, nullptr, nullptr, 1), m_mode(mode), m_record(record) {}

// Fills the lists first, then shows and sets the controls the mode uses, and puts in the formula
// last. The formula has to be in the edit before UpdateOK, which goes by the length of its text.
BOOL CSpecifyCalcDlg::OnInitDialog() {
  SetOneParamText(*this, 1, Doubled(m_record.name, '&'));
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  ::HCURSOR busy = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));

  // Relationships: the first item is this file.
  m_relationPopup.Fill(dialog, kRelationPopup, m_record.document, nullptr, true);
  LoadFields();
  for (int item = 1; item <= XCountIndString(kOperatorNames); ++item)
    ::SendDlgItemMessageA(dialog, kOperatorsList, LB_ADDSTRING, 0, LPARAM(ListText(kOperatorNames, item).c_str()));
  // The views are added in number order because ShowFunctions takes the combo's index as the view
  // number. The first view has to be selected before that call.
  for (int view = 0; view < kFunctionViewCount; ++view)
    ::SendDlgItemMessageA(dialog, kViewPopup, CB_ADDSTRING, 0, LPARAM(FunctionViewName(view).c_str()));
  ::SendDlgItemMessageA(dialog, kViewPopup, CB_SETCURSEL, 0, 0);
  ShowFunctions();

  // The mode's controls.
  bool fieldMode = m_mode == kCalcFieldMode;
  // The result type, repetitions and storage can be set for a calculation field alone; the other
  // modes show their result type as fixed text.
  for (int item : {kResultLabel, kResultPopup, kRepeatingBox, kRepetitionsEdit, kRepetitionsText, kStorageButton})
    SetItemShown(dialog, item, fieldMode);
  SetItemShown(dialog, kResultText1, !fieldMode);
  SetItemShown(dialog, kResultText2, !fieldMode);
  SetItemShown(dialog, kTestText, m_mode == kStepTestMode || m_mode == kValidationMode);
  SetItemShown(dialog, kEmptyFieldsBox, fieldMode || m_mode == kAutoEnterMode);
  SetItemShown(dialog, kModifiedOnlyBox, m_mode == kValidationMode);
  SetItemShown(dialog, kFieldTitle, !m_record.name.empty() && m_mode != kValidationMode);
  SetItemShown(dialog, kValidationTitle, !m_record.name.empty() && m_mode == kValidationMode);
  const TFieldDefinition& definition = m_record.definition;
  if (fieldMode) {
    // The clamp keeps the current item within the five types: a dataType of 0 chooses item 1.
    m_results.Fill(this, kResultPopup, kTypeNames, 5, [](int) { return true; }, std::clamp<int>(definition.dataType, 1, 5));
    bool repeating = (definition.optionFlags & core::kRepeatingOption) != 0;
    SetItemChecked(dialog, kRepeatingBox, repeating);
    ::SetDlgItemInt(dialog, kRepetitionsEdit, repeating ? std::max<UINT>(2, definition.repetitions) : 2, FALSE);
    SetItemEnabled(dialog, kRepetitionsEdit, repeating);
  } else {
    // Step tests and validations show item 8 whatever the field's type is; auto-enter shows the
    // field's own type, limited to 1 to 5.
    int type = m_mode == kStepTestMode || m_mode == kValidationMode ? 8 : std::clamp<int>(definition.dataType, 1, 5);
    ::SetDlgItemTextA(dialog, kResultText1, "Result:");
    ::SetDlgItemTextA(dialog, kResultText2, (ListText(kTypeNames, type) + ".").c_str());
  }
  if (fieldMode || m_mode == kAutoEnterMode) SetItemChecked(dialog, kEmptyFieldsBox, !(definition.optionFlags & kEvaluateAlways));
  if (m_mode == kValidationMode) SetItemChecked(dialog, kModifiedOnlyBox, !(definition.validationFlags & kSkipValidationCalc));
  // The edit holds the longest formula with its line breaks doubled; the
  // insertions keep the formula within its own limit.
  ::SendDlgItemMessageA(dialog, kFormulaEdit, EM_LIMITTEXT, WPARAM(2 * kMaxFormulaLength), 0);
  ::SetDlgItemTextA(dialog, kFormulaEdit, EditTextOf(m_record.text).c_str());
  UpdateOK();
  ::SetCursor(busy);
  ::SetFocus(::GetDlgItem(dialog, kFormulaEdit));
  FieldEditorTrace("specify calculation opened mode " + std::to_string(m_mode));
  // FALSE tells Windows that the focus has already been set, so it does not move it to the first
  // control.
  return FALSE;
}

// m_fieldKeys runs parallel to the list's rows, and OnCommand finds the double-clicked field by
// row. Both are emptied before anything can fail, so with no document or an unresolved
// relationship the list is empty and no stale key is left.
void CSpecifyCalcDlg::LoadFields() {
  HWND dialog = m_hWnd;
  ::SendDlgItemMessageA(dialog, kFieldsList, LB_RESETCONTENT, 0, 0);
  m_fieldKeys.clear();
  if (m_record.document == nullptr) return;
  core::DocRecord* document = m_record.document;
  // With a relationship chosen, `document` becomes the related document, whose fields are then
  // listed; with an empty key it stays the record's own.
  if (m_relationKey[0] > 0 && !core::ResolveRelation(m_record.document, m_relationKey, true, &document)) return;
  CFieldListDataSpec fields(document);
  for (int row = 0; row < fields.RowCount(); ++row) {
    m_fieldKeys.push_back(fields.RowKey(row));
    ::SendDlgItemMessageA(dialog, kFieldsList, LB_ADDSTRING, 0,
                          LPARAM(FieldNameOf(document, m_fieldKeys.back().data()).c_str()));
  }
}

// Replaces m_functions and the list's rows together. Drawing and inserting both look a row up in
// m_functions by its index, so the two must stay in the same order.
void CSpecifyCalcDlg::ShowFunctions() {
  // Function templates show the document's list separator between arguments.
  char separator = ',';
  // The comma stands when the record has no document.
  if (m_record.document != nullptr) separator = char(core::CalcDocumentFormats(m_record.document)->listSeparator);
  // No selection (-1) counts as view 0.
  int view = std::max(0, int(::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_GETCURSEL, 0, 0)));
  std::vector<PlugInFunctions> plugIns;
  if (FieldEditors().plugInFunctions) plugIns = FieldEditors().plugInFunctions();
  m_functions = FunctionViewRows(view, separator, plugIns);
  m_indented = FunctionViewIndents(view, plugIns);
  ::SendDlgItemMessageA(m_hWnd, kFunctionsList, LB_RESETCONTENT, 0, 0);
  for (const FunctionRow& row : m_functions)
    ::SendDlgItemMessageA(m_hWnd, kFunctionsList, LB_ADDSTRING, 0, LPARAM(row.text.c_str()));
  FieldEditorTrace("specify calculation view " + std::to_string(view) + " rows " + std::to_string(m_functions.size()));
}

// Header rows of the function list are drawn bold and cannot be chosen; in
// the views by type the rows under them are indented.
BOOL CSpecifyCalcDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && wParam == kFunctionsList) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Windows sends -1 when the list is empty and just the focus changes; there is no row to draw.
    if (draw->itemID == UINT(-1)) return TRUE;
    bool selected = (draw->itemState & ODS_SELECTED) != 0;
    ::FillRect(draw->hDC, &draw->rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    bool header = draw->itemID < m_functions.size() && m_functions[draw->itemID].header;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(draw->hwndItem, WM_GETFONT, 0, 0));
    // Made when the first header is drawn, from the list's own font with the weight changed, and
    // kept for later headers until the window is destroyed.
    if (header && m_boldFont == nullptr) {
      LOGFONTA logical{};
      ::GetObjectA(font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical);
      logical.lfWeight = FW_BOLD;
      m_boldFont = ::CreateFontIndirectA(&logical);
    }
    HGDIOBJ old = ::SelectObject(draw->hDC, header && m_boldFont != nullptr ? m_boldFont : font);
    ::SetBkMode(draw->hDC, TRANSPARENT);
    ::SetTextColor(draw->hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = draw->rcItem;
    // A header starts 2 pixels in; in an indented view the functions under it start at 14.
    text.left += 2 + (m_indented && !header ? 12 : 0);
    if (draw->itemID < m_functions.size())
      ::DrawTextA(draw->hDC, m_functions[draw->itemID].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(draw->hDC, old);
    if (result) *result = TRUE;
    return TRUE;
  }
  // The pointer is cleared along with the font, and the message still goes on to the base class.
  if (message == WM_DESTROY && m_boldFont != nullptr) {
    ::DeleteObject(m_boldFont);
    m_boldFont = nullptr;
  }
  return CQVDialog::OnWndMsg(message, wParam, lParam, result);
}

// The formula in its own form, with the edit's two-character line breaks turned back. Every
// position the compiler reports refers to this form, not to the edit's text.
std::string CSpecifyCalcDlg::FormulaText() const { return TextOfEdit(ItemText(m_hWnd, kFormulaEdit)); }

// An empty formula cannot be compiled, so OK and the storage button, which both compile, are
// greyed and Cancel becomes the default button.
void CSpecifyCalcDlg::UpdateOK() {
  bool any = ::GetWindowTextLengthA(::GetDlgItem(m_hWnd, kFormulaEdit)) > 0;
  SetItemEnabled(m_hWnd, IDOK, any);
  SetItemEnabled(m_hWnd, kStorageButton, any);
  SetDialogDefaultAndCancel(this, any ? IDOK : IDCANCEL, 0);
}

// Replaces the edit's selection with `inserted` and selects the part of it that InsertedSelection
// names. Edit positions count a line break as two characters and formula positions count it as
// one: in "a", break, "b" the b is at 3 in the edit and at 2 in the formula.
void CSpecifyCalcDlg::Insert(const std::string& inserted) {
  HWND edit = ::GetDlgItem(m_hWnd, kFormulaEdit);
  ::SetFocus(edit);
  std::string editText = ItemText(m_hWnd, kFormulaEdit);
  DWORD from = 0, to = 0;
  ::SendMessageA(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
  std::string text = TextOfEdit(editText);
  int32_t textFrom = TextPositionOf(editText, int32_t(from)), textTo = TextPositionOf(editText, int32_t(to));
  // The selected characters are passed along because the insertion replaces them. When the result
  // would not fit, text and selection stay as they are.
  if (!InsertionFits(text, inserted, size_t(textTo - textFrom))) return;
  ::SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM(EditTextOf(inserted).c_str()));
  int32_t start = 0, end = 0;
  InsertedSelection(inserted, &start, &end);
  // The text up to the end of the insertion is enough to convert the positions, since what follows
  // cannot shift them. An insertion at 4 with the part 2 to 5 selects 6 to 9 of the formula, plus
  // one for each line break before them.
  std::string after = text.substr(0, size_t(textFrom)) + inserted;
  ::SendMessageA(edit, EM_SETSEL, WPARAM(EditPositionOf(after, textFrom + start)),
                 LPARAM(EditPositionOf(after, textFrom + end)));
}

// Brings the formula and the mode's options from the controls into the record. On failure it has
// alerted the user and returns false, and the option flags and repetitions are not touched,
// because they are taken over after a successful compile. OnOK and StorageOptions both go through
// here.
bool CSpecifyCalcDlg::Compile() {
  HWND dialog = m_hWnd;
  if (m_mode == kCalcFieldMode) {
    std::string dependent;
    // Checked before the formula is read, so a refused result type leaves the record's text and
    // code as they were.
    if (int16_t notice = CheckCalcResultType(m_record, &dependent)) {
      FieldEditorTrace("specify calculation result refused " + std::to_string(notice));
      FieldEditorAlert(dialog, m_record.name, notice, dependent);
      return false;
    }
  }
  ::HCURSOR busy = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  // Validation and auto-enter formulas stay as they were when compiling fails.
  CalcFormulaRecord saved = m_record;
  // The typed text stays in the record even when compiling fails; selectFault needs it to convert
  // the error's positions.
  m_record.text = FormulaText();
  CalcCompileResult result = CompileCalc(m_record, m_mode);
  ::SetCursor(busy);
  if (result.error != 0) {
    // The part at fault stays selected through the alert, for typing over.
    auto selectFault = [&] {
      // A negative start means the error has no place in the formula, and the user's selection is
      // left alone.
      if (result.start < 0) return;
      ::SendDlgItemMessageA(dialog, kFormulaEdit, EM_SETSEL, WPARAM(EditPositionOf(m_record.text, result.start)),
                            LPARAM(EditPositionOf(m_record.text, result.end)));
    };
    selectFault();
    FieldEditorTrace("specify calculation error " + std::to_string(result.error) + " at " +
                     std::to_string(result.start) + "-" + std::to_string(result.end));
    FieldEditorAlert(dialog, m_record.name, result.error);
    ::SetFocus(::GetDlgItem(dialog, kFormulaEdit));
    selectFault();
    // Code and stored text go back together, as they describe the same formula.
    if (m_mode == kValidationMode || m_mode == kAutoEnterMode) {
      m_record.code = saved.code;
      m_record.storedText = saved.storedText;
    }
    return false;
  }
  TFieldDefinition& definition = m_record.definition;
  if (m_mode == kCalcFieldMode) {
    if (IsItemChecked(dialog, kRepeatingBox)) {
      definition.optionFlags |= core::kRepeatingOption;
      // An empty or non-numeric entry reads as 0 and becomes 2; 5000 becomes 1000.
      definition.repetitions = uint16_t(std::clamp<UINT>(::GetDlgItemInt(dialog, kRepetitionsEdit, nullptr, FALSE), 2, 1000));
    } else {
      // The repetitions count keeps its old value; the flag alone says that the field does not
      // repeat.
      definition.optionFlags &= uint16_t(~core::kRepeatingOption);
    }
  }
  if (m_mode == kCalcFieldMode || m_mode == kAutoEnterMode) {
    if (IsItemChecked(dialog, kEmptyFieldsBox)) definition.optionFlags &= uint16_t(~kEvaluateAlways);
    else definition.optionFlags |= kEvaluateAlways;
  }
  if (m_mode == kValidationMode) {
    if (IsItemChecked(dialog, kModifiedOnlyBox)) definition.validationFlags &= uint16_t(~kSkipValidationCalc);
    else definition.validationFlags |= kSkipValidationCalc;
  }
  return true;
}

// Whether a formula must be unstored is read from its compiled code, so the current text is
// compiled first, and an error stops here. The record then holds the new formula and options even
// if the dialog is cancelled afterwards.
void CSpecifyCalcDlg::StorageOptions() {
  if (!Compile()) return;
  core::FieldDocument fields = core::FieldDocumentOf(m_record.document);
  // Holds a pointer to `fields`, which is therefore declared first and destroyed last.
  core::RelatedFormulaDocument formulas(m_record.document, &fields, *core::CalcDocumentFormats(m_record.document));
  bool unstored = core::FormulaMustBeUnstored(formulas, m_record.code.data(), m_record.code.size());
  // Forced before the storage dialog opens: an unstored result has no index. Otherwise the
  // record's storage settings are passed on as they are.
  if (unstored) {
    m_record.definition.storageKind = core::kUnstoredCalculation;
    m_record.definition.indexOptions = 0;
  }
  RunCalcStorage(m_record, unstored);
  BackToFront(m_hWnd);
}

// A failed compile leaves the dialog open, with the fault selected where its position is known.
void CSpecifyCalcDlg::OnOK() {
  if (!Compile()) return;
  FieldEditorTrace("specify calculation compiled " + std::to_string(m_record.code.size()) + " bytes");
  EndDialog(IDOK);
}

BOOL CSpecifyCalcDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  HWND dialog = m_hWnd;
  switch (item) {
    case kFieldsList:
    case kOperatorsList:
    case kFunctionsList:
      // A click selects a header for a moment before this clears it. LB_SETCURSEL sends no
      // LBN_SELCHANGE, so this does not run again.
      if (item == kFunctionsList && code == LBN_SELCHANGE) {
        int row = int(::SendDlgItemMessageA(dialog, item, LB_GETCURSEL, 0, 0));
        if (row >= 0 && size_t(row) < m_functions.size() && m_functions[size_t(row)].header)
          ::SendDlgItemMessageA(dialog, item, LB_SETCURSEL, WPARAM(-1), 0);
      }
      if (code == LBN_DBLCLK) {
        int row = int(::SendDlgItemMessageA(dialog, item, LB_GETCURSEL, 0, 0));
        // Also the way out for a double click on a header, whose selection has already been
        // cleared.
        if (row < 0) return TRUE;
        ::SendDlgItemMessageA(dialog, item, LB_SETCURSEL, WPARAM(-1), 0);
        if (item == kOperatorsList) {
          // Row 0 is item 1 of the operator list. The spaces keep the operator apart from its
          // operands.
          Insert(" " + ListText(kOperatorNames, row + 1) + " ");
        } else if (item == kFunctionsList) {
          if (size_t(row) < m_functions.size() && !m_functions[size_t(row)].header) Insert(m_functions[size_t(row)].text);
        } else if (size_t(row) < m_fieldKeys.size()) {
          std::string name;
          core::DocRecord* document = m_record.document;
          // A related field goes in as relationship name, "::" and field name. The name is
          // length-prefixed, so its text starts at byte 1. The key has to be looked up in the
          // related document that LoadFields listed, hence the second ResolveRelation.
          if (m_relationKey[0] > 0) {
            uint8_t relationName[256] = {};
            core::GetRelationName(m_record.document, m_relationKey, relationName);
            name = std::string(reinterpret_cast<char*>(relationName + 1), relationName[0]) + "::";
            core::ResolveRelation(m_record.document, m_relationKey, true, &document);
          }
          Insert(name + FieldNameOf(document, m_fieldKeys[size_t(row)].data()));
        }
      }
      return TRUE;
    case kFormulaEdit:
      // Covers typing as well as Insert, whose replacement also sends EN_CHANGE.
      if (code == EN_CHANGE) UpdateOK();
      return TRUE;
    case kRelationPopup:
      // The fields are loaded again when the key has really changed, not on every choice.
      if (code == CBN_SELCHANGE && m_relationPopup.TakeChoice(m_relationKey)) LoadFields();
      return TRUE;
    case kViewPopup:
      if (code == CBN_SELCHANGE) ShowFunctions();
      return TRUE;
    case kResultPopup:
      // Written at once, without waiting for OK, so that Compile checks the type now shown; index
      // 0 is type 1.
      if (code == CBN_SELCHANGE)
        m_record.definition.dataType = uint8_t(::SendDlgItemMessageA(dialog, kResultPopup, CB_GETCURSEL, 0, 0) + 1);
      return TRUE;
    // The text beside the box acts as part of it: a click switches the box here, then takes the
    // same path as a click on the box.
    case kRepetitionsText:
      SetItemChecked(dialog, kRepeatingBox, !IsItemChecked(dialog, kRepeatingBox));
      [[fallthrough]];
    case kRepeatingBox:
      SetItemEnabled(dialog, kRepetitionsEdit, IsItemChecked(dialog, kRepeatingBox));
      // The count is selected so that typing replaces it.
      if (IsItemChecked(dialog, kRepeatingBox)) {
        ::SendDlgItemMessageA(dialog, kRepetitionsEdit, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(dialog, kRepetitionsEdit));
      }
      return TRUE;
    case kStorageButton:
      StorageOptions();
      return TRUE;
    default:
      if (item >= kFirstInsertButton && item <= kLastInsertButton && code == BN_CLICKED) {
        Insert(WithoutAmpersands(ItemText(dialog, item)));
        if (item == kParenthesesButton) {
          DWORD from = 0, to = 0;
          ::SendDlgItemMessageA(dialog, kFormulaEdit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
          // Steps back one character from the end of the selection, so that typing goes on inside
          // the parentheses: an end at 7 puts the caret at 6. The test keeps the unsigned position
          // from wrapping below 0.
          if (to > 0) ::SendDlgItemMessageA(dialog, kFormulaEdit, EM_SETSEL, WPARAM(to - 1), LPARAM(to - 1));
        }
        return TRUE;
      }
      break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// Returns true when the caller has a change to handle: after any OK in the other modes, but for a
// calculation field just when CalcChanged finds a difference from the snapshot, which must be
// taken before the dialog edits the record. False does not mean that the record is untouched,
// since Compile may have written to it before a Cancel.
bool RunSpecifyCalc(int mode, CalcFormulaRecord& record) {
  CalcSnapshot before = SnapshotOf(record);
  std::string textBefore = record.text;
  CSpecifyCalcDlg dialog(mode, record);
  if (dialog.DoModal() != IDOK) return false;
  if (mode != kCalcFieldMode) return true;
  if (CalcChanged(before, record)) return true;
  // The same code typed with other spacing: only the text is kept.
  if (record.text != textBefore && record.key[0] > 0 && record.document != nullptr) {
    // An error is shown to the user, but the result stays false, as the calculation itself is
    // unchanged.
    if (int16_t error = StoreCalcText(record.document, record.key.data(), record.storedText))
      FieldEditorAlert(nullptr, record.name, error);
  }
  FieldEditorTrace("specify calculation unchanged");
  return false;
}

}  // namespace tabulo::fields_dialog
