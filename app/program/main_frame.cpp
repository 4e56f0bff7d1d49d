// The main frame: control bars, mode menu bars, the timer of the periodic
// work and the closing of the application.
#include "main_frame.h"

#include "drag_and_drop.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "document_windows.h"
#include "format_bar_wiring.h"
#include "frame_commands.h"
#include "layout_mode.h"
#include "palette_realisation.h"
#include "afxdisp.h"
#include "automation_server.h"
#include "clipboard_wiring.h"
#include "context_menu_choice.h"
#include "pending_command_line.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "help_path.h"
#include "menu_bar_wiring.h"
#include "native_dialogs.h"
#include "network_wiring.h"
#include "periodic_work.h"
#include "qvpro_app.h"
#include "runtime_data.h"
#include "shell_state.h"
#include "status_text_output.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr UINT kStandardBarId = 0xE880, kFormatBarId = 0xE883, kLayoutBar1Id = 0xE885, kLayoutBar2Id = 0xE887;
constexpr uint16_t kBrowseStandardBar = 1020, kLayoutStandardBar = 1021, kFindStandardBar = 1022;
constexpr uint16_t kFormatBarResource = 1023, kLayoutBar1Resource = 1026, kLayoutBar2Resource = 1027;
constexpr UINT kFindMenuBar = 1002, kLayoutMenuBar = 1001;
constexpr int16_t kBarTitleList = 2060;
constexpr UINT kMessageEscape = 0x404;
constexpr UINT kMessageOpenCommandLine = 0x5F4, kMessageRepaintRequests = 0x5F5;
constexpr UINT kMessageShowBars = 0x6BE;
constexpr UINT kCommandDefaultHelp = 0xE147;
constexpr int16_t kPreferencesSection = 24072;
// The first byte is the length of the rest: eight letters and one backslash make 9. Changing the
// name means changing that byte too.
const unsigned char kToolbarProfile[] = "\x09Toolbars\\";
constexpr UINT kFormatDropDown = 50264, kPopupListPrompt = 0xE001;
constexpr UINT kOpenCommand = 0xE101;
// The position in this list is the pane number. UpdateKeyIndicators writes to panes 1 to 3 and
// relies on this order, with pane 0 left for the prompt.
constexpr UINT kIndicators[] = {0, 0xE701, 0xE702, 0xE703};  // prompt, CAPS, NUM, SCRL

// The control bars in the order they are made: id, tool bar resource (the
// standard bar's is that of browse mode), the sides it docks on.
struct BarSpec {
  UINT id;
  uint16_t resource;
  DWORD docking;
};
// The index is shared: Bar(i) must return the bar described by entry i, and BarTitle(i) reads its
// title. Reordering one means reordering the others. The format bar docks at the top or bottom
// only.
constexpr BarSpec kBars[4] = {{kStandardBarId, kBrowseStandardBar, CBRS_ALIGN_ANY},
                              {kFormatBarId, kFormatBarResource, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM},
                              {kLayoutBar1Id, kLayoutBar1Resource, CBRS_ALIGN_ANY},
                              {kLayoutBar2Id, kLayoutBar2Resource, CBRS_ALIGN_ANY}};

// The two layout bars belong to layout mode and the other bars to all modes. For layout bar 1 in
// browse mode the first half is false and so is the second, giving false; for the standard bar the
// first half is already true.
bool BarAllowed(UINT barId, uint8_t mode) {
  return !(barId == kLayoutBar1Id || barId == kLayoutBar2Id) || mode == shell::kLayoutMode;
}

uint16_t StandardBarOf(uint8_t mode) {
  if (mode == shell::kFindMode) return kFindStandardBar;
  if (mode == shell::kLayoutMode) return kLayoutStandardBar;
  return kBrowseStandardBar;
}

// Item index + 1 of the bar titles, length-prefixed.
void BarTitle(int index, unsigned char (&title)[256]) {
  XString text;
  XGetIndString(text, kBarTitleList, index, false);
  // The length has to fit in one byte, and 1 + 255 bytes exactly fill the array. No terminating
  // zero is written, so readers must go by the length.
  size_t length = std::min<size_t>(text.Length(), 255);
  title[0] = uint8_t(length);
  std::memcpy(title + 1, text.Text(), length);
}

std::string SectionName() {
  XCString section;
  XLoadString(section, kPreferencesSection);
  return std::string(section);
}

}  // namespace

// In kiosk mode the area behind the documents is painted black. The flag is a copy of the frame's,
// so EnterKioskBars and LeaveKioskBars set both together.
LRESULT CQVMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND && kioskMode) {
    RECT rect;
    ::GetClientRect(m_hWnd, &rect);
    ::PatBlt(reinterpret_cast<HDC>(wParam), 0, 0, rect.right, rect.bottom, BLACKNESS);
    // A nonzero result tells Windows that the background is erased, so the default brush is not
    // painted over the black.
    return 1;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}


CQVMainFrame::CQVMainFrame() = default;

CQVMainFrame::~CQVMainFrame() = default;

// The index is not checked and must be 0 to 3, in the order of kBars.
XToolBar* CQVMainFrame::Bar(int index) {
  XToolBar* bars[4] = {&standardBar, &formatBar, &layoutBar1, &layoutBar2};
  return bars[index];
}

BOOL CQVMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!XMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The MDI client carries the scroll bars itself.
  cs.style |= WS_CLIPCHILDREN;
  // The placement is applied after the base class has filled in its own values, so it wins. It has
  // to be set before the window is created.
  cs.x = placement.left;
  cs.y = placement.top;
  cs.cx = placement.width;
  cs.cy = placement.height;
  return TRUE;
}

// Transport messages are taken before the nesting count, clipboard messages after it. In the
// switch, a case that returns has answered the message, while one that breaks lets the base class
// handle it as well.
LRESULT CQVMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (TransportMessage(message, wParam, lParam)) return 0;
  ShellState* state = Shell();
  // The destructor lowers the count on every way out, and there are many returns below. It keeps
  // the pointer it was built with, so the rise and the fall touch the same state; a null state is
  // not counted.
  struct Nesting {
    ShellState* state;
    explicit Nesting(ShellState* s) : state(s) {
      if (state) ++state->messageNesting;
    }
    ~Nesting() {
      if (state) --state->messageNesting;
    }
  } nesting(state);
  if (ClipboardMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CREATE: {
      if (XMDIFrameWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreateFrame();
    }
    case WM_TIMER:
      // Timers with another id, or ticks before the periodic work exists, go on to the base class.
      if (wParam == kPeriodicTimer && state != nullptr && state->periodicWork) {
        state->periodicWork->Tick();
        IdleProgramNetwork();
        TraceOpenButtonPlace();
        TraceBarPlaces();
        UpdateKeyIndicators();
        return 0;
      }
      break;
    // The message does not reach the base class, whose handling would close the frame.
    // OnCloseFrame destroys the window itself once the documents have agreed to close.
    case WM_CLOSE:
      OnCloseFrame();
      return 0;
    case WM_DESTROY:
      OnDestroyFrame();
      break;
    // The menu bars go before the base class sees the message, because its handling detaches the
    // window handle that DestroyMenuBars still uses.
    case WM_NCDESTROY:
      DestroyMenuBars();
      automation::RevokeClassObjects();
      break;
    case WM_ACTIVATEAPP:
      if (state != nullptr) {
        state->appActive = wParam != 0;
        if (wParam && state->cursors) state->cursors->RefreshCursor();
      }
      break;
    case WM_COMMAND:
      // A menu choice has zero in both the high word and lParam. Accelerators put 1 in the high
      // word and controls pass their handle, so those go to the base class.
      if (HIWORD(wParam) == 0 && lParam == 0 && ToggleBarCommand(LOWORD(wParam))) return 0;
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == kFormatBarId && header->hwndFrom == formatBar.m_hWnd &&
          (header->code == UINT(NM_SETFOCUS) || header->code == UINT(NM_KILLFOCUS) || header->code == UINT(NM_RETURN))) {
        // The format bar's lists tell the document frame about the focus.
        if (CMDIChildWnd* child = MDIGetActive()) child->SendMessage(WM_NOTIFY, wParam, lParam);
        return 0;
      }
      if (header->code == UINT(TBN_DROPDOWN) && header->hwndFrom == standardBar.m_hWnd) {
        LRESULT result = TBDDRET_DEFAULT;
        OnToolBarDropDownMsg(header, &result);
        return result;
      }
      if (header->code == TTN_GETDISPINFOA) {
        // A tool bar button's tip: the part of its prompt after the newline.
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // The tip window reads the text after this handler has returned, so the string must
        // outlive the call. The next request overwrites it.
        static std::string tip;
        XCString text;
        tip.clear();
        if (XLoadString(text, uint32_t(header->idFrom))) {
          std::string full(text);
          size_t newline = full.find('\n');
          // A prompt of "Open a file\nOpen" gives the tip "Open". A prompt without a newline is
          // shown whole, and a missing string leaves the tip empty.
          tip = newline == std::string::npos ? full : full.substr(newline + 1);
        }
        info->lpszText = const_cast<char*>(tip.c_str());
        return 0;
      }
      break;
    }
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      // Only a menu the user opens from the bar counts as opened.
      MenuLoop(message == WM_ENTERMENULOOP && wParam == FALSE);
      break;
    case WM_INITMENUPOPUP:
      // A nonzero high word marks the window menu, which is left to the base class.
      if (HIWORD(lParam) == 0) {
        // The scripts menu is refreshed before the base class runs, so the enabling rules see its
        // current items. The base class is called here and its result returned, which keeps it
        // from handling the message twice.
        RefreshScriptsMenuIfOpening(reinterpret_cast<HMENU>(wParam));
        // The rules have set the pop-up's items; a test may ask for the bar.
        LRESULT result = XMDIFrameWnd::WindowProc(message, wParam, lParam);
        MenuOpened(reinterpret_cast<HMENU>(wParam));
        return result;
      }
      break;
    case kMessageHaltScript:
      HaltScript();
      return 0;
    case kMessageRebuildMenuBar:
      RebuildMenuBar(FrontDocument(), 0);
      UpdateTitle();
      return 0;
    case kMessageEscape:
      ::keybd_event(VK_ESCAPE, 0, 0, 0);
      ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      return 0;
    case kMessageOpenCommandLine: {
      automation::PendingCommandLine pending(AfxGetApp());
      if (pending.Take()) OpenStartupDocuments(AfxGetApp()->m_lpCmdLine);
      return 0;
    }
    case kMessageRepaintRequests:
      if (state != nullptr && state->periodicWork) state->periodicWork->RunRepaintRequests();
      return 0;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      // With the index 0xFFFFFFFF the function returns the number of dropped files instead of a
      // path.
      UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        char path[256];
        if (::DragQueryFileA(drop, i, path, sizeof path) > 0 && std::strlen(path) <= 255) OpenDocumentFile(path);
      }
      ::DragFinish(drop);
      return 0;
    }
    case WM_FONTCHANGE:
      if (state != nullptr && state->periodicWork) state->periodicWork->RequestRepaint(shell::kRepaintFontsChanged);
      break;
    case WM_WININICHANGE: {
      const char* section = reinterpret_cast<const char*>(lParam);
      // A missing or empty section name does not say what changed, so both repaints are requested.
      // Otherwise the first four letters decide, whatever their case: "FontSubstitutes" counts as
      // a font change.
      bool none = section == nullptr || *section == 0;
      if (state != nullptr && state->periodicWork) {
        if (none || _strnicmp(section, "FONT", 4) == 0)
          state->periodicWork->RequestRepaint(shell::kRepaintFontsChanged);
        if (none || _strnicmp(section, "INTL", 4) == 0)
          state->periodicWork->RequestRepaint(shell::kRepaintFormatsChanged);
      }
      break;
    }
    case WM_QUERYNEWPALETTE: return RealizePaletteForeground(ProgramPalette());
    case WM_PALETTECHANGED: {
      // A change this program's own document windows made is not answered.
      static bool handling = false;
      HWND changing = reinterpret_cast<HWND>(wParam);
      if (!handling && ::GetParent(changing) != m_hWndMDIClient) {
        // Realising the palette can change the system palette and bring this message back while
        // the call is running. The flag makes the inner message pass straight to the base class,
        // which ends the recursion.
        handling = true;
        RealizePaletteBackground(changing, ProgramPalette());
        handling = false;
      }
      break;
    }
    case WM_COMMANDHELP: return CommandHelp(lParam) ? TRUE : FALSE;
    case kMessageHelpMode:
      OnHelpModeChanged(wParam != 0 ? TRUE : FALSE);
      return 0;
    case WM_SETCURSOR:
      // While help mode is on, setting the cursor and returning TRUE keeps the default handling
      // from replacing it with the arrow.
      if (shell::WindowSupportData* block = shell::GetWindowSupportDataNA(); block != nullptr && block->helpMode) {
        ::SetCursor(reinterpret_cast<HCURSOR>(block->helpCursor));
        return TRUE;
      }
      break;
    case kMessageShowBars:
      // A request for the state the bars are already in does nothing. Hiding twice would save the
      // visible state again from bars that are already hidden, and the user's choice would be
      // lost.
      if ((wParam != 0) != barsShown) {
        shell::DocRecord* front = FrontDocument();
        uint8_t mode = front != nullptr ? front->mode : uint8_t(shell::kBrowseMode);
        if (wParam != 0)
          ShowModeBars(mode);
        else
          HideModeBars(mode);
      }
      return 0;
    default:
      break;
  }
  return XMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Runs after the base class has created the window and its MDI client. Returning -1 makes the
// creation of the frame fail. The shell's state is used without a null test, so it must exist by
// now.
int CQVMainFrame::OnCreateFrame() {
  ShellState* state = Shell();
  ::DragAcceptFiles(m_hWnd, TRUE);
  state->appActive = true;
  fStartTick = ::GetTickCount();
  GetProApp()->SetHelpFilePath();
  if (!CreateBars()) return -1;
  StartClipboard(m_hWnd);  // without it nothing is cut, copied or pasted
  InitDragAndDrop();        // drags carry the clipboard's formats
  // Subclassing routes the client's messages through CQVMDIClientWnd, which the black kiosk
  // background depends on.
  if (m_hWndMDIClient != nullptr && !mdiClient.SubclassWindow(m_hWndMDIClient)) return -1;
  // The browse-mode bar is the one the frame was loaded with.
  CMenu* menu = CMenu::FromHandlePermanent(::GetMenu(m_hWnd));
  // FromHandlePermanent finds an existing menu object and makes no temporary one. When it finds
  // none, the entry stays null and GetModeMenuBar looks again later.
  if (menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(XMenuBar))) menuBars[0] = static_cast<XMenuBar*>(menu);
  LoadProgramStandardSizes();
  return 0;
}

bool CQVMainFrame::CreateBars() {
  // The status bar is made first, and a failure here or in one of the tool bars fails the whole
  // frame.
  if (!statusBar.CreateEx(this, SBARS_SIZEGRIP, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarId) ||
      !statusBar.SetIndicators(kIndicators, 4))
    return false;
  EnableDocking(CBRS_ALIGN_ANY);
  formatBar.SetHost(&FormatToolBarHost());
  for (int i = 0; i < 4; ++i) {
    XToolBar* bar = Bar(i);
    unsigned char title[256];
    BarTitle(i, title);
    if (!bar->Init(this, kBars[i].resource, bar->GetSavedVisibleState(), title, kBars[i].id, kBars[i].docking, TRUE))
      return false;
    LoadMenuBitmap(kBars[i].resource);
    // The frame starts in browse mode, so the two layout bars are marked as not belonging to the
    // current mode.
    bar->SetInThisMode(BarAllowed(kBars[i].id, shell::kBrowseMode) ? 1 : 0);
    DockControlBar(bar);
  }
  formatBar.SetDropDownButton(kFormatDropDown, TRUE);
  ShowRecentFilesDropDown();
  // The bars start hidden; the saved layout says which the user had shown,
  // and the application shows them with the frame.
  LoadToolBarState(kToolbarProfile);
  UpdateKeyIndicators();
  return true;
}

void CQVMainFrame::ShowRecentFilesDropDown() {
  // With recent files listed the Open button gets an arrow that drops them down.
  standardBar.SetDropDownButton(kOpenCommand, RecentFilesListed() ? TRUE : FALSE);
  LogEvent("recent-files listed %d", RecentFilesListed() ? 1 : 0);
}

void CQVMainFrame::RecentFilesPreferenceChanged() {
  ShowRecentFilesDropDown();
  standardBar.Refresh();
}

void CQVMainFrame::OnToolBarDropDown(const XRect& buttonRect, UINT cmd) {
  // The Open button is the one with a menu here. The list is tested again because the arrow may
  // still be shown after the list has become empty.
  if (cmd != kOpenCommand || !RecentFilesListed()) return;
  HMENU popup = ::CreatePopupMenu();
  if (popup == nullptr) return;
  // A count of 0 skips the tracking, but the menu is still destroyed below.
  const int count = InsertRecentFileItems(popup, 0);
  LogEvent("recent-drop-down %d", count);
  // The chosen entry comes back as its command, as from the File menu.
  if (count > 0)
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, buttonRect.left, buttonRect.bottom, 0,
                     m_hWnd, nullptr);
  ::DestroyMenu(popup);
}

void CQVMainFrame::TraceOpenButtonPlace() {
  // Once, for the tests that click the button's arrow: where it is on the screen.
  if (fOpenButtonTraced || !EventLogEnabled() || !standardBar.IsWindowVisible()) return;
  // The flag is set before the button is looked up, so a failed lookup is not repeated on later
  // timer ticks.
  fOpenButtonTraced = true;
  const LRESULT index = standardBar.SendMessage(TB_COMMANDTOINDEX, kOpenCommand);
  RECT rect{};
  if (index < 0 || !standardBar.SendMessage(TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect))) return;
  ::MapWindowPoints(standardBar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  LogEvent("open-button %ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
}

// Runs on every periodic tick, so it builds the complete text first and compares it with the last
// one. Nothing is logged while the bars stay where they are.
void CQVMainFrame::TraceBarPlaces() {
  // For the tests that drag the bars: each shown bar's side and place on the
  // screen with the frame's client area, whenever one of them changed.
  if (!EventLogEnabled()) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  std::string places;
  for (int i = 0; i < 4; ++i) {
    XToolBar* bar = Bar(i);
    if (bar->m_hWnd == nullptr || !bar->IsWindowVisible()) continue;
    const char* side = "none";
    if (bar->IsFloating()) {
      side = "float";
    } else if (bar->m_pDockBar != nullptr) {
      // A docked bar's parent is one of the frame's four dock bars, and that window's control id
      // tells the side.
      switch (bar->m_pDockBar->GetDlgCtrlID()) {
        case AFX_IDW_DOCKBAR_TOP: side = "top"; break;
        case AFX_IDW_DOCKBAR_BOTTOM: side = "bottom"; break;
        case AFX_IDW_DOCKBAR_LEFT: side = "left"; break;
        case AFX_IDW_DOCKBAR_RIGHT: side = "right"; break;
        default: break;
      }
    }
    RECT rect{};
    bar->GetWindowRect(&rect);
    char line[160];
    std::snprintf(line, sizeof line, "toolbar-place %u %s %ld %ld %ld %ld client %ld %ld %ld %ld\n",
                  kBars[i].id, side, rect.left, rect.top, rect.right, rect.bottom, client.left, client.top,
                  client.right, client.bottom);
    places += line;
  }
  // Hidden bars are left out of the text, so showing or hiding one counts as a change. When the
  // last is hidden the empty text is remembered but no line is logged.
  if (places == fTracedBarPlaces) return;
  fTracedBarPlaces = places;
  // Each bar's text ends in a newline, so cutting at the newlines leaves no remainder, and every
  // bar gets its own log call.
  size_t start = 0;
  for (size_t end; (end = places.find('\n', start)) != std::string::npos; start = end + 1)
    LogEvent("%s", places.substr(start, end - start).c_str());
}

void CQVMainFrame::OnHelpModeChanged(BOOL on) {
  uintptr_t show = 0;
  HCURSOR help = ::LoadCursor(nullptr, IDC_HELP);
  // The switch receives the current cursor and hands back the one to show. A false result leaves
  // the cursor alone and logs nothing.
  if (!shell::SwitchHelpMode(*shell::GetWindowSupportData(), on != FALSE, reinterpret_cast<uintptr_t>(::GetCursor()),
                             reinterpret_cast<uintptr_t>(help), &show))
    return;
  ::SetCursor(reinterpret_cast<HCURSOR>(show));
  LogEvent("help-mode %s", on ? "on" : "off");
}

bool CQVMainFrame::CommandHelp(LPARAM context) {
  LogEvent("command-help %04lx", static_cast<unsigned long>(context));
  // A window's help base alone names no part of it: the help's contents.
  const bool baseAlone = shell::IsMenuBaseAlone(uint32_t(context));
  if (context == 0 || baseAlone) {
    // A menu base opens the contents even while a command is busy, but a zero context does so only
    // when none is. Both count as answered.
    if (baseAlone || !commandBusy) SendMessage(WM_COMMAND, kCommandDefaultHelp);
    return true;
  }
  // The items menus build at run time share their menu's topic.
  const LPARAM offset = LPARAM(shell::kCommandHelpOffset);
  // Contexts in this range are the offset plus a 16-bit command id, so subtracting the offset
  // gives the command back.
  if (context >= offset && context <= offset + 0xFFFF) {
    const LPARAM menuContext = LPARAM(shell::MenuCommandHelpContext(uint16_t(context - offset)));
    // An unchanged context means the command has no shared topic, and it falls through to the
    // false result below.
    if (menuContext != context) {
      GetProApp()->WinHelp(DWORD_PTR(menuContext), HELP_CONTEXT);
      return true;
    }
  }
  return false;  // the help program shows the context's topic
}

void CQVMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
  // While a pop-up list is open its own prompt replaces that of whatever id is asked for.
  XMDIFrameWnd::GetMessageString(popupListOpen ? kPopupListPrompt : nID, rMessage);
}

// True means that the command was one of the bar commands, not that a bar changed. The same ids
// stand in hexadecimal in the toolBarVisible answer, and the two lists must agree.
bool CQVMainFrame::ToggleBarCommand(UINT command) {
  XToolBar* bar = nullptr;
  switch (command) {
    case 50203:
    case 51223: bar = &standardBar; break;
    case 50204:
    case 51224: bar = &formatBar; break;
    case 51226: bar = &layoutBar1; break;
    case 51228: bar = &layoutBar2; break;
    default: return false;
  }
  // In kiosk mode the command is swallowed, so no bar can be brought back over the full screen.
  if (kioskMode) return true;
  bar->Show(!bar->IsWindowVisible(), FALSE);
  return true;
}

void CQVMainFrame::UpdateKeyIndicators() {
  static const struct {
    int key;
    const char* text;
  } kKeys[3] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
  if (statusBar.m_hWnd == nullptr) return;
  // The low bit of GetKeyState is the toggle state, unlike the top bit, which tells whether the
  // key is held. An unlit key clears its pane.
  for (int i = 0; i < 3; ++i) statusBar.SetPaneText(i + 1, (::GetKeyState(kKeys[i].key) & 1) ? kKeys[i].text : "");
}

XMenuBar* CQVMainFrame::GetModeMenuBar(uint8_t mode) {
  // The browse bar's object is made by the frame's loading, after its
  // creation: it is the bar shown until the first switch.
  if (menuBars[0] == nullptr) {
    CMenu* menu = CMenu::FromHandlePermanent(m_hMenuDefault);
    if (menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(XMenuBar))) menuBars[0] = static_cast<XMenuBar*>(menu);
  }
  if (mode == shell::kFindMode || mode == shell::kLayoutMode) {
    // The reference makes the assignment below fill the array entry, so a mode's bar is created on
    // first use and reused afterwards. If creation fails, the browse bar is returned instead.
    XMenuBar*& bar = menuBars[mode];
    if (bar == nullptr) bar = XMenuBar::Create(short(mode == shell::kFindMode ? kFindMenuBar : kLayoutMenuBar));
    if (bar != nullptr) return bar;
  }
  return menuBars[0];
}

// The tool bars switch first and the menu follows. In kiosk mode the menu part is skipped, but the
// mode is still recorded, so LeaveKioskBars can put up the right bar later.
void CQVMainFrame::SetModeMenuBar(uint8_t newMode, uint8_t oldMode) {
  SwitchModeBars(newMode, oldMode);
  XMenuBar* bar = GetModeMenuBar(newMode);
  if (!kioskMode && bar != nullptr) {
    SetMenuBar(bar);
    // The program's accelerators hold in every mode, whichever bar is shown.
    if (Shell() != nullptr && Shell()->accelerators != nullptr) m_hAccelTable = Shell()->accelerators;
    ::DrawMenuBar(m_hWnd);
    PostMessage(WM_COMMAND, 0xE131);
  }
  fShownMode = newMode;
}

void CQVMainFrame::SwitchModeBars(uint8_t newMode, uint8_t oldMode) {
  // Browse, layout and find mode each have their own standard bar, so a reload happens only when
  // the resource differs. LeaveKioskBars passes the same mode twice and reloads nothing.
  if (StandardBarOf(newMode) != StandardBarOf(oldMode)) {
    standardBar.Reload(StandardBarOf(newMode));
    // The reload brings in another button set, so the Open button's arrow is set again before the
    // bar is refreshed.
    ShowRecentFilesDropDown();
    standardBar.Refresh();
  }
  for (int i = 0; i < 4; ++i) {
    XToolBar* bar = Bar(i);
    // Only a bar whose permission changes is shown or hidden. From browse to layout, layout bar 1
    // goes from false to true and is restored; from layout to find it goes from true to false and
    // is saved, then hidden. The standard bar is true both times and stays as it is.
    bool before = BarAllowed(kBars[i].id, oldMode), after = BarAllowed(kBars[i].id, newMode);
    bar->SetInThisMode(after ? 1 : 0);
    // In kiosk mode the bars are already hidden, so only their mode flag is updated. Saving now
    // would record them as hidden.
    if (kioskMode) continue;
    if (before && !after) {
      bar->SaveVisibleState();
      bar->Show(FALSE, FALSE);
    } else if (!before && after) {
      bar->RestoreVisibleState(FALSE);
    }
  }
}

// The visible state is saved before the bar is hidden, and ShowModeBars restores it. Bars outside
// the mode are skipped because their state was saved when their mode was left.
void CQVMainFrame::HideModeBars(uint8_t mode) {
  for (int i = 0; i < 4; ++i) {
    if (!BarAllowed(kBars[i].id, mode)) continue;
    Bar(i)->SaveVisibleState();
    Bar(i)->Show(FALSE, FALSE);
  }
  barsShown = false;
}

void CQVMainFrame::ShowModeBars(uint8_t mode) {
  for (int i = 0; i < 4; ++i)
    if (BarAllowed(kBars[i].id, mode)) Bar(i)->RestoreVisibleState(FALSE);
  barsShown = true;
  // The mode is recorded here too, since EnterKioskBars hides the bars of fShownMode.
  fShownMode = mode;
}

void CQVMainFrame::EnterKioskBars() {
  // Both flags are set first, so the client paints black and SetModeMenuBar leaves the menu alone
  // from here on.
  kioskMode = mdiClient.kioskMode = true;
  GetModeMenuBar(shell::kBrowseMode);  // kept for the way back
  SetMenuBar(nullptr);
  // The program's keys still reach the commands.
  if (Shell() != nullptr && Shell()->accelerators != nullptr) m_hAccelTable = Shell()->accelerators;
  HideModeBars(fShownMode);
}

void CQVMainFrame::LeaveKioskBars() {
  // The flags must be cleared before SetModeMenuBar is called, which attaches no menu while
  // kioskMode is set.
  kioskMode = mdiClient.kioskMode = false;
  SetModeMenuBar(fShownMode, fShownMode);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ShowModeBars(fShownMode);
}

void CQVMainFrame::EnterFullScreen(const std::string& solution, const RECT& target) {
  solutionName = solution;
  // A second file of a solution keeps the way back of the first.
  if (!kioskMode) {
    if (statusBar.m_hWnd != nullptr) ShowControlBar(&statusBar, FALSE, FALSE);
    ::GetWindowRect(m_hWnd, &fRectBeforeFullScreen);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) & ~WS_OVERLAPPEDWINDOW);
    // This sets kioskMode, so a further call skips the block. Without that, the saved rectangle
    // would be overwritten with the full-screen one and the original place lost.
    EnterKioskBars();
  }
  ::SetWindowPos(m_hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CQVMainFrame::LeaveFullScreen() {
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | WS_OVERLAPPEDWINDOW);
  const RECT& r = fRectBeforeFullScreen;
  ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_FRAMECHANGED);
  // The frame style and rectangle are restored first, then the menu and tool bars, and the status
  // bar last: the window has its normal shape before the bars are laid out in it.
  LeaveKioskBars();
  if (statusBar.m_hWnd != nullptr) ShowControlBar(&statusBar, TRUE, FALSE);
  solutionName.clear();
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Rebuilds the title from the frame's base title. With the base "Main" and a fileSpec holding the
// length 6 and "Orders", the title becomes "Main - Orders"; without a front document, or with a
// maximised one, it stays "Main".
void CQVMainFrame::UpdateTitle() {
  std::string title = std::string(m_strTitle);
  shell::DocRecord* front = FrontDocument();
  // A maximised document window's title is added by the MDI client, in brackets.
  BOOL maximised = FALSE;
  ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
  if (front != nullptr && !maximised)
    title += " - " + std::string(reinterpret_cast<const char*>(front->fileSpec + 1), front->fileSpec[0]);
  char shown[512] = {};
  ::GetWindowTextA(m_hWnd, shown, sizeof shown);
  // The text is written only when it differs from what the window shows, which spares needless
  // repainting of the caption.
  if (title != shown) ::SetWindowTextA(m_hWnd, title.c_str());
}

bool CQVMainFrame::ShowStatusText(const char* text) {
  shell::StatusTextSituation situation;
  situation.dialogOpen = GetFrontNativeDialog() != nullptr;
  // The file's name as the file system gave it, as the title shows it.
  if (shell::DocRecord* front = FrontDocument())
    situation.documentName.assign(reinterpret_cast<const char*>(front->fileSpec + 1), front->fileSpec[0]);
  // Paste Special keeps no source description: OLE sources are not built.
  const std::string given = text != nullptr ? text : "";
  // A null text and an empty one are different requests: null is passed on as no text at all,
  // while "" is passed as a given, empty text.
  shell::ShowStatusText(statusBar.m_hWnd, text != nullptr ? &given : nullptr, situation);
  if (EventLogEnabled() && statusBar.m_hWnd != nullptr) {
    // What the bar holds now, read back from it.
    char shown[256] = {};
    ::SendMessageA(statusBar.m_hWnd, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(shown));
    LogEvent("status-text %s bar [%s]", text != nullptr ? "given" : "none", shown);
  }
  return true;
}

void CQVMainFrame::ShowCommandPrompt(UINT nID) {
  CString prompt;
  // The ids 0 and -1 stand for no menu item. They leave the prompt empty, as does an id without a
  // string, and ShowStatusText then gets null instead of an empty text.
  if (nID != 0 && nID != UINT(-1)) GetMessageString(nID, prompt);
  ShowStatusText(prompt.IsEmpty() ? nullptr : static_cast<const char*>(prompt));
}

void CQVMainFrame::OnCloseFrame() {
  // The active field is left before anything else is touched. If that is refused, the closing
  // stops here with nothing changed.
  if (!ExitActiveField(true, true)) return;
  CommitLayoutChanges(FrontDocument());
  // The flag covers the closing of the documents and is cleared on both ways out, so a refused
  // close leaves the program in normal running.
  GetProApp()->exitInProgress = true;
  if (automation::ClientsHoldProgram()) {
    // Clients still use the program: it goes on without a user.
    AfxOleSetUserCtrl(FALSE);
    ShowWindow(SW_HIDE);
    GetProApp()->exitInProgress = false;
    LogEvent("close hidden for clients");
    return;
  }
  // False means that not all windows were closed. The frame then stays, and neither the tool bars
  // are saved nor the automation objects given up.
  bool closed = CloseAllDocWindows();
  if (closed) {
    // The layout is saved while the bars still exist, before DestroyWindow takes them down with
    // the frame.
    SaveToolBarState(kToolbarProfile);
    automation::GiveUpAutomationObjects();
  }
  GetProApp()->exitInProgress = false;
  if (closed) DestroyWindow();
}

void CQVMainFrame::SaveFramePlacement() {
  // A minimised or full-screen rectangle is not a useful place to start from, so the last stored
  // placement is kept.
  if (::IsIconic(m_hWnd) || kioskMode) return;
  XRegistry* registry = XGetAppRegistry();
  if (registry == nullptr) return;
  std::string text;
  // A maximised frame writes an empty text instead of numbers. Otherwise left, top, width and
  // height are stored: a window from 100, 80 to 1000, 680 gives "100 80 900 600".
  if (!::IsZoomed(m_hWnd)) {
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    text = buffer;
  }
  registry->Write(SectionName().c_str(), "Window", text.c_str());
}

// Called at WM_DESTROY, when the window handle is still valid. The timer, the clipboard and the
// placement all depend on that handle.
void CQVMainFrame::OnDestroyFrame() {
  GetProApp()->QuitHelp(m_hWnd);
  KillTimer(kPeriodicTimer);
  StopClipboard();
  SaveFramePlacement();
  ::DragAcceptFiles(m_hWnd, FALSE);
  LogEvent("frame destroyed");
}

// The shown menu is detached from the window first. Windows would otherwise destroy it together
// with the frame, and it would be destroyed a second time below.
void CQVMainFrame::DestroyMenuBars() {
  HMENU shown = ::GetMenu(m_hWnd);
  for (XMenuBar* bar : menuBars)
    if (bar != nullptr && bar->m_hMenu == shown) SetMenuBar(nullptr);
  for (int i = 0; i < 4; ++i) {
    XMenuBar* bar = menuBars[i];
    if (bar == nullptr) continue;
    // Two entries may hold the same bar. Clearing the later ones makes sure that it is destroyed
    // once.
    for (int j = i + 1; j < 4; ++j)
      if (menuBars[j] == bar) menuBars[j] = nullptr;
    // The handle is read before Destroy, since the bar object may no longer be usable afterwards.
    HMENU menu = bar->m_hMenu;
    bar->Destroy();  // its submenus go back to the shared menus
    if (menu != nullptr) ::DestroyMenu(menu);
    menuBars[i] = nullptr;
  }
}

namespace {
// Null when there is no main window or it is of another class, so callers have to test the result.
CQVMainFrame* MainFrame() { return dynamic_cast<CQVMainFrame*>(AfxGetMainWnd()); }
}  // namespace

// The lambdas capture nothing and look the frame up at each call, so the table holds no pointer
// that could outlive the frame. Without a frame the actions do nothing and the questions answer
// false or null.
MainFrameCalls MainFrameAnswers() {
  MainFrameCalls calls;
  calls.kioskMode = [] {
    CQVMainFrame* frame = MainFrame();
    return frame != nullptr && frame->kioskMode;
  };
  calls.enterFullScreen = [](const std::string& solution, const RECT& target) {
    if (CQVMainFrame* frame = MainFrame()) frame->EnterFullScreen(solution, target);
  };
  calls.leaveFullScreen = [] {
    if (CQVMainFrame* frame = MainFrame()) frame->LeaveFullScreen();
  };
  calls.hideModeBars = [](uint8_t mode) {
    if (CQVMainFrame* frame = MainFrame()) frame->HideModeBars(mode);
  };
  calls.showModeBars = [](uint8_t mode) {
    if (CQVMainFrame* frame = MainFrame()) frame->ShowModeBars(mode);
  };
  calls.postMenuBarRebuild = [] {
    // The message is posted, not sent, so the menu bar is rebuilt after the caller has returned
    // and not while a command from that same menu may be running.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(kMessageRebuildMenuBar);
  };
  calls.window = []() -> HWND {
    CQVMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->m_hWnd : nullptr;
  };
  calls.setModeMenuBar = [](uint8_t newMode, uint8_t oldMode) {
    if (CQVMainFrame* frame = MainFrame()) frame->SetModeMenuBar(newMode, oldMode);
  };
  calls.toolBarVisible = [](UINT command) {
    CQVMainFrame* frame = MainFrame();
    if (frame == nullptr) return false;
    CWnd* bar = nullptr;
    switch (command) {
      // 0xC41B is 50203 and 0xC817 is 51223, the two ids that ToggleBarCommand accepts for the
      // standard bar; the other cases match in the same way.
      case 0xC41B: case 0xC817: bar = &frame->standardBar; break;
      case 0xC41C: case 0xC818: bar = &frame->formatBar; break;
      case 0xC81A: bar = &frame->layoutBar1; break;
      case 0xC81C: bar = &frame->layoutBar2; break;
      default: return false;
    }
    return bar->m_hWnd != nullptr && bar->IsWindowVisible() != FALSE;
  };
  calls.commandMenuBar = []() -> CWinMenu* {
    CQVMainFrame* frame = MainFrame();
    if (frame == nullptr) return nullptr;
    // In kiosk mode no menu is attached to the window, so the bar of the front document's mode is
    // fetched instead, or the browse bar when no document is open. Commands can thus still be
    // looked up.
    if (frame->kioskMode) {
      shell::DocRecord* front = FrontDocument();
      return frame->GetModeMenuBar(front != nullptr ? front->mode : shell::kBrowseMode);
    }
    HMENU shown = ::GetMenu(frame->m_hWnd);
    CMenu* object = shown != nullptr ? CMenu::FromHandlePermanent(shown) : nullptr;
    // The class test comes before the static_cast because the window's menu may be an object of
    // another class, for which the answer is null.
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CWinMenu)) ? static_cast<CWinMenu*>(object) : nullptr;
  };
  return calls;
}

}  // namespace tabulo::app
