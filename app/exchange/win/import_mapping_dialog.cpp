// The mapping dialog's window over its model. Every row of list 101 carries
// its field's index (plus 1, 0 for a blank row) in its cell mark, so the
// rows the list manager moved or re-marked are read back into the model
// after each change the user made.
#include "import_mapping_dialog.h"

#include <afxwin.h>

#include <algorithm>

#include "dialog_texts.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "xresource.h"

namespace tabulo::exchange {
namespace {

constexpr UINT kMappingTemplate = 5039;
constexpr int kSourceList = 100, kTargetList = 101;
constexpr int kAddRadio = 104, kReplaceRadio = 105, kUpdateRadio = 106, kAlsoAddBox = 118;
constexpr int kPreviousButtons[] = {108, 121}, kNextButtons[] = {109, 122};
constexpr int kPositionText = 110, kCharacterSetLabel = 111, kCharacterSetPopup = 112;
constexpr int kArrangementPopup = 114, kDefineFieldsButton = 117;
constexpr int16_t kArrangementTexts = 10010, kCharacterSetTexts = 45, kImportTexts = 1600;
constexpr int kUnknownCountText = 4, kNamesShownText = 27, kRecordOfText = 28;
constexpr int16_t kMarkPictures = 1530;
constexpr int kCharacterSets = 4, kArrangements = 6;

std::string Replaced(std::string text, const std::string& marker, const std::string& by) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), by);
  return text;
}

class CImportMappingDlg;
// The dialog whose source list follows the target list's scrolling (one
// mapping dialog runs at a time).
CImportMappingDlg* gScrollingDialog = nullptr;

class CImportMappingDlg : public CQVDialog {
 public:
  CImportMappingDlg(ImportMappingModel& model, ImportSampleRecords& samples, ImportMappingOptions& options,
                    ImportMappingDialogHost& host)
      : CQVDialog(kMappingTemplate, nullptr, nullptr, 1),
        m_model(model),
        m_samples(samples),
        m_options(options),
        m_host(host),
        m_source(Pascal(options.sourceName)),
        m_target(Pascal(options.targetName)) {
    AddCtlDynamic(kSourceList, RUNTIME_CLASS(CQVListCtl));
    AddCtlDynamic(kTargetList, RUNTIME_CLASS(CQVListCtl));
    SetParamTexts(m_source.c_str(), m_target.c_str(), nullptr, nullptr);
    SetSubstitution(1);
  }
  ~CImportMappingDlg() override {
    if (gScrollingDialog == this) gScrollingDialog = nullptr;
    LMDisposeList(&m_sourceRows, false);
    LMDisposeList(&m_targetRows, false);
  }

  INT_PTR DoModal() override {
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    m_sourceRows = MakeList(kSourceList, kLMStoredRows);
    m_targetRows = MakeList(kTargetList, kLMStoredRows | kLMCheckBoxes | kLMHandles | kLMDimmable);
    if (m_sourceRows == nullptr || m_targetRows == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_sourceRows).selectionBehaviour = 0;  // values to read, nothing to choose
    (**m_targetRows).checkClickBehaviour = 0x4 | 0x1;
    gScrollingDialog = this;
    (**m_targetRows).scrollNotifier = [](int32_t delta) {
      if (gScrollingDialog != nullptr) LMScrollRows(gScrollingDialog->m_sourceRows, delta);
    };
    for (int item = 1; item <= kArrangements; ++item) AddPopupItem(kArrangementPopup, ListText(kArrangementTexts, item));
    for (int item = 1; item <= kCharacterSets; ++item)
      AddPopupItem(kCharacterSetPopup, ListText(kCharacterSetTexts, item));
    ::SendDlgItemMessageA(m_hWnd, kCharacterSetPopup, CB_SETCURSEL, m_options.characterSet, 0);
    for (int item : {kCharacterSetLabel, kCharacterSetPopup}) {
      Enable(item, m_options.characterSetEnabled);
      ::ShowWindow(::GetDlgItem(m_hWnd, item), m_options.characterSetShown ? SW_SHOW : SW_HIDE);
    }
    Enable(kDefineFieldsButton, m_options.defineFieldsEnabled);
    Enable(kAddRadio, m_model.addEnabled());
    Enable(kReplaceRadio, m_model.replaceEnabled());
    Enable(kUpdateRadio, m_model.updateEnabled());
    FillTarget();
    FillSource();
    ShowAction();
    m_host.Trace("import-mapping opened rows " + std::to_string(m_model.rows().size()) + " position " +
                 std::to_string(m_samples.position()));
    // What the source column shows first: the source's field names, when it has them.
    if (m_samples.position() == 0) {
      std::string names;
      for (const std::string& name : m_samples.shown()) names += (names.empty() ? "" : "|") + name;
      m_host.Trace("import-mapping names " + names);
    }
    return answer;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    if (item == kTargetList && code == kListChangedByUser) {
      TakeUserRows();
      return TRUE;
    }
    if (code == BN_CLICKED && (item == kAddRadio || item == kReplaceRadio || item == kUpdateRadio)) {
      m_model.ChooseAction(item - kAddRadio);
      FillTarget();
      ShowAction();
      m_host.Trace("import-mapping action " + std::to_string(m_model.ActionToStore()));
      return TRUE;
    }
    if (code == BN_CLICKED && item == kAlsoAddBox) {
      m_model.SetAlsoAdd(::IsDlgButtonChecked(m_hWnd, kAlsoAddBox) == BST_CHECKED);
      m_host.Trace("import-mapping action " + std::to_string(m_model.ActionToStore()));
      return TRUE;
    }
    if (code == BN_CLICKED && std::count(std::begin(kNextButtons), std::end(kNextButtons), item)) {
      m_samples.Next();
      ShowSourceRecord(true);
      return TRUE;
    }
    if (code == BN_CLICKED && std::count(std::begin(kPreviousButtons), std::end(kPreviousButtons), item)) {
      m_samples.Previous();
      ShowSourceRecord(true);
      return TRUE;
    }
    if (code == CBN_SELCHANGE && item == kArrangementPopup) {
      const int arrangement = int(::SendDlgItemMessageA(m_hWnd, item, CB_GETCURSEL, 0, 0)) + 1;
      if (arrangement != m_model.arrangement()) {
        m_model.Arrange(arrangement);
        FillTarget();
      }
      return TRUE;
    }
    if (code == CBN_SELCHANGE && item == kCharacterSetPopup) {
      ChangeCharacterSet(uint8_t(::SendDlgItemMessageA(m_hWnd, item, CB_GETCURSEL, 0, 0)));
      return TRUE;
    }
    if (code == BN_CLICKED && item == kDefineFieldsButton) {
      std::vector<MappingTargetField> fields;
      if (m_host.DefineFields(&fields)) {
        m_model.UpdateFields(std::move(fields));
        FillTarget();
        FillSource();
      }
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    const int16_t alert = m_model.Validate();
    if (alert != 0) {
      m_host.Trace("import-mapping refused " + std::to_string(alert));
      m_host.Alert(alert);
      return;
    }
    m_host.Trace("import-mapping ok action " + std::to_string(m_model.ActionToStore()) + " rows " + RowsText());
    CQVDialog::OnOK();
  }

 private:
  LMList MakeList(int item, uint32_t flags) {
    LMList list = LMNewList(m_hWnd, nullptr, int16_t(item), 0, 0, 0, 0x4, false);
    if (list == nullptr) return nullptr;
    (**list).flags |= flags;
    if (auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, item))))
      control->SetList(list);
    return list;
  }

  void Enable(int item, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, item), on ? TRUE : FALSE); }

  void AddPopupItem(int popup, const std::string& text) {
    ::SendDlgItemMessageA(m_hWnd, popup, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  // Both lists as long as the longer of the source and the rows.
  size_t RowCount() const {
    return std::max({m_model.rows().size(), m_samples.shown().size(),
                     size_t(std::max<int32_t>(m_model.facts().sourceFieldCount, 0))});
  }

  static void Resize(LMList list, size_t rows) {
    LMSelectRow(list, -1, false);
    LMDeleteRows(list, 0, (**list).rowCount);
    if (rows > 0) LMAddRows(list, 0, int32_t(rows));
  }

  void FillTarget() {
    m_model.PadRows(RowCount());
    const std::vector<MappingRow>& rows = m_model.rows();
    LMSetCheckStates(m_targetRows, kMarkPictures, int16_t(m_model.markStates()));
    Resize(m_targetRows, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t row = int32_t(i);
      const MappingRow& shown = rows[i];
      LMSetCell(m_targetRows, row, Pascal(shown.field >= 0 ? m_model.facts().fields[size_t(shown.field)].name : "").c_str());
      LMSetCellFlag(m_targetRows, row, kLMCodeMark, shown.field + 1);
      ShowMark(row, shown);
    }
    ::SendDlgItemMessageA(m_hWnd, kArrangementPopup, CB_SETCURSEL, WPARAM(m_model.arrangement() - 1), 0);
    LMInvalidate(m_targetRows);
    m_host.Trace("import-mapping rows " + RowsText() + " arrangement " + std::to_string(m_model.arrangement()));
  }

  void ShowMark(int32_t row, const MappingRow& shown) {
    LMSetCellFlag(m_targetRows, row, kLMCodeCheckState, shown.mark);
    LMSetCellFlag(m_targetRows, row, kLMCodeDimmed, shown.enabled ? 0 : 1);
    LMSetCellFlag(m_targetRows, row, kLMCodeCheckDisabled, shown.enabled ? 0 : 1);
  }

  // Every row as "name:mark", a blank row as "-".
  std::string RowsText() const {
    std::string text;
    for (const MappingRow& row : m_model.rows()) {
      if (!text.empty()) text += ',';
      text += row.field < 0 ? std::string("-")
                            : m_model.facts().fields[size_t(row.field)].name + ":" + std::to_string(row.mark);
    }
    return text;
  }

  void TakeUserRows() {
    std::vector<MappingRow> rows(size_t((**m_targetRows).rowCount));
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].field = LMGetCellFlag(m_targetRows, int32_t(i), kLMCodeMark) - 1;
      rows[i].mark = uint8_t(LMGetCellFlag(m_targetRows, int32_t(i), kLMCodeCheckState));
    }
    const int arrangement = m_model.arrangement();
    m_model.TakeUserRows(rows);
    for (size_t i = 0; i < m_model.rows().size() && i < rows.size(); ++i) {
      if (m_model.rows()[i].mark == rows[i].mark) continue;
      ShowMark(int32_t(i), m_model.rows()[i]);
      LMRedrawRow(m_targetRows, int32_t(i));
    }
    if (arrangement != m_model.arrangement())
      ::SendDlgItemMessageA(m_hWnd, kArrangementPopup, CB_SETCURSEL, WPARAM(m_model.arrangement() - 1), 0);
    m_host.Trace("import-mapping rows " + RowsText() + " arrangement " + std::to_string(m_model.arrangement()));
  }

  void FillSource() {
    m_model.PadRows(RowCount());
    Resize(m_sourceRows, RowCount());
    ShowSourceRecord(false);
    if (m_model.rows().size() > size_t((**m_targetRows).rowCount)) FillTarget();
  }

  void ShowSourceRecord(bool stepped) {
    const std::vector<std::string>& values = m_samples.shown();
    for (int32_t row = 0; row < (**m_sourceRows).rowCount; ++row)
      LMSetCell(m_sourceRows, row, Pascal(size_t(row) < values.size() ? values[size_t(row)] : "").c_str());
    LMInvalidate(m_sourceRows);
    std::string position;
    if (m_samples.position() == 0) position = ListText(kImportTexts, kNamesShownText);
    else if (m_samples.recordCount() > 0)
      position = Replaced(Replaced(ListText(kImportTexts, kRecordOfText), "^2", std::to_string(m_samples.position())),
                          "^3", std::to_string(m_samples.recordCount()));
    else position = Replaced(ListText(kImportTexts, kUnknownCountText), "^2", std::to_string(m_samples.position()));
    ::SetDlgItemTextA(m_hWnd, kPositionText, position.c_str());
    const bool next = m_samples.CanGoNext(), previous = m_samples.CanGoPrevious();
    for (int button : kNextButtons) Enable(button, next);
    for (int button : kPreviousButtons) Enable(button, previous);
    if (stepped) {
      HWND focus = ::GetFocus();
      if (focus == nullptr || !::IsWindowEnabled(focus)) {
        const int to = next ? kNextButtons[1] : previous ? kPreviousButtons[1] : IDOK;
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, WPARAM(::GetDlgItem(m_hWnd, to)), TRUE);
        if (to == IDOK) SetDialogDefaultAndCancel(this, IDOK, 0);
      }
    }
    m_host.Trace("import-mapping record " + std::to_string(m_samples.position()) + " of " +
                 std::to_string(m_samples.recordCount()) + " read " + std::to_string(m_samples.recordsRead()) +
                 " values " + (values.empty() ? std::string() : values.front()));
  }

  void ChangeCharacterSet(uint8_t characterSet) {
    if (characterSet == m_options.characterSet) return;
    ImportReader* reader = m_host.ReopenSource(characterSet);
    if (reader == nullptr) {
      ::SendDlgItemMessageA(m_hWnd, kCharacterSetPopup, CB_SETCURSEL, m_options.characterSet, 0);
      return;
    }
    m_options.characterSet = characterSet;
    m_samples.Start(*reader);
    ShowSourceRecord(false);
  }

  void ShowAction() {
    ::CheckRadioButton(m_hWnd, kAddRadio, kUpdateRadio, kAddRadio + m_model.actionChoice());
    Enable(kAlsoAddBox, m_model.updateMode());
    ::CheckDlgButton(m_hWnd, kAlsoAddBox, m_model.alsoAdd() ? BST_CHECKED : BST_UNCHECKED);
  }

  ImportMappingModel& m_model;
  ImportSampleRecords& m_samples;
  ImportMappingOptions& m_options;
  ImportMappingDialogHost& m_host;
  std::basic_string<unsigned char> m_source, m_target;
  LMList m_sourceRows = nullptr;
  LMList m_targetRows = nullptr;
};

}  // namespace

bool RunImportMappingDialog(ImportMappingModel& model, ImportSampleRecords& samples, ImportMappingOptions& options,
                            ImportMappingDialogHost& host) {
  CImportMappingDlg dialog(model, samples, options, host);
  return dialog.DoModal() == IDOK;
}

}  // namespace tabulo::exchange
