// The table view dialog (table_view_dialog.h) over its model
// (table_view_dialog_model.h): the check boxes, the row height and its unit
// move through the model, which keeps the enabling and refuses a height
// out of range; the grid's colour (108) and pattern (109) are chosen with
// the palette picker over its sample (110), enabled while either grid box
// is checked. A picker that cannot be bound ends the dialog as cancelled.
#include "table_view_dialog.h"

#include <afxwin.h>

#include <string>

#include "alert_wiring.h"
#include "column_width_dialog.h"
#include "event_log.h"
#include "format_sample.h"
#include "qv_dialog.h"
#include "table_view_dialog_model.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"

namespace tabulo::app {
namespace {

constexpr UINT kTemplate = 5026;
// One list drives the first check marks, the click handling and the logged options, so a box
// missing here would get none of them.
constexpr int kBoxes[] = {100, 101, 102, 103, 104, 105, 106, 107, layout::kFixedRowHeightBox};
constexpr int kNoLineButton = -1, kFillStyleType = 0;

std::string UnitName(int unit) { return browse::MeasureUnitName(uint8_t(unit)); }

// Shows the model's state and passes each change back to it. The results in m_settings and m_unit
// are filled by DoDataExchange when the model accepts the input, and RunTableViewDialog reads them
// after the dialog closes.
class CTableViewDlg : public CQVDialog {
 public:
  explicit CTableViewDlg(layout::TableViewDialogModel* model)
      : CQVDialog(kTemplate, nullptr, nullptr, 1),
        m_model(model),
        m_picker(layout::kGridColourButton, layout::kGridPatternButton, kNoLineButton, layout::kGridSample, &m_palette) {
    // A constructor cannot return a failure, so the result is kept for Built, which must be asked
    // before DoModal.
    m_built = m_picker.Initialize(this);
    m_palette.SetPaletteStyle(XPaletteStyle{m_model->colour(), m_model->patternIndex(), 0}, kFillStyleType);
    m_palette.SetCurStyleType(kFillStyleType);
  }

  bool Built() const { return m_built; }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_picker.OnInitDialog();
    for (int box : kBoxes) ::CheckDlgButton(m_hWnd, box, m_model->Checked(box) ? BST_CHECKED : BST_UNCHECKED);
    // The pop-up's items 1 to 3 are its rows 0 to 2.
    for (int unit = 0; unit < 3; ++unit)
      ::SendDlgItemMessageA(m_hWnd, layout::kRowHeightUnitPopup, CB_ADDSTRING, 0, LPARAM(UnitName(unit).c_str()));
    ::SendDlgItemMessageA(m_hWnd, layout::kRowHeightUnitPopup, CB_SETCURSEL, m_model->UnitItem() - 1, 0);
    ShowHeight();
    Follow();
    LogEvent("table view dialog options%s height [%s] %s", Options().c_str(), m_model->rowHeightText().c_str(),
             UnitName(m_model->UnitItem() - 1).c_str());
    return TRUE;
  }

  // Box clicks and unit changes are answered here and go no further; everything else goes on to
  // the base class.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND) {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (code == BN_CLICKED && IsBox(id)) {
        if (m_model->SetChecked(id, ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)) FocusHeight();
        // One box can change what others allow, so the enabling is renewed after each click.
        Follow();
        *pResult = 0;
        return TRUE;
      }
      if (id == layout::kRowHeightUnitPopup && code == CBN_SELCHANGE) {
        // The typed height goes to the model before the unit changes; otherwise ShowHeight would
        // overwrite it with the model's earlier text.
        m_model->SetRowHeightText(HeightText());
        const LRESULT row = ::SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0);
        // Rows count from 0 and the model's items from 1, so row 2 is item 3. A negative row means
        // no selection. After a refusal the pop-up is set back to the unit the model still holds.
        if (row < 0 || !m_model->ChooseUnitItem(int(row) + 1)) ::MessageBeep(MB_OK);
        ::SendDlgItemMessageA(m_hWnd, id, CB_SETCURSEL, m_model->UnitItem() - 1, 0);
        ShowHeight();
        FocusHeight();
        *pResult = 0;
        return TRUE;
      }
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void DoDataExchange(CDataExchange* pDX) override {
    CQVDialog::DoDataExchange(pDX);
    // The exchange also runs towards the controls, but OnInitDialog fills those, so only the
    // saving direction has work here.
    if (!pDX->m_bSaveAndValidate) return;
    XPaletteStyle chosen{};
    m_palette.GetPaletteStyle(chosen, kFillStyleType);
    m_model->SetGrid(int(chosen.pattern), chosen.color);
    m_model->SetRowHeightText(HeightText());
    // Save comes after the grid and height are handed over, since it judges and writes out the
    // model's state. On refusal PrepareEditCtrl names the field that gets the focus, and Fail
    // throws, which keeps the dialog open.
    if (!m_model->Save(&m_settings, &m_unit)) {
      LogEvent("table view dialog refused height [%s]", m_model->rowHeightText().c_str());
      ::MessageBeep(MB_OK);
      pDX->PrepareEditCtrl(layout::kRowHeightEdit);
      pDX->Fail();
    }
  }

  // Meaningful only after DoModal has returned IDOK.
  layout::TableSettings m_settings;
  uint8_t m_unit = 0;

 private:
  static bool IsBox(int id) {
    for (int box : kBoxes)
      if (box == id) return true;
    return false;
  }
  std::string Options() const {
    std::string text;
    for (int box : kBoxes)
      if (m_model->Checked(box)) text += " " + std::to_string(box);
    return text;
  }
  std::string HeightText() const {
    // Holds 63 characters and the closing zero; longer input is cut. Zeroed first, so a failed
    // read gives an empty text.
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, layout::kRowHeightEdit, text, sizeof text);
    return text;
  }
  void ShowHeight() { ::SetDlgItemTextA(m_hWnd, layout::kRowHeightEdit, m_model->rowHeightText().c_str()); }
  void FocusHeight() {
    // Selects the whole height, so typing replaces it.
    HWND edit = ::GetDlgItem(m_hWnd, layout::kRowHeightEdit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
  }
  void Follow() {
    // Boxes 100, 101 and 104 and the fixed row height box are not listed, so their enabling is
    // left alone. A control absent from the template is skipped.
    for (int id : {102, 103, 105, 106, 107, int(layout::kRowHeightEdit), int(layout::kRowHeightUnitPopup)})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, m_model->Enabled(id));
    // The colour button's state stands for the whole picker, pattern included.
    m_picker.Enable(m_model->Enabled(layout::kGridColourButton));
  }

  // Borrowed: the model must outlive the dialog, as the local one in RunTableViewDialog does.
  layout::TableViewDialogModel* m_model;
  // Must stay declared before m_picker, which receives its address during construction.
  XPaletteCtlModel m_palette;
  XPalettePicker m_picker;
  bool m_built = false;
};

}  // namespace

// Returns false when the picker is missing or the user cancels, with the layout and the unit
// unchanged. An accepted dialog returns true, also when the write reports an error and the alert
// is shown.
bool RunTableViewDialog(layout::WindowLayout* layout, uint8_t* rowHeightUnit) {
  layout::TableViewDialogModel model(layout::LoadTableSettings(layout->layoutSlot, layout->fileSlot, layout->key),
                                     *rowHeightUnit);
  // The picker's sample is a drawn control of its own class.
  EnsureSampleControlClass();
  CTableViewDlg dialog(&model);
  if (!dialog.Built()) {
    LogEvent("table view dialog cancelled: no grid picker");
    return false;
  }
  if (dialog.DoModal() != IDOK) {
    LogEvent("table view dialog cancelled");
    return false;
  }
  *rowHeightUnit = dialog.m_unit;
  const int16_t error = layout::SaveTableSettings(layout->layoutSlot, layout->key, dialog.m_settings);
  // The open layout takes the new flags only once they are stored, so a failed write leaves its
  // former flags in place.
  if (error == 0) layout->tableViewFlags = dialog.m_settings.flags;
  LogEvent("table view dialog saved flags %04X height %d grid %d %06X error %d", dialog.m_settings.flags,
           int(dialog.m_settings.rowHeight), int(dialog.m_settings.grid.pattern),
           unsigned(layout::ColourOf(dialog.m_settings.grid.colour)), int(error));
  if (error != 0) ShowErrorAlert(error);
  return true;
}

}  // namespace tabulo::app
