// The font menu dialog (see xfontmenudialog.h): its twin menu lists, the
// buttons that move faces, the samples switch, and storing the choice.
#include "xfontmenudialog.h"

#include <string>
#include <vector>

#include "xapp.h"
#include "xmdiframe.h"
#include "xresource.h"

namespace {

// Lets the user pick the faces shown in font menus by moving names between a list of all faces and
// a list of chosen ones. The chosen list exists twice with the same rows, one control visible and
// one hidden, and switching samples swaps the controls and their IDs, so kMenuList refers to the
// visible one. OnWndMsg routes control notifications to the handlers, which refresh the button
// states after a change. Choices stay in the list boxes until OnOK or OnFdSelect writes them to
// the profile and tells the global list to reload.
std::string ListText(HWND list, int index) {
  const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The exact name, letter case ignored, after a prefix search.
bool ListHolds(HWND list, const char* name) {
  const LRESULT found = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  return found != LB_ERR && lstrcmpiA(ListText(list, static_cast<int>(found)).c_str(), name) == 0;
}

// A string that can't be loaded leaves the old caption in place.
void SetCaption(HWND button, uint32_t stringID) {
  XCString caption;
  if (XLoadString(caption, stringID)) ::SetWindowTextA(button, caption);
}

// Shows the wait cursor for the lifetime of the object and restores the previous one on each way
// out of the scope, early returns included.
class WaitCursor {
 public:
  WaitCursor() : fPrevious(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { ::SetCursor(fPrevious); }

 private:
  HCURSOR fPrevious;
};

}  // namespace

XFontMenuDialog::XFontMenuDialog(XFontMenu* menu, CWnd* parent) : XDialog(kTemplate, nullptr, parent), fMenu(menu) {}

// Returns the selected row numbers of a multiple-selection list. A count of zero or LB_ERR, which
// is negative, gives an empty vector.
std::vector<int> XFontMenuDialog::Selection(UINT id) const {
  HWND list = List(id);
  const LRESULT count = ::SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  std::vector<int> rows(count > 0 ? static_cast<size_t>(count) : 0);
  if (!rows.empty()) ::SendMessageA(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
  return rows;
}

BOOL XFontMenuDialog::OnInitDialog() {
  XDialog::OnInitDialog();
  // Without a menu there is nothing to measure or draw the rows, so the dialog closes before it
  // touches the lists.
  if (fMenu == nullptr) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  ::SetWindowPos(m_hWnd, nullptr, ::GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                 ::GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  XMenuFontList* list = GetGlobalMenuFontList();
  XCString one;
  XCString samplesName;
  XCString offName;
  HWND box = List(kShowSamples);
  // The samples box is usable only with a list, its strings and a font cache that isn't switched
  // off. Otherwise it is cleared and disabled, and the lists start in the state for no samples.
  if (list != nullptr && XLoadString(one, 1) && XLoadString(offName, kFontSettingCacheOff) && !list->CacheSwitchedOff() &&
      XLoadString(samplesName, kFontSettingShowSamples)) {
    fShowSamples = list->SamplesShown() ? 1 : 0;
    ::SendMessageA(box, BM_SETCHECK, fShowSamples != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    // The template starts with the list for samples in place, so only the state without samples
    // needs a swap.
    if (fShowSamples == 0) ToggleOwnerDrawList();
  } else {
    ::SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
    ::EnableWindow(box, FALSE);
    ToggleOwnerDrawList();
    fShowSamples = 0;
  }
  // From here on the IDs are final: hiding kTwinList hides whichever control the swap left as the
  // twin, and the lists are filled afterwards.
  FixApplyButton();
  ::ShowWindow(List(kTwinList), SW_HIDE);
  InitializeLists();
  FixMoveButton();
  return TRUE;
}

// Each chosen face goes into both menu lists, since later code uses one row number for the two of
// them.
void XFontMenuDialog::InitializeLists() {
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr) return;
  for (long index = 0; index < list->GetListSize(); ++index) {
    const char* name = list->GetFontName(index);
    ::SendMessageA(List(kAvailableList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (list->FontInMenu(index) != 0) {
      ::SendMessageA(List(kMenuList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      ::SendMessageA(List(kTwinList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  }
}

// Applying a face needs one unambiguous name, so exactly one row must be selected in one of the
// lists.
void XFontMenuDialog::FixApplyButton() {
  const LRESULT available = ::SendMessageA(List(kAvailableList), LB_GETSELCOUNT, 0, 0);
  const LRESULT menu = ::SendMessageA(List(kMenuList), LB_GETSELCOUNT, 0, 0);
  ::EnableWindow(List(kUseFont), available == 1 || menu == 1);
}

void XFontMenuDialog::FixMoveButton() {
  const LRESULT available = ::SendMessageA(List(kAvailableList), LB_GETSELCOUNT, 0, 0);
  const LRESULT menu = ::SendMessageA(List(kMenuList), LB_GETSELCOUNT, 0, 0);
  const LRESULT menuCount = ::SendMessageA(List(kMenuList), LB_GETCOUNT, 0, 0);
  const LRESULT allCount = ::SendMessageA(List(kAvailableList), LB_GETCOUNT, 0, 0);
  ::EnableWindow(List(kMove), available > 0 || menu > 0);
  ::EnableWindow(List(kMoveAll), menuCount != allCount);
  ::EnableWindow(List(kClearAll), menuCount > 0);
}

// Clears the other list's selection, so a move has one source, and records this list as that
// source for OnFdMove and OnFdSelect.
void XFontMenuDialog::OnSetfocusFdAvaillist() {
  ::SendMessageA(List(kMenuList), LB_SETSEL, FALSE, -1);
  SetCaption(List(kMove), 24020);
  fFocusList = kAvailableList;
  FixApplyButton();
  FixMoveButton();
}

// The mirror of OnSetfocusFdAvaillist: with this list as the source, OnFdMove removes rows instead
// of adding them.
void XFontMenuDialog::OnSetfocusMenuList() {
  ::SendMessageA(List(kAvailableList), LB_SETSEL, FALSE, -1);
  SetCaption(List(kMove), 24021);
  fFocusList = kMenuList;
  FixApplyButton();
  FixMoveButton();
}

void XFontMenuDialog::OnSelChangeOrCancelList() {
  FixApplyButton();
  FixMoveButton();
}

// Copies rather than moves: the face stays in the available list. A face already chosen is
// skipped, so repeated moves add no duplicates.
void XFontMenuDialog::MoveItem(int index) {
  const std::string name = ListText(List(kAvailableList), index);
  if (name.empty() || ListHolds(List(kMenuList), name.c_str())) return;
  ::SendMessageA(List(kMenuList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessageA(List(kTwinList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void XFontMenuDialog::OnFdMove() {
  WaitCursor wait;
  HWND menu = List(kMenuList);
  ::SendMessageA(menu, WM_SETREDRAW, FALSE, 0);
  if (fFocusList == kAvailableList) {
    for (int index : Selection(kAvailableList)) MoveItem(index);
  } else {
    const std::vector<int> rows = Selection(kMenuList);
    // Deletes from the last selected row up, so the remaining row numbers stay valid. With rows 2
    // and 5, removing 2 first would turn 5 into 4. The twin is kept in step by deleting the same
    // row.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      ::SendMessageA(menu, LB_DELETESTRING, static_cast<WPARAM>(*row), 0);
      ::SendMessageA(List(kTwinList), LB_DELETESTRING, static_cast<WPARAM>(*row), 0);
    }
  }
  ::SendMessageA(menu, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(menu, nullptr, TRUE);
  FixApplyButton();
  FixMoveButton();
}

void XFontMenuDialog::OnFdMoveall() {
  const LRESULT count = ::SendMessageA(List(kAvailableList), LB_GETCOUNT, 0, 0);
  for (int index = 0; index < count; ++index) MoveItem(index);
  FixApplyButton();
  FixMoveButton();
}

// Moving the focus to the available list triggers its LBN_SETFOCUS handling, which also makes it
// the source of the next move.
void XFontMenuDialog::OnFdClearall() {
  ::SendMessageA(List(kMenuList), LB_RESETCONTENT, 0, 0);
  ::SendMessageA(List(kTwinList), LB_RESETCONTENT, 0, 0);
  ::SetFocus(List(kAvailableList));
  FixApplyButton();
  FixMoveButton();
}

// Runs for the samples box, kShowSamples; the kUseFont button goes to OnFdSelect. The new state
// goes to the global list before the lists are swapped.
void XFontMenuDialog::OnFdUseFont() {
  fShowSamples = fShowSamples != 0 ? 0 : 1;
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr) return;
  list->SetNativeFaceFlag(fShowSamples);
  ToggleOwnerDrawList();
  // Samples are fetched only when they are being switched on and aren't installed yet.
  if (fShowSamples != 0 && !list->FontBitmapsInstalled()) list->UpdateFontBitmaps(true);
}

// Swaps visibility and control IDs, so later lookups of kMenuList find the list now shown. Calling
// it again swaps them back.
void XFontMenuDialog::ToggleOwnerDrawList() {
  HWND shown = List(kMenuList);
  HWND hidden = List(kTwinList);
  // Read before the IDs change. The same row numbers are then selected in the other control, which
  // holds the same faces.
  const std::vector<int> rows = Selection(kMenuList);
  ::ShowWindow(shown, SW_HIDE);
  ::ShowWindow(hidden, SW_SHOW);
  ::SetWindowLongPtrA(shown, GWLP_ID, kTwinList);
  ::SetWindowLongPtrA(hidden, GWLP_ID, kMenuList);
  ::SendMessageA(hidden, LB_SETSEL, FALSE, -1);
  for (int row : rows) ::SendMessageA(hidden, LB_SETSEL, TRUE, row);
}

// Applies the face only if the focused list has exactly one selected row, but stores the choices
// and closes in either case. The result kResultSelect lets the caller tell this from OK.
void XFontMenuDialog::OnFdSelect() {
  WaitCursor wait;
  const std::vector<int> rows = Selection(fFocusList);
  if (rows.size() == 1) {
    const std::string name = ListText(List(fFocusList), rows.front());
    XString face;
    face.DoStrCopy(name.c_str(), static_cast<int32_t>(name.size()));
    if (CWnd* frame = XGetMainWnd(); frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(XMDIFrameWnd)))
      static_cast<XMDIFrameWnd*>(frame)->ChangeFont(face.Pascal());
  }
  FixNativeFace();
  ResetMenu();
  EndDialog(kResultSelect);
}

void XFontMenuDialog::OnOK() {
  WaitCursor wait;
  FixNativeFace();
  ResetMenu();
  XDialog::OnOK();
}

// Writes the samples switch to the profile, and updates the samples only when they are to be
// shown. If its name string can't be loaded, nothing is written.
void XFontMenuDialog::FixNativeFace() {
  XCString one;
  XCString name;
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr || !XLoadString(one, 1) || !XLoadString(name, kFontSettingShowSamples)) return;
  XFontMenu::WriteFontProfileString(name, fShowSamples != 0 ? "1" : "0");
  if (fShowSamples != 0) list->UpdateFontBitmaps(false);
}

// Writes "1" or "0" for each face in the list, so faces taken out of the menu are recorded too.
// The list is notified once, after the last value is written.
void XFontMenuDialog::ResetMenu() {
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr) return;
  HWND menu = List(kMenuList);
  for (long index = 0; index < list->GetListSize(); ++index) {
    const char* name = list->GetFontName(index);
    XFontMenu::WriteFontProfileString(name, ListHolds(menu, name) ? "1" : "0");
  }
  list->OnFontChange();
}

// Draws the focus as a grey frame. Without the focus it draws the same frame in the row's own
// background colour, which wipes out the old one.
void XFontMenuDialog::HandleFocusState(const DRAWITEMSTRUCT* item) {
  RECT rect = item->rcItem;
  rect.right -= 1;
  HBRUSH brush = nullptr;
  if ((item->itemState & ODS_FOCUS) != 0) {
    brush = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  } else {
    brush = ::GetSysColorBrush((item->itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  }
  ::FrameRect(item->hDC, &rect, brush);
}

void XFontMenuDialog::OnDrawItem(const DRAWITEMSTRUCT* item) {
  // An empty list box that gets the focus reports item -1. There is no row text to fetch, so only
  // the focus frame is drawn, on a copy with the focus state forced on.
  if (item->itemID == static_cast<UINT>(-1)) {
    DRAWITEMSTRUCT focused = *item;
    focused.itemState |= ODS_FOCUS;
    HandleFocusState(&focused);
    return;
  }
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    const std::string name = ListText(item->hwndItem, static_cast<int>(item->itemID));
    fMenu->DrawFontItem(item->hDC, item->rcItem, item->itemState, name.c_str(), 0);
  }
  // Comes after the row itself, which would otherwise paint over the frame.
  if ((item->itemAction & ODA_FOCUS) != 0) HandleFocusState(item);
}

// Takes the item data as the face name, and leaves the default size alone when there is none.
void XFontMenuDialog::OnMeasureItem(MEASUREITEMSTRUCT* item) {
  const char* name = reinterpret_cast<const char*>(item->itemData);
  if (name == nullptr) return;
  fMenu->MeasureFontItem(&item->itemHeight, &item->itemWidth, name, 0);
}

BOOL XFontMenuDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_MEASUREITEM && fMenu != nullptr) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_LISTBOX) {
      OnMeasureItem(item);
      *pResult = TRUE;
      return TRUE;
    }
  }
  if (message == WM_DRAWITEM && fMenu != nullptr) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_LISTBOX) {
      OnDrawItem(item);
      *pResult = TRUE;
      return TRUE;
    }
  }
  // The list IDs are separated from the buttons because the notification codes of different
  // control kinds share one number range. Unhandled commands, OK and Cancel among them, go on to
  // XDialog.
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool isList = id == kAvailableList || id == kMenuList || id == kTwinList;
    bool handled = true;
    if (!isList && code == BN_CLICKED && id == kClearAll) {
      OnFdClearall();
    } else if (!isList && code == BN_CLICKED && id == kMoveAll) {
      OnFdMoveall();
    } else if (!isList && code == BN_CLICKED && id == kMove) {
      OnFdMove();
    } else if (!isList && code == BN_CLICKED && id == kUseFont) {
      OnFdSelect();
    } else if (!isList && code == BN_CLICKED && id == kShowSamples) {
      OnFdUseFont();
    } else if (isList && code == LBN_DBLCLK) {
      OnFdMove();
    } else if (isList && code == LBN_SETFOCUS) {
      // The other list IDs both count as the menu list, whichever control carries them after a
      // swap.
      if (id == kAvailableList) {
        OnSetfocusFdAvaillist();
      } else {
        OnSetfocusMenuList();
      }
    } else if (isList && (code == LBN_SELCHANGE || code == LBN_SELCANCEL)) {
      OnSelChangeOrCancelList();
    } else {
      handled = false;
    }
    if (handled) {
      *pResult = 0;
      return TRUE;
    }
  }
  return XDialog::OnWndMsg(message, wParam, lParam, pResult);
}
