// The index list dialog over the core's index walker: the list's rows are
// read from the index as they are drawn (an index source), so a large index
// is counted once and never copied.
#include "index_list_dialog.h"

#include <afxwin.h>

#include <string>

#include "browse_field_calls.h"
#include "event_log.h"
#include "indexes/index_walker.h"
#include "catalog_source.h"
#include "layout_records.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "text_inserts.h"
#include "values/field_ref.h"
#include "xqdwnd.h"

namespace tabulo::app {
namespace {

// Lets the user pick a value from the active field's index and inserts it in that field.
// RunIndexListDialog opens a walker on the index, lends it to the dialog and closes it when the
// modal loop has ended. Fill runs the walker through the index to count the values, then gives the
// same walker to the list as the source of its rows. The words check box switches the walker's
// mode and fills again. OnOK copies the picked row into chosen, and the insertion follows after
// the dialog has closed.
constexpr int16_t kIndexListTemplate = 1277;
constexpr int kListItem = 100, kWordsItem = 101;
// Document flag: a text field's index is listed as its words.
constexpr uint32_t kIndexWordsFlag = 0x00400000;
// The container type is also the exclusive upper bound of the types that can be listed: 1 to 4
// pass, 5 and above are refused.
constexpr uint8_t kTextType = 1, kContainerType = 5;

class CIndexListDlg : public CQVDialog {
 public:
  CIndexListDlg(shell::DocRecord* doc, core::IndexWalker* walker, uint8_t dataType, bool words)
      : CQVDialog(kIndexListTemplate, nullptr, nullptr, 1),
        m_doc(doc),
        m_walker(walker),
        m_dataType(dataType),
        m_words(words) {
    AddCtlDynamic(kListItem, RUNTIME_CLASS(CQVListCtl));
  }
  ~CIndexListDlg() override { LMDisposeList(&m_list, false); }

  INT_PTR DoModal() override {
    // The list's window class has to be registered before the template's controls are created,
    // which happens inside DoModal.
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    m_list = LMNewList(m_hWnd, nullptr, kListItem, 0, 0, 0, 0x4, false);
    if (m_list == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_list).defaultItem = IDOK;
    if (CQVListCtl* control = ListControl()) control->SetList(m_list);
    // Only text fields have words to list.
    ::ShowWindow(::GetDlgItem(m_hWnd, kWordsItem), m_dataType == kTextType ? SW_SHOW : SW_HIDE);
    ::CheckDlgButton(m_hWnd, kWordsItem, m_words ? BST_CHECKED : BST_UNCHECKED);
    // Ending with IDCANCEL makes a failed fill look like a cancelled dialog to RunIndexListDialog,
    // so nothing is inserted.
    if (!Fill()) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kListSelectionMoved && int(wParam) == kListItem) {
      ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), SelectedRow() >= 0);
      *pResult = 0;
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kWordsItem && HIWORD(wParam) == BN_CLICKED) {
      BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
      m_words = ::IsDlgButtonChecked(m_hWnd, kWordsItem) == BST_CHECKED;
      // The mode has to change before Fill, which counts whatever the walker yields in its current
      // mode.
      core::IndexWalkerSetMode(m_walker, m_words ? core::kWalkWords : core::kWalkWholeValues);
      if (!Fill()) EndDialog(IDCANCEL);
      return handled;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    int32_t row = SelectedRow();
    // A length byte followed by up to 255 characters: the bytes 3, 'a', 'b', 'c' make chosen
    // "abc", or "abc " when words are listed.
    unsigned char text[256] = {};
    if (row < 0 || !LMGetRowText(m_list, row, text)) return;
    chosen.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    // A word goes in as a word: followed by a space.
    if (m_words) chosen += ' ';
    CQVDialog::OnOK();
  }

  bool words() const { return m_words; }
  std::string chosen;

 private:
  // FromHandlePermanent finds just windows that already have a lasting CWnd object, and the cast
  // gives null for another class, so the caller tests the result.
  CQVListCtl* ListControl() const {
    return dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kListItem)));
  }
  int32_t SelectedRow() const {
    int32_t row = -1;
    return m_list != nullptr && LMGetSelection(m_list, &row) ? row : -1;
  }

  // Counts the index's values and gives the list that many rows, read from
  // the index when drawn; the selection is cleared and OK turned off.
  bool Fill() {
    // Rows of the previous mode go first, since the new count is added at row 0 and would
    // otherwise come on top of them.
    if ((**m_list).rowCount > 0) LMDeleteRows(m_list, 0, (**m_list).rowCount);
    core::IndexWalkerToStart(m_walker);
    int32_t count = 0;
    uint8_t value[256];
    core::StoreKey record;
    while (core::IndexWalkerNext(m_walker, 0, value, record)) ++count;
    // Counting has left the walker at the end, so it is taken back to the start before the list
    // reads through it.
    core::IndexWalkerToStart(m_walker);
    if (!LMSetIndexSource(m_list, &m_doc->core, m_walker, nullptr, m_dataType) || !LMAddRows(m_list, 0, count))
      return false;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    LMInvalidate(m_list);
    // Reading each row's text walks the index once more, a cost paid just when the event log is
    // on.
    if (EventLogEnabled()) {
      std::string rows;
      unsigned char text[256];
      for (int32_t row = 0; row < count; ++row)
        if (LMGetRowText(m_list, row, text)) rows += "|" + std::string(reinterpret_cast<char*>(text + 1), text[0]);
      LogEvent("index-list %s rows %d%s", m_words ? "words" : "values", int(count), rows.c_str());
    }
    return true;
  }

  shell::DocRecord* m_doc;
  core::IndexWalker* m_walker;
  uint8_t m_dataType;
  bool m_words;
  LMList m_list = nullptr;
};

}  // namespace

bool RunIndexListDialog(shell::DocRecord* doc) {
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 1;
  core::FieldRef field;
  if (doc == nullptr || !BrowseFieldObject(doc, &object, &index, &repetition)) return false;
  // A key whose first byte is zero stands for no relation and is passed on as null.
  const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
  const uint8_t dataType = object.kind.field.dataType;
  // The order matters: the field's definition is read after FieldRefMake has succeeded in filling
  // it.
  bool usable = core::FieldRefMake(&doc->core, relation, object.tail.field.fieldKey, &field) &&
                field.definition.access == core::kFullAccess && dataType >= 1 && dataType < kContainerType;
  const bool words = dataType == kTextType && (doc->docFlags & kIndexWordsFlag) != 0;
  core::IndexWalker* walker = nullptr;
  // A field that failed the test above is not opened, and a nonzero result from the opening is
  // refused in the same way.
  if (!usable || core::OpenIndexWalker(&field, words ? core::kWalkWords : core::kWalkWholeValues, &walker) != 0) {
    LogEvent("index-list refused");
    ::MessageBeep(MB_OK);
    return false;
  }
  CIndexListDlg dialog(doc, walker, dataType, words);
  const INT_PTR answer = dialog.DoModal();
  core::CloseIndexWalker(walker);
  // The words choice of text fields is the document's, for the next time.
  if (dataType == kTextType)
    doc->docFlags = dialog.words() ? doc->docFlags | kIndexWordsFlag : doc->docFlags & ~kIndexWordsFlag;
  // A cancelled dialog inserts nothing, but its words choice has already been kept in the
  // document's flags above.
  if (answer != IDOK) {
    LogEvent("index-list cancelled");
    return false;
  }
  bool inserted = RunOnBrowseField(doc, "insert-from-index", [&] {
    return fieldtext::InsertTextInActiveText(doc, dialog.chosen, fieldtext::kUndoInsert) == 0;
  });
  LogEvent("index-list picked [%s] %s", dialog.chosen.c_str(), inserted ? "inserted" : "refused");
  return inserted;
}

}  // namespace tabulo::app
