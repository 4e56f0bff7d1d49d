// Arrange > Align (layout_mode.h): the alignment dialog 5012 over the
// window's two choices, its radio groups (vertical 101 to 105, horizontal
// 107 to 111) and the sample (112) of three framed rectangles moved as the
// choices would move objects, with grey guides where they line up
// (align_sample.h does the geometry). OK keeps the choices in the window
// and applies code 41; Cancel changes nothing.
#include <afxwin.h>

#include "align_sample.h"
#include "colors_patterns.h"
#include "event_log.h"
#include "format_dialog_launch.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "qv_dialog.h"
#include "qv_sample_ctl.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

constexpr UINT kAlignmentTemplate = 5012;
// Has to stay equal to the align code that ApplyLayoutFormatCommand switches on.
constexpr int32_t kAlignCode = 41;

// Works on its own copy of the two choices. Clicks change the copy and redraw the sample from it,
// and the caller takes it over after OK.
class CAlignmentDlg : public CQVDialog {
 public:
  explicit CAlignmentDlg(const layout::AlignSettings& settings)
      : CQVDialog(kAlignmentTemplate, nullptr, nullptr, 1), m_settings(settings) {
    // The result is kept for Built, which the caller has to ask before DoModal.
    m_built = AddCtlDynamic(layout::kAlignSampleItem, RUNTIME_CLASS(CQVDlogSampleCtl)) != 0;
  }

  bool Built() const { return m_built; }
  layout::AlignSettings Settings() const { return m_settings; }

  BOOL OnInitDialog() override {
    const BOOL answer = CQVDialog::OnInitDialog();
    AttachSampleControl(this, layout::kAlignSampleItem);
    for (const bool vertical : {true, false}) {
      // Choice 0 gives the group's first button, and the range ends kAlignChoices - 1 further on:
      // five choices from 101 reach 105. Each group is checked within its own range, so neither
      // clears the other.
      const int first = layout::AlignRadioOf(vertical, 0);
      ::CheckRadioButton(m_hWnd, first, first + layout::kAlignChoices - 1,
                         layout::AlignRadioOf(vertical, vertical ? m_settings.vertical : m_settings.horizontal));
    }
    LogEvent("align-dialog open %d %d", int(m_settings.horizontal), int(m_settings.vertical));
    return answer;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    bool vertical = false;
    uint8_t choice = 0;
    // AlignChoiceOfRadio answers false for a button outside the two groups, and the two variables
    // are then not used.
    if (HIWORD(wParam) == BN_CLICKED && layout::AlignChoiceOfRadio(LOWORD(wParam), &vertical, &choice)) {
      uint8_t& kept = vertical ? m_settings.vertical : m_settings.horizontal;
      // A click on the button already chosen causes no redraw.
      if (kept != choice) {
        kept = choice;
        InvalidateSampleControl(this, layout::kAlignSampleItem);
        LogEvent("align-dialog choice %d %d", int(m_settings.horizontal), int(m_settings.vertical));
      }
    }
    // The base gets the command in each case, so OK and Cancel still reach it.
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != layout::kAlignSampleItem) return;
    const layout::LayoutRect area =
        layout::AlignSampleArea(layout::LayoutRect{bounds.top, bounds.left, bounds.bottom, bounds.right});
    XNRGBColor saved{};
    // The drawing colour is shared state, so it is saved here and put back after the last
    // rectangle.
    XQD::GetForeColor(&saved);
    const XNRGBColor black{0, 0, 0};
    XQD::RGBForeColor(&black);
    XQD::PenNormal();
    XQD::PenPat(toolbox::kGrayPatternCode);
    for (const layout::GuideLine& line : layout::AlignSampleGuides(area, m_settings)) {
      XQD::MoveTo(line.h1, line.v1);
      XQD::LineTo(line.h2, line.v2);
    }
    // Returns to the solid pen; otherwise the rectangles would be drawn in the guides' grey
    // pattern. They come after the guides and so lie over them.
    XQD::PenNormal();
    const layout::AlignSample sample = layout::PlaceAlignSample(area, m_settings);
    for (const layout::LayoutRect& box : sample.boxes) {
      const ::XNRect r{box.top, box.left, box.bottom, box.right};
      XQD::FrameRect(&r);
    }
    XQD::RGBForeColor(&saved);
    LogEvent("align-dialog sample %d %d middle at %d %d", int(m_settings.horizontal), int(m_settings.vertical),
             sample.boxes[1].left, sample.boxes[1].top);
  }

 private:
  layout::AlignSettings m_settings;
  bool m_built = false;
};

}  // namespace

int32_t LayoutAlignCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  // A text being edited is ended before the dialog opens, so the alignment works on finished
  // objects; a negative index means none is being edited.
  if (window.editingText >= 0) EndLayoutTextEditing(doc);
  CAlignmentDlg dialog(window.align);
  if (!dialog.Built()) {
    LogDialogResult("align-dialog", -1);
    return 0;
  }
  const int result = int(dialog.DoModal());
  LogDialogResult("align-dialog", result);
  // Leaves before the window's choices are touched.
  if (result != IDOK) return 0;
  // Must come before the command below, which reads the choices from the window and not from the
  // dialog. They stay stored even when that command returns 0, as it does with nothing selected.
  window.align = dialog.Settings();
  return ApplyLayoutFormatCommand(doc, kAlignCode);
}

}  // namespace tabulo::app
