// Layouts > Layout Options (layout_rulers.h): dialog 5016 over the window's
// ruler unit (pop-up 100), grid spacing (real-number edit 101, three
// decimals, 0 to the unit's largest) and the unit the spacing is typed in
// (pop-up 102); both pop-ups show menu 42. Changing the spacing's unit
// shows the value converted; OK stores the unit, the spacing's unit and
// the spacing in whole points (graphic_rulers.h), and redraws the rulers
// and the size palette when the ruler unit changed.
#include <afxwin.h>

#include <cmath>

#include "event_log.h"
#include "format_dialog_launch.h"
#include "graphic_rulers.h"
#include "layout_mode.h"
#include "layout_rulers.h"
#include "measure_units.h"
#include "number_edit_ctls.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "ruler_drawing.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

constexpr UINT kLayoutOptionsTemplate = 5016;
constexpr int kRulerUnitPopup = 100, kSpacingEdit = 101, kSpacingUnitPopup = 102;
constexpr int16_t kUnitsMenu = 42;
constexpr int16_t kDecimals = 3;
constexpr int16_t kSeparatorsShown = 0;

double AsDouble(XFixed value) { return double(value) / 65536.0; }
XFixed AsFixed(double value) { return XFixed(std::llround(value * 65536.0)); }

class CLayoutOptionsDlg : public CQVDialog {
 public:
  explicit CLayoutOptionsDlg(shell::DocRecord* doc)
      : CQVDialog(kLayoutOptionsTemplate, nullptr, nullptr, 1), m_doc(doc), m_shownUnit(doc->gridSpacingUnit) {}
  ~CLayoutOptionsDlg() override {
    if (m_units != nullptr) m_units->Destroy();
  }

  bool UnitChanged() const { return m_unitChanged; }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_units = EnabledMenu(kUnitsMenu);
    DialogHostRef(this).SetPopupMenu(kRulerUnitPopup, kSeparatorsShown, int16_t(m_doc->rulerUnit + 1), m_units, 1, 1, 0);
    DialogHostRef(this).SetPopupMenu(kSpacingUnitPopup, kSeparatorsShown, int16_t(m_shownUnit + 1), m_units, 1, 1, 0);
    ShowSpacing(layout::GridSpacingShown(m_doc->gridSpacing, m_shownUnit), true);
    LogEvent("layout-options open unit %d spacing %d in %d", int(m_doc->rulerUnit), int(m_doc->gridSpacing),
             int(m_shownUnit));
    return FALSE;  // the focus is on the spacing
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kSpacingUnitPopup && HIWORD(wParam) == CBN_SELCHANGE) {
      const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
      SpacingUnitChanged();
      return handled;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kRulerUnitPopup && HIWORD(wParam) == CBN_SELCHANGE) {
      const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
      LogEvent("layout-options ruler unit %d", int(UnitOf(kRulerUnitPopup)));
      return handled;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    const uint8_t unit = UnitOf(kRulerUnitPopup);
    m_unitChanged = unit != m_doc->rulerUnit;
    m_doc->rulerUnit = unit;
    m_doc->gridSpacingUnit = UnitOf(kSpacingUnitPopup);
    m_doc->gridSpacing = layout::GridSpacingFromValue(AsFixed(Edit()->GetValue()), m_doc->gridSpacingUnit);
    LogEvent("layout-options ok unit %d spacing %d in %d", int(m_doc->rulerUnit), int(m_doc->gridSpacing),
             int(m_doc->gridSpacingUnit));
    CQVDialog::OnOK();
  }

 private:
  CQVRealEditCtl* Edit() { return RealEditOf(this, kSpacingEdit); }
  // The unit a pop-up shows (its current item is kept only when the
  // selection change reaches the control itself).
  uint8_t UnitOf(int popup) const {
    const int item = ShownPopupItem(m_hWnd, popup);
    return item >= 1 && item <= 3 ? uint8_t(item - 1) : uint8_t(0);
  }

  // The value in the shown unit's range; at the opening the focus goes to
  // it with its text selected (a unit chosen later keeps the focus on its
  // pop-up).
  void ShowSpacing(XFixed value, bool focus) {
    CQVRealEditCtl* edit = Edit();
    edit->SetRange(0, AsDouble(layout::GridSpacingMaximum(m_shownUnit)), kDecimals, 0);
    edit->SetValue(AsDouble(value), true);
    if (!focus) return;
    edit->SetFocus();
    edit->SetSel(0, 0x7FFF);
  }

  // The value shown converted through points into the new unit.
  void SpacingUnitChanged() {
    const uint8_t unit = UnitOf(kSpacingUnitPopup);
    if (unit == m_shownUnit) return;
    const XFixed points = layout::UnitToPoints(AsFixed(Edit()->GetValue()), m_shownUnit);
    m_shownUnit = unit;
    ShowSpacing(layout::PointsToUnit(points, unit), false);
    LogEvent("layout-options spacing unit %d", int(unit));
  }

  shell::DocRecord* m_doc;
  uint8_t m_shownUnit;
  XMenu* m_units = nullptr;
  bool m_unitChanged = false;
};

}  // namespace

int32_t LayoutOptionsCommand(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return 0;
  CLayoutOptionsDlg dialog(doc);
  const int result = int(dialog.DoModal());
  LogDialogResult("layout-options", result);
  if (result != IDOK) return 0;
  if (dialog.UnitChanged()) SetLayoutMeasureUnit(doc, doc->rulerUnit);
  return 1;
}

}  // namespace tabulo::app
