// The tool palette and the format palettes of layout mode's status strip
// (layout_mode.h): the current tool of each window, the tool buttons
// tracked while held (a release outside changes nothing, a second click on
// the current tool within the double-click time keeps it chosen), the
// field tool, and the pop-up menus of the fill colour, fill pattern,
// effect, pen colour (the text colours while Ctrl is down), pen pattern and
// line width buttons, whose choice becomes the current format and is
// applied as a format command. What the strip draws comes from here.
#include <windows.h>
#include <wfc.h>

#include "app_preferences.h"
#include "apply_formats.h"
#include "event_log.h"
#include "follow_mouse.h"
#include "layout_context_menu.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "status_area.h"
#include "tool_palette.h"
#include "xevt.h"
#include "xmdiframe.h"
#include "xmenu.h"
#include "xpalettes.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCounterList = 1004;
constexpr int kFieldToolItem = 10, kPartToolItem = 11, kNoLineItem = 18, kWidthUnitItem = 19;
constexpr int kFieldToolRect = 19, kPartToolRect = 20;
// The pop-up button rectangles and their menus: fill colour, fill pattern,
// effect, pen colour (the text colours with Ctrl), pen pattern, line width.
constexpr int kFirstPaletteButton = 2, kLastPaletteButton = 7;
constexpr short kPaletteMenus[6] = {182, 183, 68, 184, 185, 180};
constexpr short kTextColourMenu = 181;
constexpr int kTextColourCode = 21;
// The format code each button's choice applies.
constexpr int kPaletteCodes[6] = {layout::kFillColourCode, layout::kFillPatternCode, layout::kFillEffectCode,
                                  layout::kPenColourCode, layout::kPenPatternCode, layout::kPenWidthCode};
// The effects menu's items in order: none, embossed, engraved, drop shadow.
constexpr uint8_t kEffects[4] = {0, 1, 2, 4};

layout::RememberedTool& Remembered() {
  static layout::RememberedTool remembered;
  return remembered;
}

bool KeepEveryTool() { return (shell::gAppPreferences.flags & shell::kAppPrefKeepToolSelected) != 0; }

std::string ListItem(int item) {
  XString text;
  XGetIndString(text, kCounterList, item - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

void Choose(shell::DocRecord* doc, layout::ToolChoice choice) {
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  window.tool = choice.tool;
  window.toolSticky = choice.sticky;
  LogEvent("layout tool %d", int(choice.tool));
  LogEvent("layout tool sticky %d", choice.sticky ? 1 : 0);
  browse::InvalStatusArea(doc);
}

constexpr UINT kOtherPenColour = 54282, kOtherFillColour = 54283;

// The chosen menu item as the value the code takes; false when it gives
// none. The colour menus' last item asks the system's colour dialog.
bool PaletteValue(shell::DocRecord* doc, int code, UINT chosen, int32_t* value) {
  if (chosen == kOtherPenColour || chosen == kOtherFillColour) {
    const layout_mode::PaletteFormats now = layout_mode::SelectionFormats(doc);
    XColorRef colour = 0;
    if (!XDoColorDialog(layout::ColourOf(chosen == kOtherPenColour ? now.pen.colour : now.fill.colour), colour))
      return false;
    *value = int32_t(colour);
    return true;
  }
  const int index = int(chosen & 0xFF);
  switch (code) {
    case layout::kFillColourCode:
    case layout::kPenColourCode:
    case kTextColourCode:
      *value = int32_t(XColorPalette::GetGlobalColorPalette()->CmdIndexToColorRef(index));
      return true;
    case layout::kFillPatternCode:
    case layout::kPenPatternCode:
      *value = index + 1;
      return true;
    case layout::kPenWidthCode:
      *value = XLineWidthsPalette::CmdIndexToLineWidth(index);
      return true;
    case layout::kFillEffectCode:
      if (index >= 4) return false;
      *value = kEffects[index];
      return true;
    default:
      return false;
  }
}

// The value the chosen item gives, applied with the code of its menu.
bool ApplyPaletteValue(shell::DocRecord* doc, int code, UINT chosen) {
  int32_t value = 0;
  if (!PaletteValue(doc, code, chosen, &value)) return false;
  ApplyPaletteCommand(doc, code, value);
  return true;
}

// The main frame's status line is locked while a format palette's menu is
// open, so that its items' prompts do not reach it, and let go after every
// one of them (the effects' too: a lock left set would keep the line from
// showing anything until some other command released it).
void LockStatusLine(int button, bool locked) {
  CWnd* main = AfxGetMainWnd();
  CWinMDIFrameWnd* frame = main != nullptr && main->IsKindOf(RUNTIME_CLASS(CWinMDIFrameWnd))
                               ? static_cast<CWinMDIFrameWnd*>(main)
                               : nullptr;
  if (frame == nullptr) return;
  frame->SetStatusLineLock(locked);
  if (!locked) frame->ClearStatusLine();
  LogEvent("layout palette %d status line locked %d", button, frame->StatusLineLocked() ? 1 : 0);
}

}  // namespace

void SetCurrentTool(shell::DocRecord* doc, uint8_t tool, bool sticky) {
  if (doc == nullptr || tool > layout::kToolCount) return;
  const layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  Choose(doc, layout::SetCurrentTool(layout::ToolChoice{window.tool, window.toolSticky}, &Remembered(), tool, sticky,
                                     KeepEveryTool()));
}

browse::LayoutPaletteView LayoutPaletteOf(shell::DocRecord* doc) {
  browse::LayoutPaletteView view;
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  view.tool = window.tool;
  view.sticky = window.toolSticky;
  view.pressedTool = window.pressedTool;
  view.pressedPalette = window.pressedPalette;
  const layout_mode::PaletteFormats formats = layout_mode::SelectionFormats(doc);
  view.penPattern = formats.pen.pattern;
  view.penWidth = int8_t(formats.pen.width);
  view.penColour = layout::ColourOf(formats.pen.colour);
  view.fillPattern = formats.fill.pattern;
  view.fillColour = layout::ColourOf(formats.fill.colour);
  view.penMixed = formats.mixed.Has(5) || formats.mixed.Has(6) || formats.mixed.Has(7);
  view.fillMixed = formats.mixed.Has(8) || formats.mixed.Has(9);
  view.widthMixed = formats.mixed.Has(5);
  view.fieldToolLabel = ListItem(kFieldToolItem);
  view.partToolLabel = ListItem(kPartToolItem);
  view.noLineCaption = ListItem(kNoLineItem);
  view.widthUnit = ListItem(kWidthUnitItem);
  return view;
}

bool ClickLayoutTools(shell::DocRecord* doc, int h, int v, const browse::StatusGeometry& g) {
  if (g.rects[kFieldToolRect].Contains(h, v)) {
    LogEvent("status click field-tool");
    PlaceFieldObject(doc);
    return true;
  }
  if (g.rects[kPartToolRect].Contains(h, v)) {
    LogEvent("status click part-tool");
    layout_mode::DropPartTool(doc);
    return true;
  }
  int tool = 0;
  for (int i = 0; i < layout::kToolCount; ++i)
    if (g.tools[i].Contains(h, v)) tool = i + 1;
  if (tool == 0) return false;
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  const browse::StatusRect button = g.tools[tool - 1];
  bool inside = true;
  window.pressedTool = tool;
  browse::DrawStatusArea(doc);
  FollowMouse(doc, [&](int mh, int mv) {
    const bool now = button.Contains(mh, mv);
    if (now == inside) return;
    inside = now;
    window.pressedTool = inside ? tool : 0;
    browse::DrawStatusArea(doc);
  });
  window.pressedTool = 0;
  LogEvent("layout tool button %d released %s", tool, inside ? "inside" : "outside");
  const layout::ToolChoice before{window.tool, window.toolSticky};
  const layout::ToolChoice after = layout::ReleaseToolClick(before, &Remembered(), uint8_t(tool), inside,
                                                            ::GetTickCount(), ::GetDoubleClickTime(), KeepEveryTool());
  if (after.tool != before.tool || after.sticky != before.sticky) Choose(doc, after);
  browse::DrawStatusArea(doc);
  return true;
}

bool ClickFormatPalette(shell::DocRecord* doc, int h, int v, const browse::StatusGeometry& g) {
  int button = 0;
  for (int b = kFirstPaletteButton; b <= kLastPaletteButton; ++b)
    if (g.rects[b].Contains(h, v)) button = b;
  if (button == 0) return false;
  // The strip left the active field before the click came here.
  if (!MayEditWindowLayout(doc, true)) return true;
  const bool textColours = button == 5 && ::GetKeyState(VK_CONTROL) < 0;
  const short menuId = textColours ? kTextColourMenu : kPaletteMenus[button - kFirstPaletteButton];
  const int code = textColours ? kTextColourCode : kPaletteCodes[button - kFirstPaletteButton];
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  window.pressedPalette = button;
  browse::DrawStatusArea(doc);
  // The line widths' menu leaves the status line as it is.
  const bool locks = button <= 6;
  if (locks) LockStatusLine(button, true);
  XMenu* menu = XMenu::Create(menuId);
  UINT chosen = 0;
  if (menu != nullptr) {
    // The menu follows the mouse itself: the window lets go of it.
    if (XEvt::HasCapture()) {
      XEvt::SetCapture(0);
      ::ReleaseCapture();
    }
    const browse::StatusRect& r = g.rects[button];
    POINT corner{r.right + 1, r.top + 1};
    ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
    LogEvent("layout palette %d menu %d at %ld %ld", button, int(menuId), corner.x, corner.y);
    chosen = menu->PopupMenuSelect(XPoint{int16_t(corner.y), int16_t(corner.x)},
                                   CWnd::FromHandle(static_cast<HWND>(doc->window)), 0, 0, nullptr);
    menu->Destroy();
  }
  window.pressedPalette = 0;
  if (locks) LockStatusLine(button, false);
  LogEvent("layout palette %d chose 0x%X", button, chosen);
  if (chosen != 0) ApplyPaletteValue(doc, code, chosen);
  browse::DrawStatusArea(doc);
  return true;
}

int32_t ApplyPaletteMenuCommand(shell::DocRecord* doc, uint16_t command) {
  int code = 0, index = 0;
  if (command == kOtherPenColour) code = layout::kPenColourCode;
  else if (command == kOtherFillColour) code = layout::kFillColourCode;
  else if (!layout::PaletteCommandCode(command, &code, &index)) return 0;
  return ApplyPaletteValue(doc, code, command) ? 1 : 0;
}

}  // namespace tabulo::app
