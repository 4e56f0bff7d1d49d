// The palette buttons. See xpalette_buttons.h.
#include "xpalette_buttons.h"

#include "xapp.h"
#include "xmdiframe.h"
#include "xmenu.h"
#include "xpalettes.h"

// Turns a click on a dialog button into a palette menu choice stored in a shared model. The click
// reaches OnChildNotify, passes as screen coordinates through HandleClick to the subclass's
// DoPopup, and TrackPalettePopup returns the chosen command for DoPopup to decode. InitCtl has to
// supply the model first, because the three DoPopup overrides return at once while it is null.
IMPLEMENT_DYNCREATE(XPaletteButtonCtl, CWXColorButton)
IMPLEMENT_DYNCREATE(XColorButtonCtl, XPaletteButtonCtl)
IMPLEMENT_DYNCREATE(XPatternButtonCtl, XPaletteButtonCtl)
IMPLEMENT_DYNCREATE(XLineButtonCtl, XPaletteButtonCtl)

namespace {

XRTClassInfo gPaletteButtonClass{RUNTIME_CLASS(XPaletteButtonCtl), nullptr};
XRTClassInit gPaletteButtonClassInit(gPaletteButtonClass);
XRTClassInfo gColorButtonClass{RUNTIME_CLASS(XColorButtonCtl), nullptr};
XRTClassInit gColorButtonClassInit(gColorButtonClass);
XRTClassInfo gPatternButtonClass{RUNTIME_CLASS(XPatternButtonCtl), nullptr};
XRTClassInit gPatternButtonClassInit(gPatternButtonClass);
XRTClassInfo gLineButtonClass{RUNTIME_CLASS(XLineButtonCtl), nullptr};
XRTClassInit gLineButtonClassInit(gLineButtonClass);

constexpr UINT kIndexMask = 0xFF;
constexpr XMarkType kCheckMark = 1;
constexpr COLORREF kImageColor = RGB(255, 255, 255);

// Accepts 0x8000 to 0xBFFF, bit 15 set and bit 14 clear, where the palette cells have their ids.
// 0xD40B has both bits set, so the colour dialog's command is not taken for a cell.
bool IsIndexedCommand(int cmd) { return (cmd & 0x8000) != 0 && (cmd & 0x4000) == 0; }

}  // namespace

void XPaletteButtonCtl::HandleClick(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  RECT rect{left, top, right, bottom};
  DoPopup(rect);
}

BOOL XPaletteButtonCtl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    RECT bounds;
    GetWindowRect(&bounds);
    HandleClick(static_cast<int16_t>(bounds.top), static_cast<int16_t>(bounds.left),
                static_cast<int16_t>(bounds.bottom), static_cast<int16_t>(bounds.right));
    if (pResult != nullptr) *pResult = 0;
    // TRUE ends the routing of the reflected command, so the dialog's own command handling does
    // not run for this click.
    return TRUE;
  }
  return CWXColorButton::OnChildNotify(message, wParam, lParam, pResult);
}

// The pop-up menu belongs to the button: its items are measured and drawn here.
BOOL XPaletteButtonCtl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if ((message == WM_MEASUREITEM || message == WM_DRAWITEM || message == WM_MENUCHAR) &&
      XHandleMenuItemMessage(message, wParam, lParam, &result)) {
    if (pResult != nullptr) *pResult = result;
    return TRUE;
  }
  return CWXColorButton::OnWndMsg(message, wParam, lParam, pResult);
}

int XPaletteButtonCtl::TrackPalettePopup(short menuID, const RECT& rect, int currentIndex) {
  XMenu* menu = XMenu::Create(menuID);
  if (menu == nullptr) return -1;
  menu->MarkAllItems(kXNoMark);
  if (currentIndex != -1 && menu->GetMenuItemCount() > 0) {
    // Clearing the low eight bits of the first id gives the base: for a first id of 0x8100, index
    // 5 marks command 0x8105.
    UINT base = menu->GetMenuItemID(0) & ~kIndexMask;
    menu->MarkItemByCmd(base + static_cast<UINT>(currentIndex), kCheckMark);
  }
  XPoint at{static_cast<int16_t>(rect.bottom + 1), static_cast<int16_t>(rect.left + 1)};
  UINT chosen = menu->PopupMenuSelect(at, this, 0, 0, nullptr);
  menu->Destroy();
  return static_cast<int>(chosen);
}

void XColorButtonCtl::InitCtl(XPaletteCtlModel* model) {
  XPaletteButtonCtl::InitCtl(model);
  SetImage(kColorImage, kImageColor);
}

void XColorButtonCtl::DoPopup(const RECT& rect) {
  if (m_pModel == nullptr) return;
  XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
  XColorRef current = m_pModel->GetColor(-1);
  int cmd = TrackPalettePopup(kXColorMenuID, rect, palette->ColorRefToCmdIndex(current));
  if (cmd <= 0) return;
  // Starting from the current colour means that a command which is neither a cell nor the colour
  // dialog writes the same colour back. Observers are still notified then, and SetColor still
  // turns pattern 0 into 1.
  XColorRef color = current;
  if (IsIndexedCommand(cmd))
    color = palette->CmdIndexToColorRef(cmd & kIndexMask);
  else if (static_cast<UINT>(cmd) == kXOtherColorCommand)
    XDoColorDialog(current, color);
  m_pModel->SetColor(color, -1);
}

void XPatternButtonCtl::InitCtl(XPaletteCtlModel* model) {
  XPaletteButtonCtl::InitCtl(model);
  SetImage(kPatternImage, kImageColor);
}

void XPatternButtonCtl::DoPopup(const RECT& rect) {
  if (m_pModel == nullptr) return;
  int cmd = TrackPalettePopup(kXPatternMenuID, rect, m_pModel->GetPattern(-1));
  if (cmd <= 0) return;
  // The model keeps the cell's index, not the pattern's bits, so command 0x8103 stores 3 and cell
  // 0 stores no pattern.
  m_pModel->SetPattern(cmd & kIndexMask, -1);
}

void XLineButtonCtl::InitCtl(XPaletteCtlModel* model) {
  XPaletteButtonCtl::InitCtl(model);
  SetImage(kLineImage, kImageColor);
}

void XLineButtonCtl::DoPopup(const RECT& rect) {
  if (m_pModel == nullptr) return;
  // The model holds a width and the menu an index, so the value is converted here and back again
  // before it is stored.
  int cmd = TrackPalettePopup(kXLineWidthMenuID, rect,
                              XLineWidthsPalette::LineWidthToCmdIndex(m_pModel->GetLineWidth(-1)));
  if (cmd <= 0) return;
  m_pModel->SetLineWidth(XLineWidthsPalette::CmdIndexToLineWidth(cmd & kIndexMask), -1);
}
