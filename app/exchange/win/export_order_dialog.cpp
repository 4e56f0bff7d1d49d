// The order dialog's windows over its models. Each row of the order list
// stands for the model's row of the same place; the source list's rows for
// the fields of the chosen file in field order.
#include "export_order_dialog.h"

#include <afxwin.h>

#include <algorithm>
#include <memory>

#include "core_export_order.h"
#include "dialog_texts.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "xresource.h"

namespace tabulo::exchange {
namespace {

// Shows the modal dialog in which the user picks and orders the fields to export, and a second one
// that ticks sort fields for summaries. OnInitDialog reads the document through CoreExportOrder
// and builds an ExportOrderChoices, and every button then changes that model first and redraws the
// lists from it. Redrawing drops the order list's selection, so the button states are refreshed
// last. The summary dialog edits a separate ExportSummaryChoices, applied to the order only after
// its OK. Nothing from the order list reaches StoreOrder until OnOK has had it confirmed.
constexpr UINT kOrderTemplate = 5040, kSummaryTemplate = 5043;
constexpr int kUnformattedRadio = 100, kFormattedRadio = 101, kSourceList = 102, kOrderList = 103;
constexpr int kMoveButton = 104, kSummarizeButton = 105, kRelationPopup = 106, kMoveAllButton = 107;
constexpr int kClearAllButton = 109, kCharacterSetPopup = 110, kCharacterSetLabel = 111, kGroupByNames = 112;
// The same number as kUnformattedRadio is no clash, because item numbers only have to be unique
// within one dialog template.
constexpr int kSummaryList = 100;
constexpr int16_t kTexts = 1600, kCharacterSetTexts = 45;
constexpr int kNotSortedText = 14, kByText = 15, kClearText = 32, kMoveText = 33;
constexpr int16_t kCheckPictures = 1540;
constexpr int kCharacterSets = 4;

void Enable(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on ? TRUE : FALSE); }

// A list of the list manager in a dialog's list control; null when it cannot be made.
LMList MakeList(HWND dialog, int item, uint32_t flags) {
  LMList list = LMNewList(dialog, nullptr, int16_t(item), 0, 0, 0, 0x4, false);
  if (list == nullptr) return nullptr;
  (**list).flags |= flags;
  // FromHandlePermanent finds only a CWnd object already attached to the handle and never makes a
  // temporary one, so the control must already be wrapped as a CQVListCtl here.
  if (auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, item))))
    control->SetList(list);
  return list;
}

// Answers -1 both for a list that was never made and for one without a selection, so callers need
// only test for a row of at least 0.
int32_t SelectedRow(LMList list) {
  int32_t row = -1;
  return list != nullptr && LMGetSelection(list, &row) ? row : -1;
}

// Replaces all rows: the selection goes first, then the old rows, then one new row per text. Since
// the rows are new, callers set cell flags such as check, style and dimming after this call, and
// invalidate again.
void Refill(LMList list, const std::vector<std::string>& texts) {
  LMSelectRow(list, -1, false);
  if ((**list).rowCount > 0) LMDeleteRows(list, 0, (**list).rowCount);
  if (!texts.empty()) LMAddRows(list, 0, int32_t(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) LMSetCell(list, int32_t(i), Pascal(texts[i]).c_str());
  LMInvalidate(list);
}

// Lists the sort fields with check boxes, or a single explanatory row when the document is not
// sorted. It holds the caller's choices by reference and changes them only in OnOK, so a cancelled
// dialog leaves them as they were.
class CExportSummaryDlg : public CQVDialog {
 public:
  CExportSummaryDlg(ExportSummaryChoices& choices, ExportOrderDialogHost& host)
      : CQVDialog(kSummaryTemplate, nullptr, nullptr, 1), m_choices(choices), m_host(host) {
    AddCtlDynamic(kSummaryList, RUNTIME_CLASS(CQVListCtl));
  }
  ~CExportSummaryDlg() override { LMDisposeList(&m_list, false); }

  INT_PTR DoModal() override {
    // A dialog template can create only controls whose window class is registered, so this
    // precedes the base DoModal.
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    const bool sorted = m_choices.sorted();
    m_list = MakeList(m_hWnd, kSummaryList, sorted ? uint32_t(kLMStoredRows | kLMCheckBoxes) : uint32_t(kLMStoredRows));
    if (m_list == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    // The explanatory row stands for no sort field. It gets no check state, and OnOK skips its
    // loop in this case.
    if (!sorted) {
      Refill(m_list, {ListText(kTexts, kNotSortedText)});
      m_host.Trace("export-summary not sorted");
      return answer;
    }
    (**m_list).checkClickBehaviour = 0x4;
    LMSetCheckStates(m_list, kCheckPictures, 2);
    std::vector<std::string> names;
    for (const SummarySortField& row : m_choices.rows()) names.push_back(row.name);
    Refill(m_list, names);
    // List row i is sort field i, the pairing OnOK relies on when it reads the check states back.
    for (size_t i = 0; i < m_choices.rows().size(); ++i)
      LMSetCellFlag(m_list, int32_t(i), kLMCodeCheckState, m_choices.rows()[i].checked ? 1 : 0);
    LMInvalidate(m_list);
    m_host.Trace("export-summary rows " + std::to_string(names.size()));
    return answer;
  }

  // Copies the check states into the choices while the list still exists; the list is disposed of
  // only in the destructor.
  void OnOK() override {
    for (size_t i = 0; m_choices.sorted() && i < m_choices.rows().size(); ++i)
      m_choices.SetChecked(i, LMGetCellFlag(m_list, int32_t(i), kLMCodeCheckState) != 0);
    CQVDialog::OnOK();
  }

 private:
  ExportSummaryChoices& m_choices;
  ExportOrderDialogHost& m_host;
  LMList m_list = nullptr;
};

// Holds the whole editing state between opening and OK: the model of the order, the group-by
// reading and the fields now in the source list. The caller's setting is written through a
// reference on OK and Cancel alike, while the order itself is stored only on OK.
class CExportOrderDlg : public CQVDialog {
 public:
  CExportOrderDlg(core::DocRecord* document, const std::string& documentName, FileTypeCode format, bool restoring,
                  ExportFormatSetting& setting, ExportOrderDialogHost& host)
      : CQVDialog(kOrderTemplate, nullptr, nullptr, 1),
        m_store(document),
        m_documentName(documentName),
        m_format(format),
        m_restoring(restoring),
        m_setting(setting),
        m_host(host) {
    AddCtlDynamic(kSourceList, RUNTIME_CLASS(CQVListCtl));
    AddCtlDynamic(kOrderList, RUNTIME_CLASS(CQVListCtl));
  }
  ~CExportOrderDlg() override {
    LMDisposeList(&m_sourceRows, false);
    LMDisposeList(&m_orderRows, false);
  }

  INT_PTR DoModal() override {
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  bool stored() const { return m_stored; }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    m_sourceRows = MakeList(m_hWnd, kSourceList, kLMStoredRows);
    m_orderRows = MakeList(m_hWnd, kOrderList, kLMStoredRows);
    // Leaves before the model is made, so m_choices is still null when the dialog ends this way.
    if (m_sourceRows == nullptr || m_orderRows == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    // Summary-by rows carry the styled mark and draw in italics.
    (**m_orderRows).styleCallback = LMStyleItalic;
    // Opening may put a question to the user through the host, and it yields the rows and group-by
    // list the model starts from, so it must come before ExportOrderChoices is built.
    OrderDialogStart start = m_store.Open(m_format, [this] { return m_host.Ask(kGroupByInvalidQuestion); });
    m_choices = std::make_unique<ExportOrderChoices>(m_format, m_setting, m_restoring, start.rows);
    m_groupBy = start.groupBy;
    // List items count from 1 and popup entries from 0, so item 1 becomes entry 0. The entry index
    // serves directly as the characterSet value, here and in TakeChoices; the entries must keep
    // the order of the list items.
    for (int item = 1; item <= kCharacterSets; ++item)
      ::SendDlgItemMessageA(m_hWnd, kCharacterSetPopup, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(ListText(kCharacterSetTexts, item).c_str()));
    ::SendDlgItemMessageA(m_hWnd, kCharacterSetPopup, CB_SETCURSEL, m_choices->setting().characterSet, 0);
    for (int item : {kCharacterSetPopup, kCharacterSetLabel}) Enable(m_hWnd, item, m_choices->characterSetEnabled());
    Enable(m_hWnd, kFormattedRadio, m_choices->formatChoiceEnabled());
    ::CheckRadioButton(m_hWnd, kUnformattedRadio, kFormattedRadio,
                       m_choices->setting().formatFlag ? kFormattedRadio : kUnformattedRadio);
    m_relationships = m_store.Relationships();
    // Popup entry i is m_relationships[i]. An empty name is shown as the document's name but stays
    // empty in the vector, and that empty name is what ShowSource hands to SourceFields.
    for (const std::string& name : m_relationships) {
      const std::string shown = name.empty() ? m_documentName : name;
      ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_SETCURSEL, 0, 0);
    // Matches the popup's entry 0 selected just above; setting the selection by message sends no
    // CBN_SELCHANGE, so the list has to be filled here.
    ShowSource(0);
    ShowOrder();
    ShowNames();
    Enable(m_hWnd, kMoveAllButton, true);
    Enable(m_hWnd, kSummarizeButton, true);
    ShowButtons();
    m_host.Trace("export-order opened format " + FileTypeText(m_format) + " charset " +
                 std::to_string(m_choices->setting().characterSet) + " charsets " +
                 (m_choices->characterSetEnabled() ? "open" : "fixed") + " formatting " +
                 (m_choices->formatChoiceEnabled() ? "open" : "fixed") + " rows " + RowsText());
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kListSelectionMoved && (int(wParam) == kSourceList || int(wParam) == kOrderList)) {
      // One list's selection at a time: Move for the source, Clear for the order.
      LMList other = int(wParam) == kSourceList ? m_orderRows : m_sourceRows;
      // The sender must have a selected row itself before the other list is cleared. A message
      // from a list that has just lost its selection therefore leaves the other list's selection
      // alone.
      if (SelectedRow(int(wParam) == kSourceList ? m_sourceRows : m_orderRows) >= 0 && SelectedRow(other) >= 0) {
        LMSelectRow(other, -1, false);
        LMInvalidate(other);
      }
      ShowButtons();
      *pResult = 0;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && item == kMoveButton) {
      MoveOrClear();
      return TRUE;
    }
    if (code == BN_CLICKED && item == kMoveAllButton) {
      // Takes the fields of the relationship now shown in the source list, not those of every
      // relationship in the popup.
      std::vector<OrderFieldChoice> fields;
      for (const OrderSourceField& field : m_source) fields.push_back(field.choice);
      m_choices->MoveAll(fields);
      ShowOrder();
      ShowButtons();
      m_host.Trace("export-order rows " + RowsText());
      return TRUE;
    }
    if (code == BN_CLICKED && item == kClearAllButton) {
      m_choices->ClearAll();
      ShowOrder();
      // With an empty order this disables Clear All, the button just clicked. A disabled window
      // that keeps the focus takes no keys, so the focus then moves to the source list.
      ShowButtons();
      ::SetFocus(::GetDlgItem(m_hWnd, kSourceList));
      m_host.Trace("export-order rows " + RowsText());
      return TRUE;
    }
    if (code == BN_CLICKED && item == kSummarizeButton) {
      Summarize();
      return TRUE;
    }
    if (code == CBN_SELCHANGE && item == kRelationPopup) {
      // CB_GETCURSEL answers -1 when nothing is chosen; ShowSource turns that into an empty list.
      ShowSource(int(::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_GETCURSEL, 0, 0)));
      ShowButtons();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  // The controls are read into the setting before the order is checked, so the caller's setting
  // changes even when the order is then refused.
  void OnOK() override {
    TakeChoices();
    std::vector<std::string> packed;
    // A nonzero code is the alert to show, and the dialog stays open for the user to correct the
    // order. On zero, packed holds the rows in the form StoreOrder takes.
    if (int16_t alert = m_choices->Confirm(&packed)) {
      m_host.Trace("export-order refused " + std::to_string(alert));
      m_host.Alert(alert);
      return;
    }
    // A failed store still closes the dialog after its alert. m_stored then stays false, which is
    // how RunExportOrderDialog tells this from a successful OK.
    if (int16_t error = m_store.StoreOrder(m_choices->setting(), packed)) {
      m_host.Trace("export-order store failed " + std::to_string(error));
      m_host.Alert(error);
    } else {
      m_stored = true;
    }
    m_host.Trace("export-order ok rows " + RowsText() + " charset " + std::to_string(m_setting.characterSet) +
                 " formatted " + std::to_string(m_setting.formatFlag ? 1 : 0));
    CQVDialog::OnOK();
  }

  void OnCancel() override {
    TakeChoices();
    m_host.Trace("export-order cancelled");
    CQVDialog::OnCancel();
  }

 private:
  // Must run while the controls still exist, so OnOK and OnCancel call it before their base
  // versions destroy or end the window.
  void TakeChoices() {
    if (!m_choices) return;
    m_choices->ChooseFormatted(::IsDlgButtonChecked(m_hWnd, kFormattedRadio) == BST_CHECKED);
    const LRESULT chosen = ::SendDlgItemMessageA(m_hWnd, kCharacterSetPopup, CB_GETCURSEL, 0, 0);
    // A negative index means no entry is selected; the model then keeps the character set it had.
    if (chosen >= 0) m_choices->ChooseCharacterSet(uint8_t(chosen));
    m_setting = m_choices->setting();
  }

  // Keeps m_source and the list rows in step, since MoveOrClear uses the selected row as an index
  // into m_source. An index outside m_relationships empties both.
  void ShowSource(int relationship) {
    m_source = relationship >= 0 && size_t(relationship) < m_relationships.size()
                   ? m_store.SourceFields(m_relationships[size_t(relationship)])
                   : std::vector<OrderSourceField>();
    std::vector<std::string> names;
    for (const OrderSourceField& field : m_source) names.push_back(field.name);
    Refill(m_sourceRows, names);
  }

  void ShowOrder() {
    const std::string by = ListText(kTexts, kByText);
    std::vector<std::string> texts;
    for (const OrderRow& row : m_choices->order()) texts.push_back(m_store.RowText(row, by));
    Refill(m_orderRows, texts);
    // Runs after Refill because the flags belong to the new rows. The styled flag is what the
    // LMStyleItalic callback set in OnInitDialog draws by.
    for (size_t i = 0; i < m_choices->order().size(); ++i) {
      const OrderRow& row = m_choices->order()[i];
      LMSetCellFlag(m_orderRows, int32_t(i), kLMCodeStyled, row.summaryBy() ? 1 : 0);
      // One unavailable mark anywhere among the row's attributes is enough to dim it; the row
      // stays in the list and can still be selected and cleared.
      const bool unavailable =
          std::find(row.attributes.begin(), row.attributes.end(), kUnavailableRowAttribute) != row.attributes.end();
      LMSetCellFlag(m_orderRows, int32_t(i), kLMCodeDimmed, unavailable ? 1 : 0);
    }
    LMInvalidate(m_orderRows);
  }

  void ShowNames() {
    ::SetDlgItemTextA(m_hWnd, kGroupByNames, ExportOrderChoices::GroupByNames(m_groupBy.names).c_str());
  }

  void ShowButtons() {
    // An order selection decides the caption, just as MoveOrClear tests the order list first, so
    // the text and the action agree. Both must change together.
    const bool source = SelectedRow(m_sourceRows) >= 0, order = SelectedRow(m_orderRows) >= 0;
    Enable(m_hWnd, kMoveButton, source || order);
    // The button keeps its access key whichever text it shows.
    ::SetDlgItemTextA(m_hWnd, kMoveButton, ("&" + ListText(kTexts, order ? kClearText : kMoveText)).c_str());
    Enable(m_hWnd, kClearAllButton, !m_choices->order().empty());
  }

  void MoveOrClear() {
    const int32_t order = SelectedRow(m_orderRows);
    // Clears when an order row is selected and otherwise moves the selected source field. The
    // source list is not refilled, so its selection survives a move and the button remains
    // enabled.
    if (order >= 0) {
      m_choices->Clear(size_t(order));
    } else {
      const int32_t source = SelectedRow(m_sourceRows);
      if (source < 0 || size_t(source) >= m_source.size()) return;
      if (int16_t alert = m_choices->Move(m_source[size_t(source)].choice)) {
        m_host.Trace("export-order refused " + std::to_string(alert));
        m_host.Alert(alert);
        return;
      }
    }
    ShowOrder();
    ShowButtons();
    m_host.Trace("export-order rows " + RowsText());
  }

  void Summarize() {
    // Built from the break keys in m_groupBy rather than read again from the document, so
    // reopening the summary starts from the dialog's current state.
    ExportSummaryChoices summary(m_store.Sorted(), m_store.SortFields(m_groupBy.breakKeys));
    CExportSummaryDlg dialog(summary, m_host);
    if (dialog.DoModal() != IDOK) {
      m_host.Trace("export-summary cancelled");
      return;
    }
    // Works on both the order and m_groupBy, which is why the rows and the group-by names are
    // redrawn afterwards. On an error the lists are left as shown.
    if (int16_t error = m_store.ApplySummary(summary, m_choices.get(), &m_groupBy)) {
      m_host.Alert(error);
      return;
    }
    ShowOrder();
    ShowNames();
    ShowButtons();
    m_host.Trace("export-summary ok names " + ExportOrderChoices::GroupByNames(m_groupBy.names) + " rows " +
                 RowsText());
  }

  // The order's rows as "name|name", a summary-by row with a leading "*".
  std::string RowsText() const {
    const std::string by = ListText(kTexts, kByText);
    std::string text;
    for (const OrderRow& row : m_choices->order()) {
      // The separator goes before every row but the first: rows A and B, with B a summary-by row,
      // give A|*B.
      if (!text.empty()) text += '|';
      text += (row.summaryBy() ? "*" : "") + m_store.RowText(row, by);
    }
    return text;
  }

  CoreExportOrder m_store;
  std::string m_documentName;
  FileTypeCode m_format;
  bool m_restoring;
  // Refers to the caller's setting, which must outlive the dialog. TakeChoices is the only place
  // that writes it.
  ExportFormatSetting& m_setting;
  ExportOrderDialogHost& m_host;
  // Null until OnInitDialog has made both lists and opened the store.
  std::unique_ptr<ExportOrderChoices> m_choices;
  GroupByReading m_groupBy;
  std::vector<std::string> m_relationships;
  std::vector<OrderSourceField> m_source;
  LMList m_sourceRows = nullptr;
  LMList m_orderRows = nullptr;
  bool m_stored = false;
};

}  // namespace

// True needs both an OK and a stored order. The setting pointer is dereferenced at once and must
// not be null.
bool RunExportOrderDialog(core::DocRecord* document, const std::string& documentName, FileTypeCode format,
                          bool restoring, ExportFormatSetting* setting, ExportOrderDialogHost& host) {
  CExportOrderDlg dialog(document, documentName, format, restoring, *setting, host);
  return dialog.DoModal() == IDOK && dialog.stored();
}

}  // namespace tabulo::exchange
