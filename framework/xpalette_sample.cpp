// The palette sample and the palette picker. See xpalette_sample.h.
#include "xpalette_sample.h"

#include "xapp.h"
#include "xpalette_buttons.h"
#include "xpalettes.h"
#include "xqd.h"

// Previews the model's current style and connects a dialog's palette controls to one model.
// XPalettePicker::Initialize gives the view the control classes, and OnInitDialog later hands the
// model to the controls that exist by then. After that, a change made by a button notifies the
// sample, which invalidates itself and is redrawn by OnDraw. The order matters, because Control
// finds nothing before the view is set and the dialog's windows exist.
IMPLEMENT_DYNCREATE(XPaletteSample, XSampleControl)

namespace {

XRTClassInfo gPaletteSampleClass{RUNTIME_CLASS(XPaletteSample), nullptr};
XRTClassInit gPaletteSampleClassInit(gPaletteSampleClass);

constexpr int16_t kFrameSize = 7;

// A channel of 8 bits widened to 16 by repeating it (0xAB: 0xABAB).
uint16_t Widen(uint32_t channel) { return static_cast<uint16_t>((channel & 0xFF) * 0x101); }

}  // namespace

XPaletteSample::~XPaletteSample() {
  if (fModel != nullptr) fModel->RemoveObserver(this);
}

void XPaletteSample::InitCtl(XPaletteCtlModel* model) {
  // Detaching first means that a second call, even with the same model, does not leave the sample
  // registered twice.
  if (fModel != nullptr) fModel->RemoveObserver(this);
  fModel = model;
  if (fModel != nullptr) fModel->AddObserver(this);
}

void XPaletteSample::OnNotify(const XAspect&) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  InvalRect(XNRect{0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)});
}

void XPaletteSample::OnDraw() {
  if (fModel == nullptr) return;
  XPaletteStyle style{};
  int type = fModel->GetPaletteStyle(style, -1);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  XNRect area{static_cast<int16_t>(client.top + 1), static_cast<int16_t>(client.left + 1),
              static_cast<int16_t>(client.bottom - 1), static_cast<int16_t>(client.right - 1)};
  XQD::BackColor(kWhiteColor);
  XQD::EraseRect(&area);
  if (style.pattern == 0) {
    // No pattern is shown as two overlapping squares around the centre. For an area from 1 to 31,
    // v is 16, the first frame runs from 14 to 21 and the second from 11 to 18.
    int16_t v = static_cast<int16_t>(area.top + (area.bottom - area.top) / 2);
    int16_t h = static_cast<int16_t>(area.left + (area.right - area.left) / 2);
    XNRect frame{v, h, static_cast<int16_t>(v + kFrameSize), static_cast<int16_t>(h + kFrameSize)};
    XQD::OffsetRect(&frame, -2, -2);
    XQD::FrameRect(&frame);
    XQD::OffsetRect(&frame, -3, -3);
    XQD::FrameRect(&frame);
  } else {
    XPattern pattern;  // cleared: a pattern the palette does not know draws nothing
    XPatternPalette::CmdIndexToPattern(style.pattern, pattern);
    XQD::PenPat(&pattern);
    // The colour is 0x00BBGGRR, so shifts of 0, 8 and 16 bring out red, green and blue in turn.
    XNRGBColor color{Widen(style.color), Widen(style.color >> 8), Widen(style.color >> 16)};
    XQD::RGBForeColor(&color);
    // Type 0 fills the area, type 1 draws a vertical and a horizontal line, and type 2 the
    // horizontal one alone.
    if (type == 0) {
      XQD::PaintRect(&area);
    } else {
      int16_t width = static_cast<int16_t>(style.lineWidth < 0 ? 1 : style.lineWidth);
      XQD::PenSize(width, width);
      if (type == 1) {
        XQD::MoveTo(static_cast<int16_t>(area.left + (area.right - area.left - width) / 2), area.top);
        // The pen extends down and to the right of its position, so the stroke is shortened by its
        // width. From 1 to 31 with width 4 it moves 26, to 27, and the pen then covers up to 31.
        XQD::Line(0, static_cast<int16_t>(area.bottom - width - area.top));
      }
      XQD::MoveTo(area.left, static_cast<int16_t>(area.top + (area.bottom - area.top - width) / 2));
      XQD::Line(static_cast<int16_t>(area.right - width - area.left), 0);
    }
    XQD::ForeColor(kBlackColor);
  }
  XQD::PenNormal();
}

bool XPalettePicker::Initialize(XWndView* view) {
  fDialogView = view;
  const struct {
    int id;
    CRuntimeClass* objectClass;
  } controls[] = {{fColorID, RUNTIME_CLASS(XColorButtonCtl)},
                  {fPatternID, RUNTIME_CLASS(XPatternButtonCtl)},
                  {fLineID, RUNTIME_CLASS(XLineButtonCtl)},
                  {fSampleID, RUNTIME_CLASS(XPaletteSample)}};
  for (const auto& control : controls)
    if (control.id != -1 && !view->AddCtlDynamic(static_cast<UINT>(control.id), control.objectClass)) return false;
  return true;
}

CWnd* XPalettePicker::Control(int id) const {
  if (id == -1 || fDialogView == nullptr) return nullptr;
  // Returns only a window object already attached to the control, never a temporary one, so the
  // dynamic casts in OnInitDialog see the real class or null.
  return CWnd::FromHandlePermanent(::GetDlgItem(fDialogView->GetNativeDialogPtr(), id));
}

void XPalettePicker::OnInitDialog() {
  for (int id : {fColorID, fPatternID, fLineID})
    if (auto* button = dynamic_cast<XPaletteButtonCtl*>(Control(id))) button->InitCtl(fModel);
  if (auto* sample = dynamic_cast<XPaletteSample*>(Control(fSampleID))) sample->InitCtl(fModel);
}

void XPalettePicker::Enable(bool enable) {
  if (fDialogView == nullptr) return;
  for (int id : {fColorID, fPatternID, fLineID})
    if (id != -1) fDialogView->SetCtlEnable(id, enable);
}

void XPalettePicker::ChangeStyleType(int type) {
  // Returning early avoids a needless redraw, since SetCurStyleType notifies even when the type
  // stays the same.
  if (type == fModel->GetCurStyleType()) return;
  // Type 0 is previewed as a filled area without lines, so the line-width button is disabled for
  // it.
  if (fLineID != -1 && fDialogView != nullptr) fDialogView->SetCtlEnable(fLineID, type != 0);
  fModel->SetCurStyleType(type);
}
