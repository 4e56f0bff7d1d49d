// Items of native dialogs: types from template texts, the manager's window
// classes (superclasses of the system's button, static, edit and combo box
// classes, and a port class for items the program draws), item records,
// the operations on item texts and the dialog's own decorations.
#include <algorithm>
#include <cstring>
#include "dialog_state.h"
#include "intl/xintl.h"
#include "item_types.h"
#include "list_cells.h"
#include "xresource.h"
#include "xsysenv.h"

namespace {

// Ties a system window class to the manager's class built on it. baseProc stays null until
// RegisterNativeDialogClasses fills it, so no window of these classes may exist before that.
struct Superclass {
  const char* base;
  const char* name;
  WNDPROC baseProc;
};
Superclass gSuperclasses[] = {
    {"Edit", "QV3DlogEdit", nullptr},
    {"Button", "QV3DlogButton", nullptr},
    {"Static", "QV3DlogStat", nullptr},
    {"Combobox", "QV3DlogCombo", nullptr},
};
// Indexes into gSuperclasses. The enum, that table and kProcs must keep the same order.
enum { kEditClass, kButtonClass, kStaticClass, kComboClass };

// Goes through CallWindowProcA because a procedure obtained from class information may be a
// special handle rather than a plain function address.
LRESULT CallBase(int which, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcA(gSuperclasses[which].baseProc, window, message, wParam, lParam);
}

HWND DialogOf(HWND item) { return ::GetParent(item); }
int16_t ItemNumber(HWND item) { return static_cast<int16_t>(::GetDlgCtrlID(item)); }

// Paints a static item completely by itself. Markers are replaced only in the local copy, so the
// window's own text keeps them and can be painted again with other parameter texts.
void PaintStatic(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  HWND dialog = DialogOf(window);
  // For a hidden dialog or a parked item nothing is drawn, but BeginPaint and EndPaint still run
  // and validate the window, otherwise WM_PAINT would keep coming.
  if (IsDialogVisible(dialog) && !IsItemParked(window)) {
    char text[1024];
    ::GetWindowTextA(window, text, sizeof text);
    SubstituteWindowsText(dialog, text, sizeof text);
    RECT client;
    ::GetClientRect(window, &client);
    // Asks the dialog for a background brush as a system static does, and falls back to the button
    // face colour if it gets none.
    HBRUSH background = reinterpret_cast<HBRUSH>(
        ::SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    ::FillRect(dc, &client, background ? background : ::GetSysColorBrush(COLOR_BTNFACE));
    ItemRecord* style = FindItemRecord(dialog, ItemNumber(window), kItemRecordTextStyle);
    HFONT font = DialogState().dialogFont;
    HFONT made = nullptr;
    UINT format = DT_WORDBREAK | DT_LEFT;
    bool enabled = ::IsWindowEnabled(window) != FALSE;
    if (style) {
      LOGFONTA logical{};
      ::GetObjectA(DialogState().dialogFont, sizeof logical, &logical);
      HDC screen = ::GetDC(nullptr);
      // Turns points into pixels; the minus sign asks for character height instead of cell height.
      // Size 9 at 96 dots per inch gives -12.
      logical.lfHeight = -::MulDiv(style->textStyle.font.size, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
      ::ReleaseDC(nullptr, screen);
      logical.lfWeight = (style->textStyle.font.style & 0x0100) ? FW_BOLD : FW_NORMAL;
      made = font = ::CreateFontIndirectA(&logical);
      // The sign alone decides: negative is right, positive is centred and zero is left.
      format = DT_WORDBREAK | (style->textStyle.justification < 0 ? DT_RIGHT
                               : style->textStyle.justification > 0 ? DT_CENTER : DT_LEFT);
      // With a style record, bit 0 of its flags replaces the window's own enabled state.
      enabled = (style->flags & 0x0001) != 0;
    }
    if (::GetWindowLongA(window, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    if (enabled) {
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::DrawTextA(dc, text, -1, &client, format);
    } else {
      // The disabled look is a highlight copy one pixel down and right with the shadow copy over
      // it. In the reverse order the highlight would cover the text.
      RECT shifted = client;
      ::OffsetRect(&shifted, 1, 1);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      ::DrawTextA(dc, text, -1, &shifted, format);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
      ::DrawTextA(dc, text, -1, &client, format);
    }
    ::SelectObject(dc, oldFont);
    // Deletes only the font created here, after it has been deselected; the shared dialog font
    // must survive.
    if (made) ::DeleteObject(made);
  }
  ::EndPaint(window, &paint);
}

// Window procedure of static items: it replaces painting, keeps the base class from showing raw
// text, and answers the dialog's key query for inactive items.
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintStatic(window);
      return 0;
    case WM_SETTEXT:
      // A static control may draw new text at once, with its markers unreplaced. A visible window
      // is therefore moved away and shrunk to nothing while the base class stores the text, then
      // put back without a redraw. The caller has to invalidate it, as
      // SetNativeDialogItemWindowText does.
      if (::IsWindowVisible(window)) {
        RECT r;
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, DialogOf(window), reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(window, nullptr, 10000, 10000, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        LRESULT result = CallBase(kStaticClass, window, message, wParam, lParam);
        ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        return result;
      }
      break;
    case WM_GETDLGCODE: {
      // A parked or disabled item answers with all code bits set. A styled item counts as disabled
      // by its record's flag, any other by its window state.
      ItemRecord* style = FindItemRecord(DialogOf(window), ItemNumber(window), kItemRecordTextStyle);
      if (IsItemParked(window) || (style && !(style->flags & 0x0001)) || (!style && !::IsWindowEnabled(window)))
        return -1;
      break;
    }
  }
  return CallBase(kStaticClass, window, message, wParam, lParam);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Relies on the type stored by SetItemType, not on style bits, so check boxes and radio buttons
  // keep the base answer.
  if (message == WM_GETDLGCODE && ItemTypeOf(window) == kItemButton && !::IsWindowEnabled(window)) return -1;
  return CallBase(kButtonClass, window, message, wParam, lParam);
}

// Adds the dialog's keys to the edit class: Escape closes the front dialog, Ctrl+Return presses
// the default button, Ctrl+A selects, Ctrl+Space types a no-break space, and the other Ctrl+letter
// keys except C, V and X do nothing.
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (message == WM_KEYDOWN) {
    if (wParam == VK_ESCAPE) {
      // Posted, not sent, so that this procedure has returned before the close can destroy the
      // edit window.
      if (HWND front = GetFrontNativeDialog()) ::PostMessageA(front, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
    if (wParam == VK_RETURN && control) {
      // The key press may already have queued its character message. It is removed here, or the
      // edit class would still receive the control character.
      MSG pending;
      ::PeekMessageA(&pending, window, WM_CHAR, WM_CHAR, PM_REMOVE);
      HWND dialog = DialogOf(window);
      // The low word is the number of the default button; the high word only says whether there is
      // one.
      WORD item = LOWORD(::SendMessageA(dialog, DM_GETDEFID, 0, 0));
      if (HWND button = ::GetDlgItem(dialog, item)) {
        ::SetFocus(button);
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      }
      return 0;
    }
    // Virtual key codes of letters are the capital letters, so the test does not depend on Shift
    // or Caps Lock.
    if (control && wParam >= 'A' && wParam <= 'Z' && wParam != 'C' && wParam != 'V' && wParam != 'X') {
      MSG pending;
      ::PeekMessageA(&pending, window, WM_CHAR, WM_CHAR, PM_REMOVE);
      // Selects the first 49000 characters, which is everything in a text up to that length.
      if (wParam == 'A') ::SendMessageA(window, EM_SETSEL, 0, 49000);
      return 0;
    }
  }
  if (message == WM_CHAR && wParam == ' ' && control) {
    // 202 is the no-break space in Mac Roman, so it is mapped to the Windows character set before
    // the edit class gets it in place of the space.
    unsigned char noBreak = 202;
    XMapText(&noBreak, 1, kXMapMacToWin, kXCharTabRoman);
    wParam = noBreak;
  }
  return CallBase(kEditClass, window, message, wParam, lParam);
}

// Changes nothing, but the combo box entry of gSuperclasses needs a procedure of its own in
// kProcs.
LRESULT CALLBACK ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallBase(kComboClass, window, message, wParam, lParam);
}

// Procedure for items the program draws. It draws nothing itself: a paint request for the front
// dialog only sets updatePending, and a mouse press is passed on as a command with the item's
// number.
LRESULT CALLBACK PortProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ::ValidateRect(window, nullptr);
    if (DialogOf(window) == GetFrontNativeDialog()) DialogState().updatePending = true;
    return 0;
  }
  if (message == WM_LBUTTONDOWN) {
    ::PostMessageA(DialogOf(window), WM_COMMAND, MAKEWPARAM(ItemNumber(window), 0), reinterpret_cast<LPARAM>(window));
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// RegisterNativeDialogClasses pairs these with gSuperclasses by index.
const WNDPROC kProcs[] = {EditProc, ButtonProc, StaticProc, ComboProc};

// Recreates an item in one of the manager's classes, in the same place of
// the child order; the old window stays when the new one cannot be made.
HWND RecreateItem(HWND dialog, HWND old, const char* className, DWORD style, HFONT font) {
  RECT r;
  ::GetWindowRect(old, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  char text[1024] = "";
  int16_t type = ItemTypeOf(old);
  // The text of an edit item is not carried over, so its replacement starts empty.
  if (type != kItemEditText) ::GetWindowTextA(old, text, sizeof text);
  HWND made = ::CreateWindowExA(static_cast<DWORD>(::GetWindowLongA(old, GWL_EXSTYLE)), className, text, style,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(::GetDlgCtrlID(old))),
                                ::GetModuleHandleA(nullptr), nullptr);
  if (!made) return old;
  // Window properties do not pass to a new window; with no type set, ItemTypeOf would return 0 for
  // it.
  SetItemType(made, type);
  ::SetWindowPos(made, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : reinterpret_cast<HFONT>(
                                                                              ::SendMessageA(old, WM_GETFONT, 0, 0))),
                 FALSE);
  ::RemovePropA(old, MAKEINTATOM(DialogState().itemTypeAtom));
  ::DestroyWindow(old);
  // The old handle is dead from here on; callers must use the result or look the item up again.
  return made;
}

// Compares a button's title, less its first ampersand, with a string from a string list. Both are
// in the Windows character set by then and must agree byte for byte, including case.
bool TitleMatches(HWND button, int16_t listId, int32_t index) {
  unsigned char title[256];
  XGetIndString(title, listId, index);
  // An empty string matches nothing, otherwise an untitled button would pass as the cancel button.
  if (title[0] == 0) return false;
  XMapText(title + 1, title[0], kXMapMacToWin, kXCharTabRoman);
  char text[512];
  ::GetWindowTextA(button, text, sizeof text);
  RemoveFirstAmpersand(text);
  return std::strlen(text) == title[0] && std::memcmp(text, title + 1, title[0]) == 0;
}

}  // namespace

// Returns -1 for a null window and 0 for a window without the property, because GetPropA then
// yields null.
int16_t ItemTypeOf(HWND itemWindow) {
  if (!itemWindow) return -1;
  return static_cast<int16_t>(reinterpret_cast<INT_PTR>(::GetPropA(itemWindow, MAKEINTATOM(DialogState().itemTypeAtom))));
}

// The number itself is stored in place of a handle, so there is no memory to free with the window.
void SetItemType(HWND itemWindow, int16_t type) {
  ::SetPropA(itemWindow, MAKEINTATOM(DialogState().itemTypeAtom), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(type)));
}

// HideItemWindow parks an item by moving it 8000 to the right: one at 20 goes to 8020 and counts
// as parked. The test also holds while StaticProc keeps a window at 10000.
bool IsItemParked(HWND itemWindow) {
  RECT r;
  ::GetWindowRect(itemWindow, &r);
  ::MapWindowPoints(nullptr, ::GetParent(itemWindow), reinterpret_cast<POINT*>(&r), 2);
  return r.left > 7999;
}

// Must succeed before dialogs are created. A class that already exists counts as success, so a
// repeated call does no harm; any other failure ends the registration with false.
bool RegisterNativeDialogClasses() {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  for (int i = 0; i < 4; ++i) {
    WNDCLASSA info{};
    if (!::GetClassInfoA(nullptr, gSuperclasses[i].base, &info)) return false;
    // Kept for CallBase before the copied class information gets the manager's procedure.
    gSuperclasses[i].baseProc = info.lpfnWndProc;
    info.lpfnWndProc = kProcs[i];
    info.hInstance = instance;
    info.lpszClassName = gSuperclasses[i].name;
    // The system classes are global; the copies are meant for this module only.
    info.style &= ~CS_GLOBALCLASS;
    if (!::RegisterClassA(&info) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  WNDCLASSA port{};
  // Each port window keeps a device context of its own, so drawing settings last between paints.
  port.style = CS_OWNDC;
  port.lpfnWndProc = PortProc;
  port.hInstance = instance;
  port.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  port.lpszClassName = "QV3DlogPort";
  if (!::RegisterClassA(&port) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // The list class. The resource library is loaded as data only, so no code
  // of it registers the class: the manager does, with the same procedure.
  WNDCLASSA list{};
  list.style = CS_DBLCLKS | CS_OWNDC;
  list.lpfnWndProc = NativeListWindowProc;
  list.hInstance = instance;
  list.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  list.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  list.lpszClassName = kNativeListClassName;
  return ::RegisterClassA(&list) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Windows refuses to unregister a class that still has windows, so the dialogs have to be closed
// first. The results are ignored.
void UnregisterNativeDialogClasses() {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  for (const Superclass& s : gSuperclasses) ::UnregisterClassA(s.name, instance);
  ::UnregisterClassA("QV3DlogPort", instance);
  ::UnregisterClassA(kNativeListClassName, instance);
}

// Works in three passes whose order matters: the first takes the types out of the texts, the
// second remakes windows according to those types, and the third searches the finished buttons for
// the cancel item.
void PrepareDialogItems(HWND dialog, NativeDialogRecord* record) {
  int highest = 0;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char text[1024];
    ::GetWindowTextA(child, text, sizeof text);
    // The type is taken from the text buffer, and what the buffer holds afterwards is written back
    // as the item's text.
    int16_t type = TakeItemType(text);
    // These items are drawn by the system from their stored text, so their markers are replaced
    // once, here. Static texts keep theirs until PaintStatic runs.
    if (type == kItemCheckBox || type == kItemRadioButton) {
      unsigned char ptext[256];
      // The length byte allows 255 characters; a longer title is cut.
      size_t length = std::min<size_t>(std::strlen(text), 255);
      ptext[0] = static_cast<unsigned char>(length);
      std::memcpy(ptext + 1, text, length);
      XMapText(ptext + 1, ptext[0], kXMapWinToMac, kXCharTabRoman);
      SubstituteMarkers(CurrentDialogParamTexts(), ptext);
      XMapText(ptext + 1, ptext[0], kXMapMacToWin, kXCharTabRoman);
      std::memcpy(text, ptext + 1, ptext[0]);
      text[ptext[0]] = 0;
    }
    ::SetWindowTextA(child, text);
    SetItemType(child, type);
    highest = std::max(highest, ::GetDlgCtrlID(child));
  }
  bool shellLook = XGetSysEnv().HasWin4();
  // Goes by item number instead of along the siblings, because RecreateItem destroys the very
  // window such a walk would continue from. Gaps in the numbers are skipped.
  for (int item = 1; item <= highest; ++item) {
    HWND child = ::GetDlgItem(dialog, item);
    if (!child) continue;
    DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
    int16_t type = ItemTypeOf(child);
    if (type == kItemStaticText) {
      // Only SS_NOPREFIX survives from the old style, since PaintStatic reads it; alignment comes
      // from a style record instead.
      RecreateItem(dialog, child, "QV3DlogStat", WS_CHILD | WS_VISIBLE | (style & SS_NOPREFIX), nullptr);
    } else if (type == kItemButton) {
      RecreateItem(dialog, child, "QV3DlogButton", style, DialogState().dialogFont);
    } else if (type == kItemOther && !shellLook) {
      // Without the shell look: etched lines and frames become grey frames,
      // sunken statics black rectangles. (The 3-D control library that
      // would subclass buttons here is absent on every system we run on.)
      char className[16];
      ::GetClassNameA(child, className, sizeof className);
      if (lstrcmpiA(className, "Static") != 0) continue;
      // The kind of a static is a number in the low bits, not a set of flags, so it is masked out
      // and compared as a whole.
      DWORD kind = style & SS_TYPEMASK;
      if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME)
        ::SetWindowLongA(child, GWL_STYLE, static_cast<LONG>((style & ~SS_TYPEMASK) | SS_GRAYFRAME));
      else if (style & SS_SUNKEN)
        ::SetWindowLongA(child, GWL_STYLE, static_cast<LONG>((style & ~(SS_TYPEMASK | SS_SUNKEN)) | SS_BLACKRECT));
    }
  }
  // The cancel item: the first button titled with the cancel title, else
  // item 1 or 2 titled with one of the two further titles.
  record = FindDialogRecord(dialog);
  // A cancel item that is already recorded stays: this loop and the one below run only while it is
  // 0.
  for (int item = 1; item <= highest && !record->cancelItem; ++item) {
    HWND child = ::GetDlgItem(dialog, item);
    if (child && ItemTypeOf(child) == kItemButton && TitleMatches(child, 13000, 1)) record->cancelItem = static_cast<int16_t>(item);
  }
  // Place of a title in the string lists. The first title is tried on both items before the
  // second, so item 2 with the first title wins over item 1 with the second.
  struct Title {
    int16_t list;
    int32_t index;
  } further[] = {{1011, 3}, {1060, 71}};
  for (const Title& title : further)
    for (int item = 1; item <= 2 && !record->cancelItem; ++item) {
      HWND child = ::GetDlgItem(dialog, item);
      if (child && ItemTypeOf(child) == kItemButton && TitleMatches(child, title.list, title.index))
        record->cancelItem = static_cast<int16_t>(item);
    }
}

// Marker replacement works on length-prefixed Mac text, so the text is converted there and back.
// It is cut to 255 characters even if it has no markers; capacity includes the final zero.
void SubstituteWindowsText(HWND dialog, char* text, int capacity) {
  unsigned char ptext[256];
  size_t length = std::min<size_t>(std::strlen(text), 255);
  ptext[0] = static_cast<unsigned char>(length);
  std::memcpy(ptext + 1, text, length);
  XMapText(ptext + 1, ptext[0], kXMapWinToMac, kXCharTabRoman);
  SubstituteParamTexts(dialog, ptext);
  XMapText(ptext + 1, ptext[0], kXMapMacToWin, kXCharTabRoman);
  int count = std::min<int>(ptext[0], capacity - 1);
  std::memcpy(text, ptext + 1, count);
  text[count] = 0;
}

// A visible dialog uses the texts saved in its record, so it repaints unchanged after the current
// texts have been set for another dialog. Otherwise the current texts apply.
void SubstituteParamTexts(HWND dialog, unsigned char* pascalText) {
  NativeDialogRecord* record = dialog && IsDialogVisible(dialog) ? FindDialogRecord(dialog) : nullptr;
  SubstituteMarkers(record ? record->paramTexts : CurrentDialogParamTexts(), pascalText);
}

// Kind 0 accepts a record of any kind. The newest match is found first, because AttachItemRecord
// adds at the front. The list keeps ownership of the record.
ItemRecord* FindItemRecord(HWND dialog, int16_t item, uint8_t kind) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  for (XHandle h = record ? record->itemList : nullptr; h;) {
    ItemRecord* r = reinterpret_cast<ItemRecord*>(*h);
    if (r->item == item && (kind == 0 || r->kind == kind)) return r;
    h = r->next;
  }
  return nullptr;
}

// Returns null, with nothing linked, if the dialog has no record or memory runs out. It does not
// look for an earlier record of the same item and kind. The block starts cleared, so a progress
// record begins with a null control.
ItemRecord* AttachItemRecord(HWND dialog, int16_t item, uint8_t kind) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  if (!record) return nullptr;
  XHandle h = _XNewHandleClear(sizeof(ItemRecord));
  if (!h) return nullptr;
  ItemRecord* r = reinterpret_cast<ItemRecord*>(*h);
  r->next = record->itemList;
  r->item = item;
  // Bit 0 means enabled to PaintStatic and StaticProc.
  r->flags = 0x0001;
  r->kind = kind;
  record->itemList = h;
  return r;
}

void DisposeItemRecords(HWND dialog) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  if (!record) return;
  XHandle h = record->itemList;
  // Detached before anything is freed, so that messages caused by destroying a control find no
  // half-freed records.
  record->itemList = nullptr;
  while (h) {
    ItemRecord* r = reinterpret_cast<ItemRecord*>(*h);
    // Read before the block that holds it is disposed of.
    XHandle next = r->next;
    if (r->kind == kItemRecordList) LMFreeList(&r->list.list);
    if (r->kind == kItemRecordProgress && r->progress.control) ::DestroyWindow(r->progress.control);
    XDisposeHandle(h);
    h = next;
  }
}

// Draws the items that have no painting window of their own: progress bars and icons. Each call
// also moves the hatch of bars with equal bounds, as DrawProgressItem advances it.
void DrawDialogDecorations(HWND dialog, HDC dc) {
  NativeDialogRecord* record = FindDialogRecord(dialog);
  for (XHandle h = record ? record->itemList : nullptr; h;) {
    ItemRecord* r = reinterpret_cast<ItemRecord*>(*h);
    if (r->kind == kItemRecordProgress) {
      DrawProgressItem(dialog, r, dc);
    } else if (r->kind == kItemRecordIcon) {
      LPCSTR icons[3] = {MAKEINTRESOURCEA(32513), MAKEINTRESOURCEA(32516), MAKEINTRESOURCEA(32515)};
      // Guards the array index; another kind draws nothing. The icon has a fixed place and ignores
      // the item's rectangle.
      if (r->icon.iconKind >= 0 && r->icon.iconKind <= 2)
        ::DrawIcon(dc, 10, 8, ::LoadIconA(nullptr, icons[r->icon.iconKind]));
    }
    h = r->next;
  }
}

// Item operations (on the front dialog unless one is named).

int16_t GetNativeDialogItem(HWND dialog, int16_t item, HWND* window, RECT* rect) {
  // A missing item gives -1 and a null window, and leaves rect as it was.
  HWND found = dialog ? ::GetDlgItem(dialog, item) : nullptr;
  if (window) *window = found;
  if (!found) return -1;
  if (rect) GetNativeDialogItemRect(dialog, item, rect);
  return ItemTypeOf(found);
}

// Gives dialog coordinates, or an empty rectangle for a missing item. A parked item reports its
// parked place.
void GetNativeDialogItemRect(HWND dialog, int16_t item, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  HWND found = dialog ? ::GetDlgItem(dialog, item) : nullptr;
  if (!found) return;
  ::GetWindowRect(found, rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(rect), 2);
}

// Reads the stored text, so a static item still shows its markers. The destination needs room for
// 256 bytes and gets an empty string if the item is missing.
void GetNativeDialogItemText(int16_t item, unsigned char* ptext) {
  ptext[0] = 0;
  HWND window = ::GetDlgItem(GetFrontNativeDialog(), item);
  if (!window) return;
  char text[1024];
  int length = ::GetWindowTextA(window, text, sizeof text);
  text[std::min(length, 1023)] = 0;
  int16_t type = ItemTypeOf(window);
  // The range test relies on the button, check box and radio button types being consecutive.
  if (type >= kItemButton && type <= kItemRadioButton) RemoveFirstAmpersand(text);
  size_t count = std::min<size_t>(std::strlen(text), 255);
  ptext[0] = static_cast<unsigned char>(count);
  std::memcpy(ptext + 1, text, count);
  XMapText(ptext + 1, ptext[0], kXMapWinToMac, kXCharTabRoman);
}

void SetNativeDialogItemWindowText(HWND window, const unsigned char* ptext) {
  if (!window) return;
  char text[256];
  std::memcpy(text, ptext + 1, ptext[0]);
  text[ptext[0]] = 0;
  XMapText(reinterpret_cast<unsigned char*>(text), ptext[0], kXMapMacToWin, kXCharTabRoman);
  ::SetWindowTextA(window, text);
  // StaticProc puts the window back without a redraw, so the new text has to be painted from here.
  if (ItemTypeOf(window) == kItemStaticText) {
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
  }
}

void SetNativeDialogItemText(int16_t item, const unsigned char* ptext) {
  HWND dialog = GetFrontNativeDialog();
  HWND window = dialog ? ::GetDlgItem(dialog, item) : nullptr;
  if (!window) return;
  int16_t type = ItemTypeOf(window);
  // An item of the other type is changed only if its two lowest style bits read 2: endings of 2 or
  // 6 pass, 3 or 7 do not.
  if (type == kItemOther && (::GetWindowLongA(window, GWL_STYLE) & 3) != 2) return;
  SetNativeDialogItemWindowText(window, ptext);
  // The window is resized to its new title, so the clickable width follows the text. With a margin
  // of 20 and a text 64 wide it becomes 84 wide.
  if (type == kItemCheckBox || type == kItemRadioButton) {
    char text[256];
    ::GetWindowTextA(window, text, sizeof text);
    RemoveFirstAmpersand(text);
    HDC dc = ::GetDC(window);
    bool group = (::GetWindowLongA(window, GWL_STYLE) & WS_GROUP) != 0;
    // The measuring font is chosen by the WS_GROUP bit, not read from the window.
    HGDIOBJ old = ::SelectObject(dc, group ? DialogState().dialogFont : DialogState().plainDialogFont);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    RECT r;
    GetNativeDialogItemRect(dialog, item, &r);
    ::SetWindowPos(window, nullptr, 0, 0, DialogState().checkBoxMargin + size.cx, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(window, nullptr, TRUE);
  }
}

// Follows EM_SETSEL: 0 and -1 select the whole text.
void SelectNativeDialogItemText(HWND dialog, int16_t item, int32_t first, int32_t last) {
  if (HWND window = dialog ? ::GetDlgItem(dialog, item) : nullptr) ::SendMessageA(window, EM_SETSEL, first, last);
}

bool IsNativeDialogButtonEnabled(int16_t item) {
  HWND window = item > 0 ? ::GetDlgItem(GetFrontNativeDialog(), item) : nullptr;
  return window && ItemTypeOf(window) == kItemButton && ::IsWindowEnabled(window);
}

void HideNativeDialogItem(HWND dialog, int16_t item) {
  if (HWND window = dialog ? ::GetDlgItem(dialog, item) : nullptr) HideItemWindow(dialog, window);
}

// Disables, hides and parks an item. The window survives with its text and number, so it can still
// be looked up.
void HideItemWindow(HWND dialog, HWND window) {
  // A second call must not move the item another 8000 or touch its enable mark.
  if (IsItemParked(window)) return;
  // The property records that the item was enabled before; one that was already disabled gets no
  // mark.
  if (::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    ::SetPropA(window, MAKEINTATOM(DialogState().itemEnableAtom), reinterpret_cast<HANDLE>(1));
  }
  // The rectangle is grown by a pixel to erase what is drawn just around the item, and the final
  // move adds that pixel back: 20 becomes 19, then 8020.
  RECT r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  ::ShowWindow(window, SW_HIDE);
  ::InflateRect(&r, 1, 1);
  ::InvalidateRect(dialog, &r, TRUE);
  ::SetWindowPos(window, nullptr, r.left + 1 + 8000, r.top + 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AddDialogListItem(int16_t item, LMList list) {
  HWND dialog = GetFrontNativeDialog();
  ItemRecord* r = dialog ? AttachItemRecord(dialog, item, kItemRecordList) : nullptr;
  if (!r) {
    // Without a record the dialog could not show its list, so it is closed.
    if (dialog) CloseNativeDialog(&dialog);
    return;
  }
  // From here the record owns the list, and DisposeItemRecords frees it.
  r->list.list = list;
}

// Turns the item into a static one, whatever typed item it was, because only PaintStatic uses the
// style record.
void SetDialogTextStyle(int16_t item, const DialogFontRecord& font, int16_t justification) {
  HWND dialog = GetFrontNativeDialog();
  HWND window = dialog ? ::GetDlgItem(dialog, item) : nullptr;
  if (!window || ItemTypeOf(window) == kItemOther) return;
  DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
  RecreateItem(dialog, window, "QV3DlogStat", WS_CHILD | WS_VISIBLE | (style & SS_NOPREFIX), nullptr);
  // A repeated call adds another record, and the newest one is the one found.
  ItemRecord* r = AttachItemRecord(dialog, item, kItemRecordTextStyle);
  if (!r) {
    CloseNativeDialog(&dialog);
    return;
  }
  r->textStyle.font = font;
  r->textStyle.justification = justification;
}

void SetDialogIcon(int16_t item, int16_t iconKind) {
  HWND dialog = GetFrontNativeDialog();
  if (!dialog) return;
  // Item 0 stands for no window. Otherwise the placeholder is destroyed, and its number no longer
  // finds a window.
  if (item != 0)
    if (HWND window = ::GetDlgItem(dialog, item)) ::DestroyWindow(window);
  if (ItemRecord* r = AttachItemRecord(dialog, item, kItemRecordIcon)) r->icon.iconKind = iconKind;
}
