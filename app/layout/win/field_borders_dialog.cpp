// The field borders dialog: the field borders model maps its six boxes to
// the border flags and the palette picker's three styles to the fill, the
// border pen and the baseline pen; pop-up 107 chooses the style the picker
// edits. The sample is a field frame of the sample's repetitions drawn with
// those formats in plain lines and solid fills (patterns show as solid).
#include "field_borders_dialog.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>

#include "event_log.h"
#include "field_borders_model.h"
#include "format_dialog_caption.h"
#include "format_dialog_launch.h"
#include "format_sample.h"
#include "new_objects.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "xmenu.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

constexpr UINT kFieldBordersTemplate = 5011;
constexpr int kStylePopup = 107, kColourButton = 108, kPatternButton = 109, kWidthButton = 110;
constexpr int kPaletteSample = 111, kSampleItem = 112;
constexpr int16_t kStyleMenu = 41, kSeparatorsShown = 0;
constexpr int kSampleInsetAcross = 6, kSampleInsetDown = 8;
// A fill or pen with this pattern index is not drawn at all: DrawFrame skips the brush for it and
// its line lambda returns at once.
constexpr uint8_t kNoPattern = 1;

COLORREF ColourOf(const layout::GraphicFormat& format) {
  return RGB(format.colour[0], format.colour[1], format.colour[2]);
}

// Boxes and palette reach m_formats by two paths. A box click stores the flags straight from
// OnWndMsg; a change in the picker goes to m_palette, whose observer m_watch calls StylesChanged
// to copy the styles over. Both then invalidate the sample, and DrawSample reads only m_formats,
// so a new setting has to be stored there before the redraw.
class CFieldBordersDlg : public CQVDialog {
 public:
  CFieldBordersDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats)
      : CQVDialog(kFieldBordersTemplate, nullptr, nullptr, 1),
        m_formats(formats),
        m_picker(kColourButton, kPatternButton, kWidthButton, kPaletteSample, &m_palette),
        m_watch([this] { StylesChanged(); }) {
    // When the sample control cannot be added, the picker is not initialized either. Built() is
    // then false and FieldBordersCommand returns before DoModal.
    m_built = AddCtlDynamic(kSampleItem, RUNTIME_CLASS(CQVDlogSampleCtl)) != 0 && m_picker.Initialize(this);
    FillFormatDialogCaption(this, doc);
    // The palette model is filled before m_watch observes it, which happens in OnInitDialog, so
    // loading does not run StylesChanged on a dialog without a window.
    for (int style = fm::kFillStyle; style <= fm::kBaselineStyle; ++style) {
      const fm::PaletteStyle value = fm::PaletteStyleOf(m_formats, style);
      m_palette.SetPaletteStyle(XPaletteStyle{value.colour, value.patternIndex, value.width}, style);
    }
    // The style pop-up is opened on item 2 in OnInitDialog. The two starting choices are set apart
    // from each other, so change them together.
    m_palette.SetCurStyleType(fm::kBorderPenStyle);
  }
  // The watch is declared after the palette model and is destroyed before it, so it is taken off
  // the observer list here, while both still exist. This also runs for a dialog that was never
  // shown, where m_styles is still null.
  ~CFieldBordersDlg() override {
    m_palette.RemoveObserver(&m_watch);
    if (m_styles != nullptr) m_styles->Destroy();
  }

  bool Built() const { return m_built; }
  const layout::DefaultFormats& Formats() const { return m_formats; }

  BOOL OnInitDialog() override {
    const BOOL answer = CQVDialog::OnInitDialog();
    m_picker.OnInitDialog();
    AttachSampleControl(this, kSampleItem);
    const fm::BorderChecks checks = fm::ChecksOfBorderFlags(m_formats.borderFlags);
    for (int n = 0; n < fm::kBorderBoxCount; ++n)
      ::CheckDlgButton(m_hWnd, fm::kBorderBoxes[n].item, checks[size_t(n)] ? BST_CHECKED : BST_UNCHECKED);
    m_styles = EnabledMenu(kStyleMenu);
    DialogHostRef(this).SetPopupMenu(kStylePopup, kSeparatorsShown, 2, m_styles, 1, 1, 0);
    m_palette.AddObserver(&m_watch);
    // Until this is set, OnWndMsg leaves commands to the base class, so nothing sent while the
    // controls are being filled can write half-loaded boxes into the formats.
    m_loaded = true;
    LogEvent("field-borders-dialog open flags 0x%02X", unsigned(m_formats.borderFlags));
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // The base class sees the message first and its answer is returned unchanged; the code below
    // only reacts to the state it leaves.
    const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      // The range test needs the six boxes to have consecutive item numbers starting at the first
      // table entry. The loops elsewhere take each number from the table instead.
      if (code == BN_CLICKED && item >= fm::kBorderBoxes[0].item && item <= fm::kBorderBoxes[0].item + 5) {
        m_formats.borderFlags = fm::StoreBorderChecks(Checks(), m_formats.borderFlags);
        InvalidateSampleControl(this, kSampleItem);
        LogEvent("field-borders-dialog flags 0x%02X", unsigned(m_formats.borderFlags));
      } else if (code == CBN_SELCHANGE && item == kStylePopup) {
        const int style = fm::BorderStyleOfItem(ShownPopupItem(m_hWnd, kStylePopup));
        m_picker.ChangeStyleType(style);  // sets the model's style too
        LogEvent("field-borders-dialog style %d line width %d", style,
                 ::IsWindowEnabled(::GetDlgItem(m_hWnd, kWidthButton)) ? 1 : 0);
      }
    }
    return handled;
  }

  void OnOK() override {
    // A failed data exchange keeps the dialog open. The boxes are read once more below, while the
    // palette styles are already in m_formats through StylesChanged.
    if (!UpdateData(TRUE)) return;
    m_formats.borderFlags = fm::StoreBorderChecks(Checks(), m_formats.borderFlags);
    LogEvent("field-borders-dialog ok flags 0x%02X", unsigned(m_formats.borderFlags));
    CQVDialog::OnOK();
  }

  // The frame is sized from the least extent of one repetition, stretched by SampleFieldExtent for
  // the repetition count, then centred in the inset area.
  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    HDC dc = XQD::GetDC();
    if (dc == nullptr) return;
    const RECT area{bounds.left + kSampleInsetAcross, bounds.top + kSampleInsetDown, bounds.right - kSampleInsetAcross,
                    bounds.bottom - kSampleInsetDown};
    const int repetitions = fm::SampleRepetitions(m_formats.repetitions, false);
    // The text style is a copy, so the size used for the sample never gets into the formats that
    // OK applies.
    layout::TextCharStyle text = m_formats.text;
    text.size = fm::SampleTextSize(text.size);
    const layout::PointExtent least =
        layout::FieldFrameExtent(0, text, m_formats.borderFlags, m_formats.pen, m_formats.fill, 1);
    const fm::SampleExtent extent = fm::SampleFieldExtent(least.h, least.v, repetitions);
    const int left = area.left + fm::CentredOffset(area.right - area.left, extent.width);
    const int top = area.top + fm::CentredOffset(area.bottom - area.top, extent.height);
    const RECT frame{left, top, left + extent.width, top + extent.height};
    // The clip keeps a frame larger than the area from painting over its surroundings. RestoreDC
    // removes it, so it does not stay on the DC after this call.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    DrawFrame(dc, frame, repetitions);
    ::RestoreDC(dc, saved);
    LogEvent("field-borders-dialog sample repetitions %d at %ld %ld %ld %ld", repetitions, frame.top, frame.left,
             frame.bottom, frame.right);
  }

 private:
  // The result has the order of kBorderBoxes, the same order in which OnInitDialog reads the
  // checks. Any state other than checked counts as off.
  fm::BorderChecks Checks() const {
    fm::BorderChecks checks{};
    for (int n = 0; n < fm::kBorderBoxCount; ++n)
      checks[size_t(n)] = ::IsDlgButtonChecked(m_hWnd, fm::kBorderBoxes[n].item) == BST_CHECKED;
    return checks;
  }

  // The fill, the checked sides, the lines between repetitions and the
  // baselines, each repetition a column (side by side) or a row.
  void DrawFrame(HDC dc, const RECT& frame, int repetitions) const {
    const layout::DefaultFormats& f = m_formats;
    // The fill comes first so that the borders and baselines lie on top of it.
    if (f.fill.pattern != kNoPattern) {
      HBRUSH brush = ::CreateSolidBrush(ColourOf(f.fill));
      ::FillRect(dc, &frame, brush);
      ::DeleteObject(brush);
    }
    // The sign carries the direction and the size the count: -3 means three columns side by side,
    // 3 means three rows.
    const int count = std::abs(repetitions);
    const bool across = repetitions < 0;
    // The width is the low seven bits and at least 1, so 0x83 gives 3 and 0x80 gives 1. The old
    // pen is selected back before the deletion, as GDI does not delete a pen still selected in a
    // DC.
    const auto line = [dc](const layout::GraphicFormat& pen, int h1, int v1, int h2, int v2) {
      if (pen.pattern == kNoPattern) return;
      HPEN drawn = ::CreatePen(PS_SOLID, std::max<int>(1, pen.width & 0x7F), ColourOf(pen));
      HGDIOBJ old = ::SelectObject(dc, drawn);
      ::MoveToEx(dc, h1, v1, nullptr);
      ::LineTo(dc, h2, v2);
      ::SelectObject(dc, old);
      ::DeleteObject(drawn);
    };
    // A RECT's right and bottom lie just outside it, so the last pixel column and row are one
    // less.
    const int l = frame.left, t = frame.top, r = frame.right - 1, b = frame.bottom - 1;
    // Bits 0x01, 0x02, 0x04 and 0x08 are the top, left, bottom and right sides; 0x10 is the lines
    // between repetitions and 0x40 the baselines.
    if (f.borderFlags & 0x01) line(f.pen, l, t, r, t);
    if (f.borderFlags & 0x02) line(f.pen, l, t, l, b);
    if (f.borderFlags & 0x04) line(f.pen, l, b, r, b);
    if (f.borderFlags & 0x08) line(f.pen, r, t, r, b);
    for (int n = 0; n < count; ++n) {
      // Multiplying before dividing makes neighbouring cells share an edge and the last one end
      // exactly at the far side. With l 10, r 110 and three columns the edges are 10, 43, 76 and
      // 110.
      const int h0 = across ? l + (r - l) * n / count : l, h1 = across ? l + (r - l) * (n + 1) / count : r;
      const int v0 = across ? t : t + (b - t) * n / count, v1 = across ? b : t + (b - t) * (n + 1) / count;
      // The first repetition is left out because its leading edge is the outer side, which has its
      // own flag.
      if ((f.borderFlags & 0x10) && n > 0) {
        if (across)
          line(f.pen, h0, t, h0, b);
        else
          line(f.pen, l, v0, r, v0);
      }
      if (f.borderFlags & 0x40) line(f.baseline, h0 + 2, v1 - 3, h1 - 2, v1 - 3);
    }
  }

  void StylesChanged() {
    // The watch does not say which style changed, so all three are copied back.
    for (int style = fm::kFillStyle; style <= fm::kBaselineStyle; ++style) {
      XPaletteStyle value{};
      m_palette.GetPaletteStyle(value, style);
      fm::StorePaletteStyle(style, fm::PaletteStyle{value.color, value.pattern, value.lineWidth}, &m_formats);
    }
    InvalidateSampleControl(this, kSampleItem);
    LogEvent("field-borders-dialog palette changed");
  }

  layout::DefaultFormats m_formats;
  XPaletteCtlModel m_palette;
  XPalettePicker m_picker;
  PaletteChangeWatch m_watch;
  XMenu* m_styles = nullptr;
  bool m_built = false;
  bool m_loaded = false;
};

}  // namespace

int32_t FieldBordersCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  CFieldBordersDlg dialog(doc, FormatsForDialog(doc));
  if (!dialog.Built()) {
    LogDialogResult("field-borders-dialog", -1);
    return 0;
  }
  const int result = int(dialog.DoModal());
  LogDialogResult("field-borders-dialog", result);
  // Cancel comes through here too; the accepted argument tells ApplyDialogResult which codes to
  // choose.
  return ApplyDialogResult(doc, fm::FormatDialog::kFieldBorders, result == IDOK, false, dialog.Formats());
}

}  // namespace tabulo::app
