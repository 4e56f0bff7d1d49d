// The main frame: control bars, mode menu bars, the timer of the periodic
// work and the closing of the application.
#include "main_frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "periodic_work.h"
#include "runtime_data.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Runs the application's main window: it creates the status bar, four tool bars and the subclassed
// MDI client, answers window messages and swaps bars and menus with the mode. WindowProc is the
// hub, handing creation, closing and destruction to their own methods and passing what it does not
// finish to the base class. Changes to the bars end in RecalcLayout, which gives the MDI client
// the room the bars leave. barsShown, kioskMode and fShownMode decide between them what is shown,
// while periodic work and cursors are reached through the shared ShellState.
constexpr UINT kStandardBarId = 0xE880, kFormatBarId = 0xE883, kLayoutBar1Id = 0xE885, kLayoutBar2Id = 0xE887;
constexpr uint16_t kBrowseStandardBar = 1020, kLayoutStandardBar = 1021, kFindStandardBar = 1022;
constexpr uint16_t kFormatBarResource = 1023, kLayoutBar1Resource = 1026, kLayoutBar2Resource = 1027;
constexpr UINT kFindMenuBar = 1002, kLayoutMenuBar = 1001;
constexpr int16_t kBarTitleList = 2060;
constexpr UINT kMessageHaltScript = 0x401, kMessageRebuildMenuBar = 0x402, kMessageEscape = 0x404;
constexpr UINT kMessageOpenCommandLine = 0x5F4, kMessageRepaintRequests = 0x5F5;
constexpr UINT kMessageShowBars = 0x6BE;
constexpr UINT kFirstTransportMessage = 0x419, kLastTransportMessage = 0x432;
constexpr int16_t kPreferencesSection = 24072, kCommandLineValue = 10043;
const char kToolbarProfile[] = "Toolbars\\";

bool BarAllowed(UINT barId, uint8_t mode) {
  return !(barId == kLayoutBar1Id || barId == kLayoutBar2Id) || mode == shell::kLayoutMode;
}

uint16_t StandardBarOf(uint8_t mode) {
  if (mode == shell::kFindMode) return kFindStandardBar;
  if (mode == shell::kLayoutMode) return kLayoutStandardBar;
  return kBrowseStandardBar;
}

std::string BarTitle(int index) {
  XString title;
  XGetIndString(title, kBarTitleList, index, false);
  return std::string(reinterpret_cast<const char*>(title.Text()), title.Length());
}

std::string SectionName() {
  XCString section;
  XLoadString(section, kPreferencesSection);
  return std::string(section);
}

}  // namespace

// Replaces placeholder items by the popup menus they stand for, descending into existing and newly
// loaded popups alike. A menu that cannot be loaded stops the walk with false, leaving the items
// already replaced.
bool AddSubMenus(HMENU menu, HINSTANCE library) {
  int count = ::GetMenuItemCount(menu);
  for (int position = count - 1; position >= 0; --position) {
    HMENU sub = ::GetSubMenu(menu, position);
    if (sub != nullptr) {
      if (!AddSubMenus(sub, library)) return false;
      continue;
    }
    UINT command = ::GetMenuItemID(menu, position);
    // UINT(-1) would pass the mask test, so it is excluded first.
    if (command == UINT(-1) || (command & 0xBF00) != 0xBF00) continue;
    // The sum wraps at 16 bits: 0xBF05 plus 0x4100 is 0x10005, which leaves menu resource 5.
    UINT id = (command + 0x4100) & 0xFFFF;
    HMENU holder = ::LoadMenuA(library, MAKEINTRESOURCEA(id));
    if (holder == nullptr) return false;
    // DestroyMenu also destroys attached popups, so the popup is removed from its holder before
    // the holder goes.
    HMENU submenu = ::GetSubMenu(holder, 0);
    ::RemoveMenu(holder, 0, MF_BYPOSITION);
    ::DestroyMenu(holder);
    if (submenu == nullptr || !AddSubMenus(submenu, library)) return false;
    // ModifyMenuA replaces the whole item, so its label is read first and passed back in.
    char text[256] = {};
    ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    if (!::ModifyMenuA(menu, position, MF_BYPOSITION | MF_POPUP | MF_STRING, UINT_PTR(submenu), text)) return false;
  }
  return true;
}

HMENU LoadMenuBar(HINSTANCE library, UINT id) {
  HMENU bar = ::LoadMenuA(library, MAKEINTRESOURCEA(id));
  if (bar != nullptr && !AddSubMenus(bar, library)) {
    ::DestroyMenu(bar);
    return nullptr;
  }
  return bar;
}

LRESULT CQVMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND && kioskMode) {
    RECT rect;
    ::GetClientRect(m_hWnd, &rect);
    ::PatBlt(reinterpret_cast<HDC>(wParam), 0, 0, rect.right, rect.bottom, BLACKNESS);
    return 1;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

CQVMainFrame::CQVMainFrame() = default;

CQVMainFrame::~CQVMainFrame() = default;

BOOL CQVMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CWXMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The MDI client carries the scroll bars itself.
  cs.style |= WS_CLIPCHILDREN;
  // Set after the base call, so that placement wins over a position and size chosen there.
  cs.x = placement.left;
  cs.y = placement.top;
  cs.cx = placement.width;
  cs.cy = placement.height;
  return TRUE;
}

LRESULT CQVMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= kFirstTransportMessage && message <= kLastTransportMessage) return 0;  // no transport yet
  ShellState* state = Shell();
  // A scope guard, because the cases below return from many places; messages sent while one is
  // being handled nest the count deeper.
  struct Nesting {
    ShellState* state;
    explicit Nesting(ShellState* s) : state(s) {
      if (state) ++state->messageNesting;
    }
    ~Nesting() {
      if (state) --state->messageNesting;
    }
  } nesting(state);
  switch (message) {
    case WM_CREATE: {
      // The base class goes first, since OnCreateFrame looks for the MDI client window and the
      // menu; -1 from either cancels the creation.
      if (CWXMDIFrameWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreateFrame(reinterpret_cast<CREATESTRUCT*>(lParam));
    }
    case WM_TIMER:
      if (wParam == kPeriodicTimer && state != nullptr && state->periodicWork) {
        state->periodicWork->Tick();
        fStatusBar.UpdateIndicators();
        return 0;
      }
      break;
    case WM_CLOSE:
      // The base class is not called: OnCloseFrame destroys the window itself, or leaves it open
      // when something refuses to close.
      OnCloseFrame();
      return 0;
    case WM_DESTROY:
      OnDestroyFrame();
      break;
    case WM_SIZE: {
      LRESULT result = CWXMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (fStatusBar.Handle() != nullptr) fStatusBar.Layout();
      RecalcLayout();
      return result;
    }
    case WM_ACTIVATEAPP:
      if (state != nullptr) {
        state->appActive = wParam != 0;
        if (wParam && state->cursors) state->cursors->RefreshCursor();
      }
      break;
    case WM_MENUSELECT: {
      CString prompt;
      UINT id = LOWORD(wParam);
      // For a popup the low word is a position and not a command id, so the prompt stays empty.
      if (!(HIWORD(wParam) & MF_POPUP) && id != 0) GetMessageString(id, prompt);
      fStatusBar.SetText(prompt);
      return 0;
    }
    case WM_COMMAND:
      // Both zero means a menu choice; accelerators and controls go on to the base class.
      if (HIWORD(wParam) == 0 && lParam == 0 && ToggleBarCommand(LOWORD(wParam))) return 0;
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // Static because the tool tip reads the pointer after this call has returned.
        static std::string tip;
        XCString text;
        tip.clear();
        if (XLoadString(text, uint32_t(header->idFrom))) {
          std::string full(text);
          size_t newline = full.find('\n');
          // One string can hold a long prompt and a short tip with a newline between them; without
          // a newline the whole text is the tip.
          tip = newline == std::string::npos ? full : full.substr(newline + 1);
        }
        info->lpszText = const_cast<char*>(tip.c_str());
        return 0;
      }
      break;
    }
    case kMessageHaltScript:
      HaltScript();
      return 0;
    case kMessageRebuildMenuBar:
      ::DrawMenuBar(m_hWnd);
      return 0;
    case kMessageEscape:
      ::keybd_event(VK_ESCAPE, 0, 0, 0);
      ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      return 0;
    case kMessageOpenCommandLine: {
      XCString commandLine;
      if (XGetAppRegistry() != nullptr) {
        XCString value;
        XLoadString(value, kCommandLineValue);
        XGetAppRegistry()->ReadAndClear(SectionName().c_str(), value, commandLine);
      }
      if (std::string(commandLine).size() >= 2) OpenStartupDocuments(commandLine);
      return 0;
    }
    case kMessageRepaintRequests:
      if (state != nullptr && state->periodicWork) state->periodicWork->RunRepaintRequests();
      return 0;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wParam);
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
      // No section named means anything may have changed, so both repaints are requested.
      bool none = section == nullptr || *section == 0;
      if (state != nullptr && state->periodicWork) {
        if (none || _strnicmp(section, "FONT", 4) == 0)
          state->periodicWork->RequestRepaint(shell::kRepaintFontsChanged);
        if (none || _strnicmp(section, "INTL", 4) == 0)
          state->periodicWork->RequestRepaint(shell::kRepaintFormatsChanged);
      }
      break;
    }
    case kMessageShowBars:
      if ((wParam != 0) != barsShown) {
        barsShown = wParam != 0;
        ShowModeBars();
      }
      return 0;
    default:
      break;
  }
  return CWXMDIFrameWnd::WindowProc(message, wParam, lParam);
}

int CQVMainFrame::OnCreateFrame(CREATESTRUCT*) {
  ShellState* state = Shell();
  HINSTANCE library = state->resourceLibrary;
  ::DragAcceptFiles(m_hWnd, TRUE);
  state->appActive = true;
  fStartTick = ::GetTickCount();
  if (!fStatusBar.Create(m_hWnd, kStatusBarId)) return -1;
  // The row order is also the order of the titles in the string list, since BarTitle takes the row
  // number.
  struct BarSpec {
    ShellToolBar* bar;
    uint16_t resource;
    UINT id;
    bool visible;
  } bars[] = {{&fStandardBar, kBrowseStandardBar, kStandardBarId, true},
              {&fFormatBar, kFormatBarResource, kFormatBarId, false},
              {&fLayoutBar1, kLayoutBar1Resource, kLayoutBar1Id, false},
              {&fLayoutBar2, kLayoutBar2Resource, kLayoutBar2Id, false}};
  for (int i = 0; i < 4; ++i) {
    const BarSpec& spec = bars[i];
    if (!spec.bar->Create(m_hWnd, library, spec.resource, spec.id, spec.visible, BarTitle(i))) return -1;
  }
  // Read once the bars exist and before the layout bars are hidden, so a saved state cannot bring
  // those two up at the start.
  if (XRegistry* registry = XGetAppRegistry())
    LoadBarState(*registry, kToolbarProfile, {&fStandardBar, &fFormatBar, &fLayoutBar1, &fLayoutBar2});
  // The layout bars belong to layout mode only.
  fLayoutBar1.Show(false);
  fLayoutBar2.Show(false);
  if (m_hWndMDIClient != nullptr && !fMDIClient.SubclassWindow(m_hWndMDIClient)) return -1;
  // Slot 0 keeps the menu the frame was created with, which GetModeMenuBar falls back on.
  fMenuBars[0] = ::GetMenu(m_hWnd);
  RecalcLayout();
  return 0;
}

// Stacks the visible bars from the top down and gives the rest above the status bar to the MDI
// client. Bars of 28 and 26 in a frame area 600 high with a status bar of 20 leave it 526,
// starting at 54.
void CQVMainFrame::RecalcLayout(BOOL) {
  if (m_hWndMDIClient == nullptr) return;
  RECT client;
  GetClientRect(&client);
  int top = 0;
  for (ShellToolBar* bar : {&fStandardBar, &fFormatBar, &fLayoutBar1, &fLayoutBar2}) {
    if (bar->Handle() == nullptr || !bar->Visible()) continue;
    int height = bar->Height();
    ::MoveWindow(bar->Handle(), 0, top, client.right, height, TRUE);
    top += height;
  }
  int bottom = client.bottom - fStatusBar.Height();
  ::MoveWindow(m_hWndMDIClient, 0, top, client.right, bottom > top ? bottom - top : 0, TRUE);
}

void CQVMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
  // Ids in this range share one prompt per block of 256: 0x8123 looks up 0x8100.
  if (nID >= 0x8000 && nID <= 0xBFFF) nID &= 0xFF00;
  CWXMDIFrameWnd::GetMessageString(nID, rMessage);
}

bool CQVMainFrame::ToggleBarCommand(UINT command) {
  ShellToolBar* bar = nullptr;
  switch (command) {
    case 50203:
    case 51223: bar = &fStandardBar; break;
    case 50204:
    case 51224: bar = &fFormatBar; break;
    case 51226: bar = &fLayoutBar1; break;
    case 51228: bar = &fLayoutBar2; break;
    default: return false;
  }
  // True without a change, so the command is used up and the bars stay as they are.
  if (kioskMode) return true;
  bar->Show(!bar->Visible());
  RecalcLayout();
  return true;
}

HMENU CQVMainFrame::GetModeMenuBar(uint8_t mode) {
  if (mode == shell::kFindMode || mode == shell::kLayoutMode) {
    HMENU& bar = fMenuBars[mode];
    // Loaded on first use and kept in the slot; after a failed load the slot stays null, so the
    // next call tries again.
    if (bar == nullptr) bar = LoadMenuBar(Shell()->resourceLibrary, mode == shell::kFindMode ? kFindMenuBar : kLayoutMenuBar);
    if (bar != nullptr) return bar;
  }
  return fMenuBars[0];
}

void CQVMainFrame::SetModeMenuBar(uint8_t newMode, uint8_t oldMode) {
  SwitchModeBars(newMode, oldMode);
  HMENU bar = GetModeMenuBar(newMode);
  if (!kioskMode && bar != nullptr) {
    ::SetMenu(m_hWnd, bar);
    ::DrawMenuBar(m_hWnd);
    PostMessage(WM_COMMAND, 0xE131);
  }
  fShownMode = newMode;
}

void CQVMainFrame::SwitchModeBars(uint8_t newMode, uint8_t oldMode) {
  fStandardBar.Reload(StandardBarOf(newMode));
  for (ShellToolBar* bar : {&fStandardBar, &fFormatBar, &fLayoutBar1, &fLayoutBar2}) {
    // Only a bar whose permission differs between the two modes is shown or hidden, so the
    // standard and format bars keep the state the user gave them.
    bool before = BarAllowed(bar->ControlId(), oldMode), after = BarAllowed(bar->ControlId(), newMode);
    if (before && !after && !kioskMode) bar->Show(false);
    if (!before && after && !kioskMode) bar->Show(true);
  }
  RecalcLayout();
}

// Bars the shown mode does not allow are left alone; SW_SHOWNA shows the others without taking the
// activation.
void CQVMainFrame::ShowModeBars() {
  for (ShellToolBar* bar : {&fStandardBar, &fFormatBar, &fLayoutBar1, &fLayoutBar2})
    if (BarAllowed(bar->ControlId(), fShownMode)) ::ShowWindow(bar->Handle(), barsShown && bar->Visible() ? SW_SHOWNA : SW_HIDE);
  RecalcLayout();
}

void CQVMainFrame::UpdateTitle() {
  std::string title = std::string(m_strTitle);
  shell::DocRecord* front = FrontDocument();
  // fileSpec starts with a length byte, so the name begins at index 1.
  if (front != nullptr) title += " - " + std::string(reinterpret_cast<const char*>(front->fileSpec + 1), front->fileSpec[0]);
  ::SetWindowTextA(m_hWnd, title.c_str());
}

// Ends the application in steps that can still be refused: a field that cannot be left stops it at
// once, a window that stays open stops it before DestroyWindow. The bar state is saved while the
// bars still exist.
void CQVMainFrame::OnCloseFrame() {
  if (!ExitActiveField(true, true)) return;
  CommitLayoutChanges(FrontDocument());
  fExitInProgress = true;
  bool closed = CloseAllWindows(true);
  if (closed) {
    if (XRegistry* registry = XGetAppRegistry())
      SaveBarState(*registry, kToolbarProfile, {&fStandardBar, &fFormatBar, &fLayoutBar1, &fLayoutBar2});
  }
  fExitInProgress = false;
  if (closed) DestroyWindow();
}

void CQVMainFrame::SaveFramePlacement() {
  if (::IsIconic(m_hWnd) || kioskMode) return;
  XRegistry* registry = XGetAppRegistry();
  if (registry == nullptr) return;
  std::string text;
  // A maximised frame stores an empty text, any other its left, top, width and height: a frame
  // from 100, 50 to 900, 650 gives 100 50 800 600.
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

void CQVMainFrame::OnDestroyFrame() {
  KillTimer(kPeriodicTimer);
  SaveFramePlacement();
  ::DragAcceptFiles(m_hWnd, FALSE);
  for (HMENU& bar : fMenuBars) {
    // Windows destroys the attached menu along with its window, so that one is only forgotten here
    // and not destroyed.
    if (bar != nullptr && bar != ::GetMenu(m_hWnd)) ::DestroyMenu(bar);
    bar = nullptr;
  }
}

}  // namespace tabulo::app
