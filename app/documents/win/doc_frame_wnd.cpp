// The document frame's messages: keys, clicks, system commands, activation,
// painting, sizing and closing of a document window.
#include "doc_frame_wnd.h"

#include <algorithm>
#include <string>

#include "app_preferences.h"
#include "browse_window.h"
#include "document_windows.h"
#include "content_area.h"
#include "doc_window_paint.h"
#include "layout_mode.h"
#include "layout_ruler_items.h"
#include "layout_tab_order.h"
#include "content_geometry.h"
#include "context_menu_choice.h"
#include "cursor_stack.h"
#include "mode_context_menus.h"
#include "mouse_cursor.h"
#include "ole_objects.h"
#include "runtime_data.h"
#include "status_area.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "format_list_rules.h"
#include "key_events.h"
#include "main_frame_face.h"
#include "mouse_wheel.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "browse_text_ruler.h"
#include "intl/xintl.h"
#include "browse_scroll_bar.h"
#include "layout_popup.h"
#include "preview_window.h"
#include "field_context_menu.h"
#include "xevt.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

constexpr UINT kCommandHelp = 0x365, kHelpHitTest = 0x366;
constexpr int kHitSystemMenu = 3, kHitMenu = 5, kHitClient = 1;
constexpr int kZoomInCommand = 0xC066, kZoomOutCommand = 0xC067;
// The window's display option that has the wheel scroll browse mode rather
// than turn its records (nothing sets it yet).
constexpr uint8_t kWheelScrollsOption = 0x02;

int gRefusedActivations = 0;
bool gClosedFromSystemMenu = false;
UINT gLastSystemCommand = 0;

std::string NameOf(const shell::DocRecord* doc) {
  return doc == nullptr ? std::string("-")
                        : std::string(reinterpret_cast<const char*>(doc->fileSpec + 1), doc->fileSpec[0]);
}

CMDIFrameWnd* MainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

bool Kiosk() { return FrameKioskMode(); }

int DocumentWindowCount() {
  ShellState* state = Shell();
  if (state == nullptr || !state->windowTable) return 0;
  int count = 0;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (state->windowTable->WindowKindOf(i) == shell::kDocumentWindowKind) ++count;
  return count;
}

uint8_t MapCharacterToMac(uint8_t c) {
  unsigned char text[1] = {c};
  XMapText(text, 1, 1, -1);
  return text[0];
}

bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

void EnableChildSystemMenu(HMENU menu, bool minimized, bool maximized) {
  shell::ChildSystemMenu items = shell::ChildSystemMenuItems(ScriptRunning(), ScriptPaused(), minimized, maximized);
  auto set = [menu](UINT command, bool on) {
    ::EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  set(SC_NEXTWINDOW, items.nextWindow);
  set(SC_MINIMIZE, items.minimize);
  set(SC_RESTORE, items.restore);
  set(SC_MOVE, items.move);
  set(SC_SIZE, items.size);
  set(SC_MAXIMIZE, items.maximize);
}

}  // namespace

void ResetRefusedActivations() { gRefusedActivations = 0; }

IMPLEMENT_DYNCREATE(QVDocFrameWnd, XMDIWindow)

BOOL QVDocFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  BOOL result = XMDIWindow::PreCreateWindow(cs);
  cs.style |= 0x40CF0000;  // a child with the overlapped window's frame
  return result;
}

void KeyToWindow(shell::DocRecord* doc, uint32_t character, int32_t keyFlags, bool functionKey) {
  if (doc == nullptr) return;
  shell::KeyContext context;
  context.mode = doc->mode;
  context.activeInput = browse::BrowseHasActiveField(doc)          ? shell::kFieldInput
                        : browse::RecordNumberEntryActive(doc) ? shell::kOtherTextInput
                                                               : shell::kNoInput;
  context.control = KeyDown(VK_CONTROL);
  context.shift = KeyDown(VK_SHIFT);
  context.mapToMac = MapCharacterToMac;
  shell::KeyEvent event = shell::MakeKeyEvent(character, keyFlags, functionKey, context);
  // The status area's keys: the typed record number, Escape, F3.
  if ((context.activeInput == shell::kOtherTextInput || event.target == shell::KeyTarget::kStatusArea) &&
      browse::StatusAreaKey(doc, uint32_t(event.message) & 0xFF, functionKey))
    return;
  if (!functionKey && browse::BrowseKey(doc, uint32_t(event.message) & 0xFF, event.modifiers)) return;
  if (!functionKey && LayoutKeyDown(doc, uint32_t(event.message) & 0xFF, event.modifiers)) return;
  if (event.target == shell::KeyTarget::kNone) return;
  if (functionKey && event.message == shell::kKeyF2 && browse::ShowLayoutPopupAtContent(doc)) return;
  LogEvent("key %s what %d message 0x%X modifiers 0x%X to %s", NameOf(doc).c_str(), event.what,
           unsigned(event.message), unsigned(event.modifiers), shell::KeyTargetName(event.target));
}

void ScrollBarMessage(shell::DocRecord* doc, UINT message, int code, int position) {
  const char* bar = message == WM_HSCROLL ? "h" : "v";
  if (browse::PreviewScrollMessage(doc, message == WM_HSCROLL, code)) return;
  if (code >= 0 && code <= 3 && browse::BrowseScroll(doc, message == WM_HSCROLL, code)) return;
  if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && browse::BrowseThumbMoved(doc, message == WM_HSCROLL))
    return;
  if (LayoutScrollBarMessage(doc, message == WM_HSCROLL, code)) return;
  if (code >= 0 && code <= 3)
    LogEvent("scroll %s %s part %d", NameOf(doc).c_str(), bar, 20 + code);
  else if (code == SB_THUMBPOSITION)
    LogEvent("scroll %s %s thumb %d", NameOf(doc).c_str(), bar, position);
}

void HandleMouseWheel(shell::DocRecord* doc, int delta, bool zoom) {
  shell::WheelWindow window;
  window.mode = doc->mode;
  window.scrollsInBrowse = (doc->viewOptions[0] & kWheelScrollsOption) != 0;
  window.docFlags = doc->docFlags;
  const shell::WheelTurn turn = shell::PlanMouseWheel(window, delta, zoom);
  for (int step = 0; step < turn.steps; ++step) {
    switch (turn.action) {
      case shell::WheelAction::kZoomIn: browse::StepZoom(doc, kZoomInCommand); break;
      case shell::WheelAction::kZoomOut: browse::StepZoom(doc, kZoomOutCommand); break;
      case shell::WheelAction::kPreviousRecord: browse::FlipBookPage(doc, false); break;
      case shell::WheelAction::kNextRecord: browse::FlipBookPage(doc, true); break;
      case shell::WheelAction::kScrollUp: ScrollBarMessage(doc, WM_VSCROLL, SB_LINEUP, 0); break;
      case shell::WheelAction::kScrollDown: ScrollBarMessage(doc, WM_VSCROLL, SB_LINEDOWN, 0); break;
      case shell::WheelAction::kNothing: break;
    }
  }
}

bool SelectDocWindow(shell::DocRecord* doc) {
  WindowPtr window = WindowOfDoc(doc);
  if (window == nullptr || window == FrontDocWindow()) return false;
  if (ScriptPaused()) {
    ::MessageBeep(MB_OK);
    return false;
  }
  if (!ExitActiveField(true, true)) return false;
  LogEvent("select %s", NameOf(doc).c_str());
  ShowAndActivateWindow(window);
  return true;
}

// A right click in the records: on table view's header the column menu;
// else the active field's menu over that field; else the click goes to the
// records as any click does: when it entered the field under it, it goes on
// to that field as its menu click, and when it entered no field the record
// menu follows at the point.
static void RecordsRightClick(shell::DocRecord* doc, int16_t h, int16_t v, uint16_t modifiers, POINT point) {
  if (browse::ShowTableColumnMenu(doc, h, v)) return;
  if (browse::ShowFieldContextMenu(doc, h, v)) return;
  browse::BrowseClick(doc, h, v, modifiers);
  if (browse::ShowFieldContextMenu(doc, h, v)) return;
  // No document option restricts the menus yet.
  if (shell::RecordMenuFollowsClick(false, browse::BrowseHasActiveField(doc)))
    ShowModeContextMenu(doc, shell::ContextMenuKind::kRecord, point);
}

bool MouseDownToWindow(shell::DocRecord* doc, UINT message, WPARAM flags, POINT point, bool rightClick) {
  WindowPtr window = WindowOfDoc(doc);
  if (window == nullptr) return false;
  bool doubleClick = message == WM_LBUTTONDBLCLK;
  uint16_t modifiers = shell::ClickModifiers((flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0, KeyDown(VK_MENU),
                                             doubleClick);
  HWND hwnd = window->port.window;
  ::SetCapture(hwnd);
  XEvt::SetCapture(1);
  if (window != FrontDocWindow()) {
    SelectDocWindow(doc);
  } else {
    shell::PortSaver saver(PortStack());
    FocusDocWindow(doc, kFocusContent);
    // Where, in the content's own coordinates.
    int16_t h = int16_t(point.x - doc->contentRect.left + doc->scrollOrigin.h);
    int16_t v = int16_t(point.y - doc->contentRect.top + doc->scrollOrigin.v);
    bool inContent = point.x >= doc->contentRect.left && point.x < doc->contentRect.right &&
                     point.y >= doc->contentRect.top && point.y < doc->contentRect.bottom;
    const char* target = !inContent                          ? "status"
                         : doc->mode == shell::kLayoutMode   ? "layout"
                         : doc->mode == shell::kPreviewMode  ? (rightClick ? "preview-menu" : "none")
                                                             : "records";
    LogEvent("click %s what %d where %d %d modifiers 0x%X%s to %s", NameOf(doc).c_str(), shell::kMouseDownEvent, h,
             v, unsigned(modifiers), rightClick ? " context" : "", target);
    if (inContent) browse::EndRecordNumberEntry(doc);  // a click elsewhere ends the typed number
    if (inContent && !rightClick && (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode))
      browse::BrowseClick(doc, h, v, modifiers);
    else if (inContent && !rightClick && doc->mode == shell::kLayoutMode)
      LayoutMouseDown(doc, h, v, modifiers);
    else if (inContent && rightClick && (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode))
      RecordsRightClick(doc, h, v, modifiers, point);
    else if (inContent && rightClick && doc->mode == shell::kLayoutMode)
      LayoutContextClick(doc, h, v);  // the menu follows with the button's release
    else if (!inContent && !rightClick && !LayoutRulerItemsClick(doc, point.x, point.y, modifiers) &&
             !TextRulerClick(doc, point.x, point.y, modifiers))
      browse::ClickStatusArea(doc, point.x, point.y);
  }
  bool held = XEvt::HasCapture() != 0;
  if (held) {
    XEvt::SetCapture(0);
    ::ReleaseCapture();
  }
  return held;
}

void MouseMoved(WindowPtr window) {
  ShellState* state = Shell();
  if (state == nullptr || !state->cursors) return;
  const shell::WindowSupportData* support = shell::GetWindowSupportDataNA();
  shell::MouseCursorPlace place;
  place.scriptRunning = ScriptRunning();
  place.helpMode = support != nullptr && support->helpMode;
  // Between events there may be no current port at all (drawing restores
  // the one it found, which may be none): that is no printing port.
  void* port = XQD::GetCurrentPort();
  place.printingPort = port != nullptr && XQD::GetPortKind(port) == kPrinterPortKind;
  shell::DocRecord* doc = DocOfWindow(window);
  POINT point{};
  ::GetCursorPos(&point);
  place.overDocWindow = doc != nullptr && ::ScreenToClient(window->port.window, &point);
  if (place.overDocWindow) {
    // The field's text is asked with the content focused, as a click does:
    // the text engine measures in the current port.
    shell::PortSaver saver(PortStack());
    FocusDocWindow(doc, kFocusContent);
    const shell::XNRect& c = doc->contentRect;
    place.mode = doc->mode;
    place.inRecordArea = point.x >= c.left && point.x < c.right && point.y >= c.top && point.y < c.bottom;
    // Where, in the content's own coordinates.
    const int h = point.x - c.left + doc->scrollOrigin.h, v = point.y - c.top + doc->scrollOrigin.v;
    place.fieldTextActive = browse::BrowseHasActiveField(doc);
    place.inTextView = browse::BrowseActiveFieldContains(doc, h, v);
    place.inSelection = browse::BrowseActiveSelectionContains(doc, h, v);
    place.dragAndDrop = (shell::gAppPreferences.flags & shell::kAppPrefDragText) != 0;
    // The layout tools are the pointer's until layout mode offers others.
    place.tSquaresShown = (doc->docFlags & shell::kViewTSquares) != 0;
    place.tSquares = shell::TSquareScreenLines(ScaleOfDoc(doc), doc->tSquarePosition);
    place.point = shell::XNPoint{int16_t(v), int16_t(h)};
    place.onPartBoundary = doc->mode == shell::kLayoutMode && place.inRecordArea && LayoutPointOnPartBoundary(doc, h, v);
    if (doc->mode == shell::kLayoutMode) ShowLayoutRulerPointMarks(doc, h, v);
  }
  shell::MouseCursorChoice choice = shell::ChooseMouseCursor(place);
  uint8_t kind = choice.kind;
  // Table view's header row lies in the records' content: its cells decide there.
  if (place.overDocWindow && place.inRecordArea && choice.action != shell::MouseCursorAction::kLeave &&
      (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) &&
      browse::BrowseTableHeaderCursor(doc, place.point.h, place.point.v, &kind))
    choice.action = shell::MouseCursorAction::kSet;
  // Outside the records the strip and the bar are the only owners so far
  // (no rulers in these modes yet).
  if (choice.action == shell::MouseCursorAction::kAskOwners &&
      !browse::StatusAreaCursor(doc, int(point.x), int(point.y), &kind))
    return;
  if (choice.action == shell::MouseCursorAction::kLeave) return;
  // The trace names each change of the kind the mouse shows.
  static int shown = -1;
  if (kind != shown) LogEvent("cursor %s %d", NameOf(doc).c_str(), kind);
  shown = kind;
  state->cursors->SetCursorKindAndRefresh(kind);
}

bool ContextMenuPointAny(shell::DocRecord* doc, POINT* point) {
  int h = 0, v = 0;
  if (doc == nullptr || !browse::BrowseActiveSelectionMiddle(doc, &h, &v)) return false;
  // From the content's coordinates to the window's, kept inside the record
  // area where a field reaches beyond it.
  const shell::XNRect& c = doc->contentRect;
  point->x = std::clamp(h - doc->scrollOrigin.h + c.left, int(c.left), c.right - 1);
  point->y = std::clamp(v - doc->scrollOrigin.v + c.top, int(c.top), c.bottom - 1);
  return true;
}

namespace {
bool gContextMenuUp = false;  // a context menu of a document window is tracked
}  // namespace

void QVDocFrameWnd::ContextMenuMessage(shell::DocRecord* doc, LPARAM lParam) {
  shell::ContextMenuRequest request;
  request.mode = doc->mode;
  request.keyboard = lParam == -1;
  // The menu key's menu opens at the window's origin.
  POINT point{0, 0};
  if (!request.keyboard) {
    point = {int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};  // screen, signed
    ::ScreenToClient(m_hWnd, &point);
  }
  request.inContent = point.x >= doc->contentRect.left && point.x < doc->contentRect.right &&
                      point.y >= doc->contentRect.top && point.y < doc->contentRect.bottom;
  request.popupUp = gContextMenuUp;
  int h = 0, v = 0;
  request.activeInput = (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) &&
                        browse::BrowseInputPoint(doc, &h, &v);
  const shell::ContextMenuKind kind = shell::ChooseContextMenu(request);
  LogEvent("context-menu %s mode %d %s kind %d", NameOf(doc).c_str(), doc->mode,
           request.keyboard ? "keyboard" : "mouse", int(kind));
  if (kind == shell::ContextMenuKind::kNone || kind == shell::ContextMenuKind::kByClick) return;
  // A context menu ends context-help mode.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(kMessageHelpMode, 0, 0);
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
  gContextMenuUp = true;
  switch (kind) {
    case shell::ContextMenuKind::kField: {
      // The menu key's menu opens at the middle of the selection, or at the caret.
      POINT at{};
      if (request.keyboard && ContextMenuPointAny(doc, &at)) {
        LogEvent("context-menu %s field at %ld %ld", NameOf(doc).c_str(), at.x, at.y);
        h = at.x - doc->contentRect.left + doc->scrollOrigin.h;
        v = at.y - doc->contentRect.top + doc->scrollOrigin.v;
      }
      browse::ShowFieldContextMenu(doc, h, v);
      break;
    }
    case shell::ContextMenuKind::kRecord:
    case shell::ContextMenuKind::kPreview: ShowModeContextMenu(doc, kind, point); break;
    case shell::ContextMenuKind::kLayout: ShowLayoutContextMenu(doc, point.x, point.y); break;
    default: break;
  }
  gContextMenuUp = false;
}

LRESULT QVDocFrameWnd::HelpContextAt(int h, int v) {
  shell::DocRecord* doc = fRecord;
  if (doc == nullptr) return 0;
  const bool inContent = h >= doc->contentRect.left && h < doc->contentRect.right && v >= doc->contentRect.top &&
                         v < doc->contentRect.bottom;
  // No object of the records, the preview or the find requests has a topic
  // of its own: inside the content the mode's base stands.
  shell::MenuPlace status;
  if (!inContent) {
    browse::StatusHelpItem item = browse::StatusAreaHelpItem(doc, h, v);
    status = {item.base, item.item};
  }
  const LRESULT context = LRESULT(shell::ContextMenuFor(doc->mode, inContent, shell::MenuPlace{}, status));
  LogEvent("help-hit %s %d %d %04lx", NameOf(doc).c_str(), h, v, static_cast<unsigned long>(context));
  return context;
}

BOOL QVDocFrameWnd::PreTranslateMessage(MSG* msg) {
  // The keypad's Enter is the window's Enter outside find mode: it is kept
  // from the frame's accelerators, where Enter performs a find. Tab and
  // Shift+Tab in browse and find mode are the window's own keys too (they
  // move between the layout's fields): the accelerators would turn them into
  // the Next and Previous Field commands before the window saw them.
  bool keypadEnter = msg->wParam == VK_RETURN && (msg->lParam & shell::kExtendedKeyBit) != 0 &&
                     fRecord != nullptr && fRecord->mode != shell::kFindMode;
  bool fieldTab = msg->wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) && fRecord != nullptr &&
                  (fRecord->mode == shell::kBrowseMode || fRecord->mode == shell::kFindMode);
  // Return while the strip's record number is typed goes to that number,
  // not to the Find command of the accelerators.
  bool numberReturn = msg->wParam == VK_RETURN && browse::RecordNumberEntryActive(fRecord);
  // Return in a field of check boxes or radio buttons chooses the item with
  // the focus, as Space does.
  bool choiceReturn = msg->wParam == VK_RETURN && fRecord != nullptr && fRecord->mode == shell::kBrowseMode &&
                      browse::BrowseHasChoiceFocus(fRecord);
  // Return in tab-order mode ends the number typed in an arrow.
  bool tabOrderReturn = msg->wParam == VK_RETURN && TabOrderOpenIn(fRecord);
  if (msg->message == WM_KEYDOWN && (keypadEnter || fieldTab || numberReturn || choiceReturn || tabOrderReturn)) {
    ::TranslateMessage(msg);
    ::DispatchMessageA(msg);
    return TRUE;
  }
  return XMDIWindow::PreTranslateMessage(msg);
}

LRESULT QVDocFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ShellState* state = Shell();
  if (state != nullptr) ++state->messageNesting;
  XEvt::IncrementMessageCount();
  bool handled = false;
  LRESULT result = Handle(message, wParam, lParam, &handled);
  if (!handled) result = XMDIWindow::WindowProc(message, wParam, lParam);
  XEvt::DecrementMessageCount();
  if (state != nullptr) --state->messageNesting;
  return result;
}

LRESULT QVDocFrameWnd::Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  shell::DocRecord* doc = fRecord;
  WindowPtr window = GetWindowRecord();
  if (IsOleWindowMessage(message)) return HandleOleWindowMessage(doc, message, wParam, lParam);
  switch (message) {
    case WM_CLOSE:
      if (doc == nullptr) break;
      if (ScriptPaused()) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      CloseDocWindowAsAsked(doc);
      return 0;
    case WM_SYSCOMMAND: return OnSystemCommand(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_CHAR:
      if (Minimized() || ScriptRunning()) return 0;
      KeyToWindow(doc, uint32_t(wParam), int32_t(lParam), false);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: ScrollBarMessage(doc, message, LOWORD(wParam), int16_t(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: return OnClientPress(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (gRefusedActivations > 0) return 0;
      if (wParam == kHitSystemMenu || wParam == kHitMenu) fMenuPress = 1;
      break;
    case WM_NCHITTEST: {
      LRESULT hit = XMDIWindow::WindowProc(message, wParam, lParam);
      if (hit == kHitClient) fMenuPress = 0;
      return hit;
    }
    case kCommandHelp: return 0;
    case kHelpHitTest: return HelpContextAt(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
    case WM_MDIACTIVATE: return OnMdiActivate(wParam, lParam);
    case WM_NOTIFY: {
      // The format bar's lists: while they hold the focus a click on the
      // window takes it back; a list that is done gives it back at once.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != fieldtext::kFormatBarControl) break;
      if (header->code == UINT(NM_SETFOCUS)) fEditFocus = 1;
      if (header->code == UINT(NM_KILLFOCUS)) fEditFocus = 0;
      if (header->code == UINT(NM_RETURN)) SetFocus();
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (fEditFocus) {
        SetFocus();
        return MA_ACTIVATEANDEAT;
      }
      break;
    case WM_PAINT:
      if (window != nullptr && XMLWindow::GetVisible(window)) {
        UpdateDocWindow(window, false);
        return 0;
      }
      break;
    case WM_ERASEBKGND: return 1;  // the content's drawing covers the whole window
    case WM_QUERYOPEN:
      if (window != nullptr) XMLWindow::SetVisible(window, 1);
      break;
    case WM_SIZE: {
      LRESULT result = XMDIWindow::WindowProc(message, wParam, lParam);
      if (window != nullptr) XQD::UpdateGrafPort(&window->port);
      if (doc != nullptr && doc->window != nullptr && wParam != SIZE_MINIMIZED) {
        browse::PlaceDocContent(doc);
        doc->contentInvalid = 0;
        browse::InvalDocRect(doc);
      }
      PostMenuBarRebuild();
      return result;
    }
    case WM_MOVE: {
      LRESULT result = XMDIWindow::WindowProc(message, wParam, lParam);
      if (window != nullptr && XMLWindow::GetVisible(window)) XMLWindow::MoveUpdateRgn(window);
      return result;
    }
    case WM_MOUSEMOVE:
      XEvt::FixCursor();
      MouseMoved(FrontNonFloatingWindow());
      break;
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam)) EnableChildSystemMenu(reinterpret_cast<HMENU>(wParam), Minimized(), Maximized());
      break;
    case WM_MOUSEWHEEL:
      LogEvent("wheel %s delta %d ctrl %d", NameOf(doc).c_str(), int(int16_t(HIWORD(wParam))),
               (LOWORD(wParam) & MK_CONTROL) ? 1 : 0);
      if (doc != nullptr) HandleMouseWheel(doc, int16_t(HIWORD(wParam)), (LOWORD(wParam) & MK_CONTROL) != 0);
      return 0;
    case WM_CONTEXTMENU: {
      if (doc == nullptr) break;
      ContextMenuMessage(doc, lParam);
      return 0;
    }
    default: break;
  }
  *handled = false;
  return 0;
}

LRESULT QVDocFrameWnd::OnSystemCommand(WPARAM wParam, LPARAM lParam) {
  UINT command = UINT(wParam & 0xFFF0);
  gLastSystemCommand = command;
  if (shell::IsGuardedSystemCommand(command)) {
    shell::SystemCommandState state;
    state.scriptRunning = ScriptRunning();
    state.scriptPaused = ScriptPaused();
    state.documentWindows = DocumentWindowCount();
    if (!ExitActiveField(true, true)) return 0;
    if (!shell::SystemCommandAllowed(command, state)) {
      LogEvent("syscommand %s 0x%X refused", NameOf(fRecord).c_str(), command);
      return 0;
    }
  }
  LogEvent("syscommand %s 0x%X", NameOf(fRecord).c_str(), command);
  WindowPtr window = GetWindowRecord();
  if (command == SC_CLOSE) gClosedFromSystemMenu = true;
  if (command == SC_RESTORE) {
    if (window != nullptr) XMLWindow::SetVisible(window, 1);
    if (Kiosk()) {
      ShowWindow(SW_SHOW);
    } else if (Maximized()) {
      if (CMDIFrameWnd* main = MainFrame()) ::SendMessageA(main->m_hWndMDIClient, WM_MDICASCADE, 0, 0);
    }
  } else if (command == SC_MINIMIZE) {
    if (window != nullptr) XMLWindow::SetVisible(window, 0);
    if (Kiosk()) {
      ShowWindow(SW_HIDE);
      return 0;
    }
  } else if (Kiosk() && window != nullptr && !XMLWindow::GetVisible(window)) {
    ShowWindow(SW_SHOW);
    XMLWindow::SetVisible(window, 1);
  }
  if (command == SC_MAXIMIZE && Maximized()) SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  return XMDIWindow::WindowProc(WM_SYSCOMMAND, wParam, lParam);
}

LRESULT QVDocFrameWnd::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  shell::DocRecord* doc = fRecord;
  if (ScriptRunning()) {
    if (wParam == VK_ESCAPE) AfxGetMainWnd()->PostMessage(kMessageHaltScript);
    return 0;
  }
  shell::TranslatedKey key;
  shell::KeyState state{KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), false};
  if (Minimized() || doc == nullptr || !shell::TranslateKeyDown(int(wParam), int32_t(lParam), state, &key))
    return XMDIWindow::WindowProc(WM_KEYDOWN, wParam, lParam);
  SetCurrentDocRecord(doc);
  bool horizontal = state.control;
  switch (key.code) {
    case shell::kKeyPageUp:
      ScrollBarMessage(doc, horizontal ? WM_HSCROLL : WM_VSCROLL, SB_PAGEUP, 0);
      return 0;
    case shell::kKeyPageDown:
      ScrollBarMessage(doc, horizontal ? WM_HSCROLL : WM_VSCROLL, SB_PAGEDOWN, 0);
      return 0;
    case shell::kKeyHome:
    case shell::kKeyEnd:
      // Preview's sheet goes to its top or bottom.
      if (!browse::PreviewScrollMessage(doc, false, key.code == shell::kKeyHome ? SB_TOP : SB_BOTTOM))
        LogEvent("scroll %s v part %d", NameOf(doc).c_str(), key.code);
      return 0;
    default: KeyToWindow(doc, key.code, key.keyFlags, key.functionKey); return 0;
  }
}

LRESULT QVDocFrameWnd::OnMdiActivate(WPARAM wParam, LPARAM lParam) {
  if (gRefusedActivations > 0) {
    if (gRefusedActivations == 3)
      if (CMDIFrameWnd* main = MainFrame()) ::PostMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, wParam, 0);
    --gRefusedActivations;
    return 0;
  }
  bool activated = reinterpret_cast<HWND>(lParam) == m_hWnd;
  XMLWindow::SetHMDIActive(activated ? m_hWnd : nullptr);
  // A press on the content of a background window selects the window; the
  // press itself does not reach the content.
  fPressSelected = activated && PressInClientArea();
  if (fPressSelected) LogEvent("select %s", NameOf(fRecord).c_str());
  WindowPtr window = GetWindowRecord();
  if (fRecord != nullptr && fRecord->window != nullptr && window != nullptr &&
      (XMLWindow::GetVisible(window) || Minimized())) {
    ActivateDocWindow(window, activated);
    if (activated) SetFocus();
  }
  // The frame's menu bar and title follow the front window, also when none is left.
  PostMenuBarRebuild();
  return XMDIWindow::WindowProc(WM_MDIACTIVATE, wParam, lParam);
}

bool QVDocFrameWnd::PressInClientArea() const {
  if (!KeyDown(VK_LBUTTON) && !KeyDown(VK_RBUTTON)) return false;
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  return ::PtInRect(&client, point) != FALSE;
}

LRESULT QVDocFrameWnd::OnClientPress(UINT message, WPARAM wParam, LPARAM lParam) {
  if (gRefusedActivations > 0 || fMenuPress) {
    return message == WM_RBUTTONDOWN ? XMDIWindow::WindowProc(message, wParam, lParam) : 0;
  }
  if (fPressSelected) {
    fPressSelected = false;
    return 0;
  }
  WindowPtr window = GetWindowRecord();
  if (window != nullptr) {
    XMLWindow::MoveUpdateRgn(window);
    UpdateWindow();
  }
  POINT point{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
  MouseDownToWindow(fRecord, message, wParam, point, message == WM_RBUTTONDOWN);
  return 0;
}

}  // namespace tabulo::app
