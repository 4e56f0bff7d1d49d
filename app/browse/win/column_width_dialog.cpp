// The column width dialog (column_width_dialog.h) over its model
// (column_width_model.h): the edit and the unit pop-up move their values
// through the model, which converts them and refuses a width out of range.
#include "column_width_dialog.h"

#include <afxwin.h>

#include <string>

#include "column_width_model.h"
#include "event_log.h"
#include "qv_dialog.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr UINT kTemplate = 5517;
constexpr int kCountText = 100, kWidthEdit = 101, kUnitPopup = 102;
std::string UnitName(uint8_t unit) { return MeasureUnitName(unit); }

// The typed text enters the model through SetWidthText before a unit change and again on OK;
// ShowWidth writes the model's text back to the edit. The model is borrowed and must outlive the
// dialog. m_width and m_unit are meaningful only once DoModal has returned IDOK.
class CColumnWidthDlg : public CQVDialog {
 public:
  explicit CColumnWidthDlg(ColumnWidthModel* model) : CQVDialog(kTemplate, nullptr, nullptr, 1), m_model(model) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, kCountText, m_model->CountText().c_str());
    // Added in value order, because the pop-up's index is used directly as the unit number: index
    // 2 is points. Sorting or reordering the list would select the wrong unit.
    for (uint8_t unit = layout::kUnitInches; unit <= layout::kUnitPoints; ++unit)
      ::SendDlgItemMessageA(m_hWnd, kUnitPopup, CB_ADDSTRING, 0, LPARAM(UnitName(unit).c_str()));
    ::SendDlgItemMessageA(m_hWnd, kUnitPopup, CB_SETCURSEL, m_model->unit(), 0);
    ShowWidth();
    return FALSE;  // the focus is on the width
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kUnitPopup && HIWORD(wParam) == CBN_SELCHANGE) {
      // The model takes the typed text first, so the conversion starts from what the user sees.
      m_model->SetWidthText(WidthText());
      const LRESULT chosen = ::SendDlgItemMessageA(m_hWnd, kUnitPopup, CB_GETCURSEL, 0, 0);
      // With nothing selected CB_GETCURSEL gives -1, which the cast would turn into 255, so the
      // sign is tested first.
      if (chosen < 0 || !m_model->ChangeUnit(uint8_t(chosen))) {
        // The shown text is no width: the unit stays.
        ::MessageBeep(MB_OK);
        ::SendDlgItemMessageA(m_hWnd, kUnitPopup, CB_SETCURSEL, m_model->unit(), 0);
      }
      // Runs after a refusal too, which puts the focus back on the edit with its text selected.
      ShowWidth();
      *pResult = 0;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void DoDataExchange(CDataExchange* pDX) override {
    CQVDialog::DoDataExchange(pDX);
    // OnInitDialog fills the controls itself, so only the saving pass has work here.
    if (!pDX->m_bSaveAndValidate) return;
    m_model->SetWidthText(WidthText());
    if (!m_model->Save(&m_width, &m_unit)) {
      LogEvent("column width refused [%s]", m_model->widthText().c_str());
      ::MessageBeep(MB_OK);
      // Names the control that Fail returns the focus to, so it must come first: Fail throws, and
      // the dialog stays open.
      pDX->PrepareEditCtrl(kWidthEdit);
      pDX->Fail();
    }
  }

  int16_t m_width = 0;
  uint8_t m_unit = 0;

 private:
  std::string WidthText() const {
    // Holds 63 characters and the terminator; longer text is cut.
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, kWidthEdit, text, sizeof text);
    return text;
  }
  // The width's whole text selected, as typing replaces it.
  void ShowWidth() {
    ::SetDlgItemTextA(m_hWnd, kWidthEdit, m_model->widthText().c_str());
    HWND edit = ::GetDlgItem(m_hWnd, kWidthEdit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    ::SetFocus(edit);
    LogEvent("column width shows [%s] %s count %s", WidthText().c_str(), UnitName(m_model->unit()).c_str(),
             m_model->CountText().c_str());
  }

  ColumnWidthModel* m_model;
};

}  // namespace

std::string MeasureUnitName(uint8_t unit) {
  // Inches, centimetres, points from the third string on.
  constexpr int16_t kUnitNames = 1019;
  XString text;
  // Unit 0 asks for index 2 and unit 2 for index 4.
  XGetIndString(text, kUnitNames, int32_t(unit) + 2, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

bool RunColumnWidthDialog(uint8_t* unit, int16_t* widthPoints, int16_t columnCount) {
  ColumnWidthModel model(*unit, *widthPoints, columnCount);
  CColumnWidthDlg dialog(&model);
  // The caller's unit and width are left untouched unless OK was accepted.
  if (dialog.DoModal() != IDOK) {
    LogEvent("column width cancelled");
    return false;
  }
  *widthPoints = dialog.m_width;
  *unit = dialog.m_unit;
  LogEvent("column width chose %d points unit %d", int(*widthPoints), int(*unit));
  return true;
}

}  // namespace tabulo::browse
