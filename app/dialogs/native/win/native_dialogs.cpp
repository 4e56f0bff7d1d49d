// The native dialog manager: opening, showing, polling and closing native
// dialogs, their stack, the modal depth and counter, activation and the
// dialog procedure that decides which item was hit.
#include "native_dialogs.h"
#include <algorithm>
#include <cstring>
#include "dialog_state.h"
#include "intl/xintl.h"
#include "item_types.h"
#include "xapp.h"
#include "xresource.h"

namespace {

// Keeps native dialogs on a stack and turns their window messages into item numbers that a caller
// polls for. Opening disables the dialog in front, creates the new one and pushes a record of what
// to restore; showing marks it visible, and only then do its commands count as hits. The dialog
// procedure leaves its result in the shared state, where polling picks it up and clears it.
// Closing pops the top record and gives front place, texts and focus back to the previous dialog,
// so dialogs must be closed newest first. Initialisation has to succeed before anything can be
// opened.
DialogManagerState gState;
// The program's windows, flags and optional hooks; each hook is tested for null before it is
// called.
NativeDialogHost gHost;

// Points into the stack's block, so fetch it again after the stack has been resized.
DialogStackPair* Pairs() { return reinterpret_cast<DialogStackPair*>(*gState.stack); }

INT_PTR CALLBACK ManagerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The template of the resource library (or of the program for tests that
// run without it), as memory for the indirect creation.
const DLGTEMPLATE* FindTemplate(int16_t templateId) {
  HMODULE modules[2] = {XLoadResourceLibrary(), ::GetModuleHandleA(nullptr)};
  for (HMODULE module : modules) {
    if (!module) continue;
    // Resource type 5 is RT_DIALOG. The library is searched before the program, so its template
    // wins when both have the number.
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
    if (!found) continue;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (loaded) return static_cast<const DLGTEMPLATE*>(::LockResource(loaded));
  }
  return nullptr;
}

void CentreDialog(HWND dialog, HWND parent, bool keepTop) {
  RECT window;
  ::GetWindowRect(dialog, &window);
  // The primary screen is the fallback when there is one monitor or the monitor functions can't be
  // used.
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (::GetSystemMetrics(SM_CMONITORS) >= 2) {
    // Looked up by name: systems without monitor support have neither entry.
    HMODULE user = ::GetModuleHandleA("User32");
    using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
    using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
    auto monitorFromWindow = reinterpret_cast<MonitorFromWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(user, "MonitorFromWindow")));
    auto getMonitorInfo = reinterpret_cast<GetMonitorInfoFn>(
        reinterpret_cast<void*>(::GetProcAddress(user, "GetMonitorInfoA")));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitorFromWindow && getMonitorInfo &&
        getMonitorInfo(monitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &info))
      area = info.rcMonitor;
  }
  int width = window.right - window.left, height = window.bottom - window.top;
  // On a monitor spanning 1920 to 3840, a dialog 400 wide gets 1920 + (1920 - 400) / 2 = 2680. The
  // area is the whole monitor, taskbar included.
  int left = area.left + (area.right - area.left - width) / 2;
  int top = keepTop ? window.top : area.top + (area.bottom - area.top - height) / 2;
  ::SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

bool IsButtonItem(HWND window) { return window && ItemTypeOf(window) == kItemButton; }

// The low word holds the item number; it is 0 when the dialog has no default.
int16_t DefaultItemOf(HWND dialog) {
  LRESULT answer = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
  return static_cast<int16_t>(LOWORD(answer));
}

void MakeFront(HWND dialog) {
  gState.frontDialog = dialog;
  // The current texts follow the front dialog. With null or an unknown dialog they stay as they
  // are.
  if (NativeDialogRecord* record = FindDialogRecord(dialog)) CurrentDialogParamTexts() = record->paramTexts;
}

void SetFocusToFirstItem(HWND dialog) {
  HWND chosen = nullptr;
  // The first pass looks only for an enabled, unparked edit item, so a text field gets the focus
  // even when a button precedes it.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child && !chosen; child = ::GetWindow(child, GW_HWNDNEXT))
    if (ItemTypeOf(child) == kItemEditText && ::IsWindowEnabled(child) && !IsItemParked(child)) chosen = child;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child && !chosen; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowEnabled(child) || IsItemParked(child)) continue;
    int16_t type = ItemTypeOf(child);
    if (type == kItemStaticText) continue;
    // Items of the type kItemOther qualify only with an item record and the tab-stop style; this
    // lets lists in and keeps plain decorations out.
    if (type == kItemOther) {
      bool hasRecord = FindItemRecord(dialog, static_cast<int16_t>(::GetDlgCtrlID(child)), 0) != nullptr;
      if (!hasRecord || !(::GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP)) continue;
    }
    chosen = child;
  }
  if (!chosen) return;
  ::SetFocus(chosen);
  // Selects the whole text, so typing replaces it.
  if (ItemTypeOf(chosen) == kItemEditText) ::SendMessageA(chosen, EM_SETSEL, 0, -1);
}

}  // namespace

DialogManagerState& DialogState() { return gState; }
NativeDialogHost& NativeDialogHostSeams() { return gHost; }

NativeDialogRecord* FindDialogRecord(HWND dialog) {
  if (!dialog || !gState.stack) return nullptr;
  // Searches from the newest dialog down. The result points into the record's handle and must not
  // be used after that handle is disposed of.
  for (int i = gState.stackCount - 1; i >= 0; --i)
    if (Pairs()[i].dialog == dialog) return reinterpret_cast<NativeDialogRecord*>(*Pairs()[i].record);
  return nullptr;
}

bool IsDialogVisible(HWND dialog) {
  // Tests the mark set by ShowNativeDialog, not the window's own visibility: a dialog can be on
  // screen and still not count as shown.
  return dialog && ::GetPropA(dialog, MAKEINTATOM(gState.visibleAtom)) != nullptr;
}

bool InitNativeDialogs() {
  gState = DialogManagerState{};
  SetDialogParamTexts(nullptr, nullptr, nullptr, nullptr);
  gState.stack = _XNewHandle(0);
  gState.itemTypeAtom = ::GlobalAddAtomA("ItemType");
  gState.visibleAtom = ::GlobalAddAtomA("DlogVisible");
  gState.itemEnableAtom = ::GlobalAddAtomA("ItemEnable");
  HDC screen = ::GetDC(nullptr);
  // Up to 96 dots per inch the margin is 22, above that 25.
  gState.checkBoxMargin = ::GetDeviceCaps(screen, LOGPIXELSX) <= 96 ? 22 : 25;
  ::ReleaseDC(nullptr, screen);
  // On failure the initialised flag stays false, so OpenNativeDialog returns null from then on.
  if (!gState.stack || !RegisterNativeDialogClasses()) return false;

  // The dialog fonts: the font template 1701 is created with, once bold as
  // the template gives it and once without bold.
  static HFONT received;
  // The callback is a plain function without captures, so it hands the font over through this
  // static variable, which is cleared first in case of a second initialisation.
  received = nullptr;
  if (const DLGTEMPLATE* fontTemplate = FindTemplate(1701)) {
    HWND probe = ::CreateDialogIndirectParamA(
        ::GetModuleHandleA(nullptr), fontTemplate, nullptr,
        [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
          // A dialog created from a template with a font gets WM_SETFONT carrying that font's
          // handle.
          if (message == WM_SETFONT) received = reinterpret_cast<HFONT>(wParam);
          return message == WM_SETFONT;
        },
        0);
    LOGFONTA font{};
    if (received && ::GetObjectA(received, sizeof font, &font)) {
      // Both fonts are made as copies from the description, because the probe's own font belongs
      // to the probe and can't be relied on once it is destroyed.
      gState.dialogFont = ::CreateFontIndirectA(&font);
      // Bold 700 becomes 400, while a weight already lighter than normal is kept.
      font.lfWeight = std::min<LONG>(font.lfWeight, FW_NORMAL);
      font.lfItalic = font.lfUnderline = 0;
      gState.plainDialogFont = ::CreateFontIndirectA(&font);
    }
    if (probe) ::DestroyWindow(probe);
  }
  // Without the template or its font, both handles end up as the same stock font; the disposal
  // below has to allow for that.
  if (!gState.dialogFont) gState.dialogFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!gState.plainDialogFont) gState.plainDialogFont = gState.dialogFont;
  gState.initialised = true;
  return true;
}

void DisposeNativeDialogs() {
  if (!gState.initialised) return;
  ::GlobalDeleteAtom(gState.itemTypeAtom);
  ::GlobalDeleteAtom(gState.visibleAtom);
  ::GlobalDeleteAtom(gState.itemEnableAtom);
  HFONT stock = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  // The two handles can be equal or be the stock font; these tests prevent a double deletion and
  // leave the stock object alone.
  if (gState.plainDialogFont != gState.dialogFont && gState.plainDialogFont != stock)
    ::DeleteObject(gState.plainDialogFont);
  if (gState.dialogFont != stock) ::DeleteObject(gState.dialogFont);
  XDisposeHandle(gState.stack);
  UnregisterNativeDialogClasses();
  // Clearing the state also clears the initialised flag, which makes a second call return at once.
  gState = DialogManagerState{};
}

HWND OpenNativeDialog(int16_t templateId, uint16_t flags) {
  if (!gState.initialised) return nullptr;
  HWND mainWindow = gHost.mainWindow;
  // The main window counts as away when it is minimised or the application is inactive.
  bool mainAway = mainWindow && (::IsIconic(mainWindow) || !gState.applicationActive);
  // Raised before the window exists, so each failing exit must go through refuse, which takes it
  // back.
  if (flags & kDialogCountsModal) ++gState.modalCounter;
  auto refuse = [&]() -> HWND {
    if (flags & kDialogCountsModal) --gState.modalCounter;
    return nullptr;
  };
  // A running script may open dialogs while the program is in the background; the main window is
  // brought up first, unless the caller asked for an active program only.
  if (gHost.scriptRunning && mainAway && !(flags & kDialogOnlyWhenActive)) {
    if (::IsIconic(mainWindow)) ::ShowWindow(mainWindow, SW_RESTORE);
    else ::SetWindowPos(mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // This refusal comes before the port stack is pushed and before any window is disabled, so only
  // the counter needs undoing.
  if ((flags & kDialogOnlyWhenActive) && mainAway) return refuse();
  ::ReleaseCapture();
  if (gHost.pushPortStack) gHost.pushPortStack();

  HWND previous = gState.frontDialog;
  HWND previousFocus = nullptr;
  if (previous) {
    HWND focus = ::GetFocus();
    // The focus is remembered only when it lies inside the previous dialog; otherwise there is
    // nothing to give back at closing.
    if (focus && ::IsChild(previous, focus)) previousFocus = focus;
    ::EnableWindow(previous, FALSE);
  }
  if (gState.auxiliaryWindow) ::EnableWindow(gState.auxiliaryWindow, FALSE);
  // The owner is normally the main window. An open standard file dialog takes precedence, and
  // after it a previous dialog whose parent is not the main window.
  HWND owner = mainWindow;
  if (gHost.standardFileDialog) {
    owner = gHost.standardFileDialog;
    ::EnableWindow(owner, FALSE);
  } else if (previous && ::GetParent(previous) != mainWindow) {
    owner = previous;
  }
  // A previous dialog that was opened but not yet shown is made visible 8,000 pixels to the right,
  // out of sight. ShowNativeDialog recognises that position and moves it back.
  if (previous && !::IsWindowVisible(previous)) {
    RECT r;
    ::GetWindowRect(previous, &r);
    ::SetWindowPos(previous, nullptr, r.left + 8000, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(previous, SW_SHOWNOACTIVATE);
  }

  const DLGTEMPLATE* dialogTemplate = FindTemplate(templateId);
  HWND dialog = dialogTemplate ? ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), dialogTemplate, owner,
                                                              ManagerDialogProc, 0)
                               : nullptr;
  // Undoes the steps taken before creation, and is shared by both failing exits below.
  auto restorePrevious = [&]() {
    if (previous) ::EnableWindow(previous, TRUE);
    if (gHost.popPortStack) gHost.popPortStack();
  };
  if (!dialog) {
    restorePrevious();
    return refuse();
  }
  // Set only after creation, so the messages sent while the window is being created find it not
  // yet in front.
  gState.frontDialog = dialog;
  gState.itemHit = 0;
  if (gHost.givePutOffPaints) gHost.givePutOffPaints();
  // Only the step from depth 0 to 1 disables the main window; nested dialogs find it disabled
  // already.
  if (gState.modalDepth++ == 0 && mainWindow) ::EnableWindow(mainWindow, FALSE);

  XHandle recordHandle = _XNewHandleClear(sizeof(NativeDialogRecord));
  // The stack grows by one pair before the count goes up. If either allocation fails, the window,
  // front dialog, depth and previous dialog are put back in turn and the count is unchanged.
  if (!recordHandle || !_XSetHandleSize(gState.stack, (gState.stackCount + 1) * sizeof(DialogStackPair))) {
    XDisposeHandle(recordHandle);
    ::DestroyWindow(dialog);
    gState.frontDialog = previous;
    if (--gState.modalDepth == 0 && mainWindow) ::EnableWindow(mainWindow, TRUE);
    restorePrevious();
    return refuse();
  }
  CentreDialog(dialog, owner, flags & kDialogKeepTop);
  NativeDialogRecord* record = reinterpret_cast<NativeDialogRecord*>(*recordHandle);
  // The record holds what CloseNativeDialog needs to return to the previous dialog. The parameter
  // texts are filled in later, at showing.
  record->previousFront = previous;
  record->previousFocus = previousFocus;
  record->cancelItem = 0;
  record->flags = flags;
  // From here on FindDialogRecord finds the dialog, which the calls below depend on.
  Pairs()[gState.stackCount++] = DialogStackPair{recordHandle, dialog};

  PrepareDialogItems(dialog, record);
  LRESULT defaultAnswer = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // The high word tells whether a default exists at all; without one, item 1 is taken.
  int16_t defaultItem = HIWORD(defaultAnswer) == DC_HASDEFID ? static_cast<int16_t>(LOWORD(defaultAnswer)) : 1;
  // Works on the front dialog, which is this one by now. The cancel item is read after the items
  // were prepared and passed back as it stands.
  SetNativeDialogDefaultItem(defaultItem, FindDialogRecord(dialog)->cancelItem);
  if (gHost.standardFileUsesMainFrame) gHost.standardFileUsesMainFrame(false);
  return dialog;
}

// Despite the name, the dialog is not marked visible here: ShowNativeDialog must still be called
// before its items can be hit.
HWND OpenNativeDialogShown(int16_t templateId, uint16_t flags) {
  HWND dialog = OpenNativeDialog(templateId, flags);
  if (dialog && (flags & kDialogRefreshTexts)) RefreshNativeDialogTexts(dialog);
  return dialog;
}

// Applies to the front dialog. A default of 0 or less leaves the default alone, while a cancel
// item of 0 clears it; any other cancel item is taken only if it is a button.
void SetNativeDialogDefaultItem(int16_t defaultItem, int16_t cancelItem) {
  HWND dialog = gState.frontDialog;
  NativeDialogRecord* record = FindDialogRecord(dialog);
  if (!record) return;
  if (defaultItem > 0) {
    // The number alone is not enough: the control must also carry the default push-button style in
    // its low four style bits, or it is set again.
    HWND current = ::GetDlgItem(dialog, DefaultItemOf(dialog));
    bool isDefault = current && ::GetDlgCtrlID(current) == defaultItem &&
                     (::GetWindowLongA(current, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    if (!isDefault) MakeDefaultButton(dialog, defaultItem);
  }
  if (cancelItem != record->cancelItem && (cancelItem == 0 || IsButtonItem(::GetDlgItem(dialog, cancelItem))))
    record->cancelItem = cancelItem;
}

void MakeDefaultButton(HWND dialog, int16_t item) {
  // The old default has to be read before DM_SETDEFID replaces it, otherwise its button would keep
  // the default frame.
  LRESULT previous = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
  ::SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(item), 0);
  if (HWND button = ::GetDlgItem(dialog, item)) ::SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // When the old and new items are the same, the old one must not be turned back into a plain
  // button.
  if (HIWORD(previous) == DC_HASDEFID && LOWORD(previous) != static_cast<WORD>(item))
    if (HWND old = ::GetDlgItem(dialog, LOWORD(previous))) ::SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// Gives 0 both for a dialog without a cancel item and for one that is not on the stack.
int16_t GetNativeDialogCancelItem(HWND dialog) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  return record ? record->cancelItem : 0;
}

void ShowNativeDialog(HWND dialog) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  if (!dialog || !record) return;
  ::SetPropA(dialog, MAKEINTATOM(gState.visibleAtom), reinterpret_cast<HANDLE>(1));
  // The current texts are saved into the record before MakeFront, which copies the record's texts
  // back to the current ones; in the other order they would be lost.
  record->paramTexts = CurrentDialogParamTexts();
  MakeFront(dialog);

  // The title, or the program's default title when the template has none.
  char title[512];
  ::GetWindowTextA(dialog, title, sizeof title);
  if (!title[0]) {
    // A string with its length in the first byte: at most 255 characters, so it fits the title
    // buffer with the closing zero. It is mapped to the Windows set in place before it is copied.
    unsigned char fallback[256];
    XGetIndString(fallback, 13002, 2);
    XMapText(fallback + 1, fallback[0], kXMapMacToWin, kXCharTabRoman);
    std::memcpy(title, fallback + 1, fallback[0]);
    title[fallback[0]] = 0;
  }
  // Follows the fallback, so markers in either title are replaced.
  SubstituteWindowsText(dialog, title, sizeof title);
  ::SetWindowTextA(dialog, title);

  SetFocusToFirstItem(dialog);
  if (record->flags & kDialogFirstChildDefault) {
    if (HWND first = ::GetWindow(dialog, GW_CHILD)) MakeDefaultButton(dialog, static_cast<int16_t>(::GetDlgCtrlID(first)));
  } else if (HWND current = ::GetDlgItem(dialog, DefaultItemOf(dialog)); current && !::IsWindowEnabled(current)) {
    // A disabled default button can't answer Return, so the cancel item takes over when there is
    // one.
    if (record->cancelItem) MakeDefaultButton(dialog, record->cancelItem);
  }
  RECT r;
  ::GetWindowRect(dialog, &r);
  // Brings back a dialog that OpenNativeDialog moved aside: with a screen 1920 wide, a left edge
  // of 8300 is past it and returns to 300.
  if (::IsWindowVisible(dialog) && r.left > ::GetSystemMetrics(SM_CXSCREEN)) {
    ::SetWindowPos(dialog, nullptr, r.left - 8000, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(dialog, nullptr, TRUE);
  } else if (::IsWindowVisible(dialog)) {
    // Already on screen in its proper place, so only the texts need renewing.
    RefreshNativeDialogTexts(dialog);
  } else {
    ::ShowWindow(dialog, SW_SHOW);
  }
  ::UpdateWindow(dialog);
  // Cursor 32512 is the standard arrow. A busy dialog keeps its cursor, in line with the
  // WM_SETCURSOR answer below.
  if (!(record->flags & kDialogBusy)) ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
}

// Takes at most one message from the queue. True means a result: an item number, or 0 when the
// dialog was asked to repaint. False leaves kNoItemHit in the item, except for a null dialog,
// where it is not touched.
bool PollNativeDialog(HWND dialog, int16_t* item) {
  if (!dialog) return false;
  *item = kNoItemHit;
  MSG message;
  if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  // IsDialogMessage turns Return and Escape into commands that no longer tell which key was
  // pressed. These flags carry that to RecordItemHit, and are cleared right after so a later mouse
  // click isn't taken for a key.
  if (message.message == WM_KEYDOWN && message.hwnd && ::GetParent(message.hwnd) == dialog) {
    if (message.wParam == VK_RETURN) gState.returnPressed = true;
    if (message.wParam == VK_ESCAPE) gState.escapePressed = true;
  }
  bool handled = ::IsDialogMessageA(dialog, &message);
  gState.returnPressed = gState.escapePressed = false;
  if (!handled) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
    return false;
  }
  // A hit goes before a repaint; the pending repaint stays set for a later poll.
  if (gState.itemHit) {
    *item = gState.itemHit;
    gState.itemHit = 0;
    return true;
  }
  if (gState.updatePending) {
    *item = 0;
    gState.updatePending = false;
    return true;
  }
  return false;
}

// Also returns for a repaint, with item 0, so callers need a loop that goes on until a real item
// arrives. A null dialog answers 1 at once instead of waiting forever.
void ModalNativeDialog(HWND dialog, int16_t* item) {
  if (!dialog) {
    *item = 1;
    return;
  }
  while (!PollNativeDialog(dialog, item)) ::WaitMessage();
}

void CloseNativeDialog(HWND* variable) {
  HWND dialog = variable ? *variable : nullptr;
  bool hiddenFirst = false;
  if (dialog) {
    // The main window is enabled before the dialog goes away; a disabled window can't be
    // activated, and Windows would look for another one.
    if (gState.modalDepth-- == 1 && gHost.mainWindow) ::EnableWindow(gHost.mainWindow, TRUE);
    ::RemovePropA(dialog, MAKEINTATOM(gState.visibleAtom));
    DisposeItemRecords(dialog);
    // The type and enable marks are window properties, which have to be removed while the children
    // still exist.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::RemovePropA(child, MAKEINTATOM(gState.itemTypeAtom));
      ::RemovePropA(child, MAKEINTATOM(gState.itemEnableAtom));
    }
    if (NativeDialogRecord* record = FindDialogRecord(dialog)) {
      if (gHost.popPortStack) gHost.popPortStack();
      // With a standard file dialog or auxiliary window present, the dialog is only hidden here
      // and destroyed at the end, once those windows are enabled again.
      hiddenFirst = gHost.standardFileDialog || gState.auxiliaryWindow;
      if (hiddenFirst) {
        ::ShowWindow(dialog, SW_HIDE);
      } else {
        ::DestroyWindow(dialog);
        *variable = nullptr;
      }
      // The record stays readable after the window is gone; whatever is needed from it is taken
      // before its handle is disposed of.
      if (record->flags & kDialogCountsModal) --gState.modalCounter;
      HWND previous = record->previousFront;
      HWND previousFocus = record->previousFocus;
      // Takes the top pair without comparing it with the dialog, which is right only when the
      // newest dialog closes first.
      XHandle recordHandle = Pairs()[gState.stackCount - 1].record;
      --gState.stackCount;
      _XSetHandleSize(gState.stack, gState.stackCount * sizeof(DialogStackPair));
      MakeFront(previous);
      // Raise requests noted for the old order of dialogs no longer apply.
      gState.raisePendingActive = gState.raisePendingInactive = false;
      XDisposeHandle(recordHandle);

      if (!gState.frontDialog && gHost.standardFileUsesMainFrame) gHost.standardFileUsesMainFrame(true);
      bool restored = false;
      // The previous dialog is enabled and raised only if its window is visible and, while a
      // standard file dialog is open, its parent is not the main window.
      HWND front = gState.frontDialog;
      if (front && ::IsWindowVisible(front) &&
          !(gHost.standardFileDialog && ::GetParent(front) == gHost.mainWindow)) {
        ::EnableWindow(front, TRUE);
        ::SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetActiveWindow(front);
        // The remembered control may have been destroyed in the meantime, so it is tested first.
        if (previousFocus && ::IsWindow(previousFocus)) ::SetFocus(previousFocus);
        if (gHost.mainWindow) ::DrawMenuBar(gHost.mainWindow);
        restored = true;
      }
      if (hiddenFirst) {
        // The standard file dialog comes forward only if no previous dialog did.
        if (gHost.standardFileDialog && !restored) {
          ::EnableWindow(gHost.standardFileDialog, TRUE);
          ::SetWindowPos(gHost.standardFileDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        if (gState.auxiliaryWindow) ::EnableWindow(gState.auxiliaryWindow, TRUE);
        ::DestroyWindow(dialog);
        *variable = nullptr;
      }
    }
  }
  // Closing with nothing open still resets the standard file hook.
  if (!dialog && !gState.frontDialog && gHost.standardFileUsesMainFrame) gHost.standardFileUsesMainFrame(true);
}

// Only the local copy is cleared, so the caller's own handle must not be used afterwards.
void CloseNativeDialogWindow(HWND dialog) { CloseNativeDialog(&dialog); }

HWND GetFrontNativeDialog() { return gState.frontDialog; }
// This window is disabled whenever a dialog opens and enabled when one closes; while it is set,
// closing hides the dialog before destroying it.
void SetDialogHideOnClose(HWND window) { gState.auxiliaryWindow = window; }
HWND GetDialogHideOnClose() { return gState.auxiliaryWindow; }
void SetNativeDialogAppActive(bool active) { gState.applicationActive = active; }

// These change the number alone and enable or disable no window. A dialog opened at depth 1 goes
// to 2 and so leaves the main window as it was.
void EnterModalDepth() { ++gState.modalDepth; }
void LeaveModalDepth() { --gState.modalDepth; }
int32_t GetModalDepth() { return gState.modalDepth; }
void SetModalDepth(int32_t depth) { gState.modalDepth = depth; }
// Separate from the depth: only dialogs opened with kDialogCountsModal and direct callers of the
// two functions below change it.
int32_t GetModalCounter() { return gState.modalCounter; }
void RaiseModalCounter() { ++gState.modalCounter; }
void LowerModalCounter() { --gState.modalCounter; }

bool IsNativeModalActive() {
  return gState.frontDialog || gState.auxiliaryWindow || gHost.standardFileDialog;
}
bool IsAnyModalActive() { return IsNativeModalActive() || gHost.mfcModalRun; }
// Also covers states without a dialog window, such as a running script or an import filter call.
// The MFC run counts only in IsAnyModalActive.
bool IsModalStateActive() {
  return gState.modalCounter > 0 || IsNativeModalActive() || gHost.tabOrderWindow || gHost.scriptRunning ||
         gHost.importFilterCall;
}

bool NativeDialogHitTest(POINT, LRESULT* answer) {
  // False leaves the answer untouched, and the caller's own hit test applies.
  if (!gState.frontDialog) return false;
  // The high bit means the left button is down: a click on the inactive program brings its main
  // window up without activating it.
  if (!gState.applicationActive && (::GetKeyState(VK_LBUTTON) & 0x8000) && gHost.mainWindow)
    ::SetWindowPos(gHost.mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  *answer = HTERROR;
  return true;
}

namespace {

// Decides the item hit for a command from an item of the visible front dialog.
void RecordItemHit(HWND dialog, int16_t item, HWND sender) {
  HWND itemWindow = ::GetDlgItem(dialog, item);
  int16_t type = ItemTypeOf(itemWindow);
  if (type == kItemCheckBox) {
    // A checked box is cleared; any other state, the undetermined one included, becomes checked.
    LRESULT state = ::SendMessageA(itemWindow, BM_GETCHECK, 0, 0);
    ::SendMessageA(itemWindow, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  }
  // Check boxes and radio buttons report themselves, whatever key flag is set.
  if (type != kItemCheckBox && type != kItemRadioButton) {
    if (gState.returnPressed) {
      HWND focus = ::GetFocus();
      // A focused button that carries the default style wins; otherwise the dialog's default item
      // is taken, or 1 if there is none. With the focus in an edit item and default 3, Return
      // reports 3.
      if (IsButtonItem(focus) && ::GetParent(focus) == dialog &&
          (::GetWindowLongA(focus, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
        item = static_cast<int16_t>(::GetDlgCtrlID(focus));
      } else {
        item = DefaultItemOf(dialog);
        if (item == 0) item = 1;
      }
      MakeDefaultButton(dialog, item);
      if (HWND target = ::GetDlgItem(dialog, item)) ::SetFocus(target);
      gState.returnPressed = false;
    } else if (gState.escapePressed) {
      NativeDialogRecord* record = FindDialogRecord(dialog);
      // Escape reports the record's cancel item whatever number the command carried, or 1 when
      // none is set.
      item = record && record->cancelItem ? record->cancelItem : 1;
      if (HWND target = ::GetDlgItem(dialog, item)) ::SetFocus(target);
      gState.escapePressed = false;
    } else if (IsButtonItem(itemWindow) && sender == itemWindow) {
      HWND focus = ::GetFocus();
      if (focus && ItemTypeOf(focus) == kItemEditText && ::GetParent(focus) == dialog) {
        ::SetFocus(itemWindow);
        MSG pending;
        // Moving the focus lets the edit item react to losing it. If that left a WM_SETFOCUS
        // queued for the edit item, the focus is wanted back there and the click is dropped; the
        // message stays queued.
        if (::PeekMessageA(&pending, focus, WM_SETFOCUS, WM_SETFOCUS, PM_NOREMOVE)) return;
      }
    }
  }
  // Picked up and cleared by PollNativeDialog.
  gState.itemHit = item;
}

INT_PTR CALLBACK ManagerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  bool isFront = dialog == gState.frontDialog;
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      // Commands sent during creation or before ShowNativeDialog are ignored, so they can't leave
      // a false hit.
      if (isFront && ::IsWindowVisible(dialog) && IsDialogVisible(dialog)) {
        RecordItemHit(dialog, static_cast<int16_t>(LOWORD(wParam)), reinterpret_cast<HWND>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (isFront && IsDialogVisible(dialog)) {
          // The close box counts as Escape, so the 2 passed here gives way to the cancel item,
          // unless item 2 is a check box or radio button.
          gState.escapePressed = true;
          RecordItemHit(dialog, 2, nullptr);
          gState.escapePressed = false;
        }
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      // For WM_NOTIFY, wParam is the control's number, so a notification counts as a hit on its
      // item.
      if (isFront && IsDialogVisible(dialog)) gState.itemHit = static_cast<int16_t>(wParam);
      return FALSE;
    case WM_PAINT: {
      // Carries out the raise noted at WM_MOUSEACTIVATE; the flag is cleared first so that it
      // happens once.
      if (gState.raisePendingInactive) {
        gState.raisePendingInactive = false;
        if (gState.frontDialog)
          ::SetWindowPos(gState.frontDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      if (IsDialogVisible(dialog)) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(dialog, &paint);
        DrawDialogDecorations(dialog, dc);
        ::EndPaint(dialog, &paint);
      }
      if (isFront) {
        // Makes the next poll that handles a message without a hit report item 0, which lets the
        // caller draw its own content.
        gState.updatePending = true;
        return FALSE;
      }
      ::ValidateRect(dialog, nullptr);
      // A dialog behind the front one is validated so that it stops asking for paint, and default
      // handling is skipped while a modal dialog is counted.
      return gState.modalCounter > 0;
    }
    case WM_ACTIVATEAPP:
      if (isFront) {
        if (wParam) {
          // Places the main window directly behind the dialog, so both come forward together and
          // the dialog stays on top.
          if (gHost.mainWindow)
            ::SetWindowPos(gHost.mainWindow, dialog, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
          gState.applicationActive = true;
        } else {
          gState.applicationActive = false;
        }
      }
      return FALSE;
    case WM_SETCURSOR: {
      NativeDialogRecord* record = FindDialogRecord(dialog);
      if (isFront || gState.applicationActive || !(::GetKeyState(VK_LBUTTON) & 0x8000)) {
        if (record && (record->flags & kDialogBusy)) {
          ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
        return FALSE;
      }
      if (gHost.mainWindow) ::SetWindowPos(gHost.mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      // A click on a dialog that is not in front notes a raise, kept apart by whether the
      // application was active. The paint and activation messages that follow read these flags.
      if (!isFront) (gState.applicationActive ? gState.raisePendingActive : gState.raisePendingInactive) = true;
      return FALSE;
    case WM_NCPAINT:
      if (gState.raisePendingInactive) {
        ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_NCACTIVATE: {
      bool wasPending = gState.raisePendingActive || gState.raisePendingInactive;
      gState.raisePendingActive = gState.raisePendingInactive = false;
      // Refuses the inactive look for the title bar when the change comes from such a click. Both
      // flags are used up here, even when the message goes on to default handling.
      if (!wParam && wasPending) {
        ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NCLBUTTONDOWN:
      // Swallows title-bar clicks on a dialog behind the front one, so it can't be dragged; if the
      // program is inactive, the front dialog is raised instead.
      if (!isFront) {
        if (!gState.applicationActive && gState.frontDialog)
          ::SetWindowPos(gState.frontDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace
