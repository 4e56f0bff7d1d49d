// The framework's owner-drawn list control (see xlistctrl.h): drawing rows
// from the list data, selection changes that keep the focus off separators,
// check boxes, reordering by dragging a handle or by the keyboard, sorting by
// header clicks and the filler column.
#include "xlistctrl.h"

#include <cstring>
#include <string>
#include <vector>

#include "intl/xintl.h"

// Implements a report list whose rows come from an attached XListDataSpec: the control stores
// placeholders and asks the data for text, images, checks and states when it draws. WindowProc and
// OnChildNotify feed input into the handlers. Selection changes are bracketed by BeginSelChange
// and EndSelChange, which nest, so the parent hears once per user action and the focus is moved
// off separators. A reorder keeps only a start and a current row, which GetDataRow uses to show
// the rows shifted, and the data itself changes in FinishReorder. A registered message, posted
// after size changes, lets the filler column take up the spare width.
UINT gLVMXAdjustFillerCol = 0;

IMPLEMENT_RUNTIMECLASS(CWinListCtrl, CWnd, 0xFFFF, CWinListCtrl::CreateObject)

CObject* CWinListCtrl::CreateObject() {
  auto* control = new CWinListCtrl;
  // Only controls made through the runtime class delete themselves with their window; those
  // constructed directly stay with their owner.
  control->fDeleteWithWindow = true;
  return control;
}

void CWinListCtrl::PostNcDestroy() {
  if (fDeleteWithWindow) delete this;
}

namespace {

constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;
constexpr int kFallbackCheckWidth = 13;

// The check-box strip (bitmap 31000: unchecked, checked and a third image
// side by side), loaded with the first list control and shared.
HBITMAP CheckStrip() {
  static bool loaded = false;
  static HBITMAP strip = nullptr;
  if (!loaded) {
    // Set before the load is tried, so a missing bitmap isn't looked up again on each draw.
    loaded = true;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(31000), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (module != nullptr) strip = ::LoadBitmapA(module, MAKEINTRESOURCEA(31000));
  }
  return strip;
}

// Returns a converted copy, leaving the caller's text as it was; null becomes an empty string,
// which skips the conversion.
std::string SystemText(const char* text) {
  std::string mapped = text != nullptr ? text : "";
  if (!mapped.empty())
    XMapText(reinterpret_cast<unsigned char*>(&mapped[0]), static_cast<int32_t>(mapped.size()), kXMapMacToWin, -1);
  return mapped;
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The text cut by whole characters of the font's code set, with "..."
// appended, until it fits; a text of one character is never shortened.
std::string FitText(HDC dc, const std::string& text, int room) {
  if (text.size() <= 1 || TextWidth(dc, text) <= room) return text;
  CHARSETINFO info{};
  UINT codePage = CP_ACP;
  // With TCI_SRCCHARSET the first argument is the character set value itself, passed as a pointer.
  // If the lookup fails, the ANSI code page is kept.
  if (::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(::GetTextCharset(dc))), &info, TCI_SRCCHARSET))
    codePage = info.ciACP;
  const char* start = text.c_str();
  const char* firstEnd = ::CharNextExA(static_cast<WORD>(codePage), start, 0);
  const char* end = start + text.size();
  while (true) {
    end = ::CharPrevExA(static_cast<WORD>(codePage), start, end, 0);
    // Nothing with dots fitted, so the first character is returned alone. "Arial" is tried as
    // "Aria...", "Ari..." and "Ar...", and then becomes "A".
    if (end <= firstEnd) return std::string(start, firstEnd);
    std::string candidate(start, end);
    candidate += "...";
    if (TextWidth(dc, candidate) <= room) return candidate;
  }
}

}  // namespace

// Selects the styled font into dc and returns the font that was selected before. When a new font
// had to be made, the caller gets it in created, and must select the old font back before deleting
// it.
HFONT ApplyListStyle(const CWinListCtrlStyle& style, HDC dc, HFONT font, long maxHeight, HFONT* created) {
  if (created != nullptr) *created = nullptr;
  if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA description{};
  ::GetObjectA(font, sizeof description, &description);
  LOGFONTA changed = description;
  if ((style.flags & CWinListCtrlStyle::kBold) != 0 && changed.lfWeight < FW_BOLD) changed.lfWeight = FW_BOLD;
  if ((style.flags & CWinListCtrlStyle::kItalic) != 0) changed.lfItalic = TRUE;
  if ((style.flags & CWinListCtrlStyle::kUnderline) != 0) changed.lfUnderline = TRUE;
  if ((style.flags & CWinListCtrlStyle::kStrikeOut) != 0) changed.lfStrikeOut = TRUE;
  // Limits the size but keeps the sign, because a negative lfHeight means character height and a
  // positive one cell height. With a limit of 16, -20 becomes -16.
  if (maxHeight > 0 && (changed.lfHeight > maxHeight || changed.lfHeight < -maxHeight))
    changed.lfHeight = changed.lfHeight < 0 ? -maxHeight : maxHeight;
  // If the style changes nothing, the given font is used directly and there is nothing for the
  // caller to delete.
  if (std::memcmp(&changed, &description, sizeof changed) == 0) return static_cast<HFONT>(::SelectObject(dc, font));
  HFONT made = ::CreateFontIndirectA(&changed);
  if (made == nullptr) return static_cast<HFONT>(::SelectObject(dc, font));
  if (created != nullptr) *created = made;
  return static_cast<HFONT>(::SelectObject(dc, made));
}

// The message number is registered once and shared by all lists. It stays 0 if registration fails,
// which WindowProc allows for.
CWinListCtrl::CWinListCtrl() {
  if (gLVMXAdjustFillerCol == 0) gLVMXAdjustFillerCol = ::RegisterWindowMessageA("LVMX_ADJUSTFILLERCOL");
  CheckStrip();
}

// Takes the control off the data's list, so the data isn't left with a pointer to it.
CWinListCtrl::~CWinListCtrl() {
  if (fData != nullptr) fData->RemoveListCtrl(this);
}

// Leaves the previous data first. Without a window only the pointer is stored; with one, the row
// count is matched and everything is repainted.
void CWinListCtrl::SetListData(XListDataSpec* data) {
  if (fData != nullptr && fData != data) fData->RemoveListCtrl(this);
  fData = data;
  if (m_hWnd == nullptr) return;
  SetItemCount(data != nullptr ? data->GetItemCount() : 0);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Without a text, the rows are inserted as callbacks, so OnGetdispinfo supplies text and image
// from the data. Returns the result of the last insertion, or -1 when count is not positive.
long CWinListCtrl::InsertItem(long row, const char* text, long image, long count) {
  BeginSelChange(0);
  long result = -1;
  for (long i = 0; i < count; ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(row + i);
    item.pszText = text != nullptr ? const_cast<char*>(text) : LPSTR_TEXTCALLBACKA;
    item.iImage = text != nullptr ? static_cast<int>(image) : I_IMAGECALLBACK;
    result = static_cast<long>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // Gives a list that has rows a focus row, which keyboard commands start from.
  if (GetFocusItem() < 0 && GetItemCount() > 0) SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  EndSelChange();
  return result;
}

int CWinListCtrl::DeleteItem(long first, long count) {
  BeginSelChange(0);
  int result = 1;
  // Goes from the last row up, so the numbers still to be deleted don't shift: first 3 and count 2
  // delete row 4, then row 3.
  for (long row = first + count - 1; row >= first; --row) {
    if (SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(row)) == 0) result = 0;
  }
  EndSelChange();
  return result;
}

int CWinListCtrl::DeleteAllItems() {
  BeginSelChange(0);
  const int result = static_cast<int>(SendMessage(LVM_DELETEALLITEMS));
  EndSelChange();
  return result;
}

void CWinListCtrl::SetItemCount(long count) {
  BeginSelChange(0);
  // For a list that stores its own items this only reserves room, so the loops below add or remove
  // the real rows. New ones go at the end as callbacks; surplus ones come off the end.
  SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count));
  for (int have = GetItemCount(); have < count; ++have) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = have;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    if (SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) < 0) break;
  }
  for (int have = GetItemCount(); have > count; --have) SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(have - 1));
  if (GetItemCount() > 0 && GetFocusItem() < 0) SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  EndSelChange();
}

void CWinListCtrl::RedrawItems(long first, long last) {
  if (m_hWnd != nullptr) SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last);
}

void CWinListCtrl::RedrawAll() {
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The buffer must have room for at least one character, since it is emptied before the control is
// asked.
long CWinListCtrl::GetStoredText(long row, long column, char* buffer, long size) {
  LVITEMA item{};
  item.iSubItem = static_cast<int>(column);
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(size);
  buffer[0] = '\0';
  return static_cast<long>(::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
}

int CWinListCtrl::SetStoredText(long row, long column, const char* text) {
  LVITEMA item{};
  item.iSubItem = static_cast<int>(column);
  item.pszText = const_cast<char*>(text);
  return static_cast<int>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
}

long CWinListCtrl::GetItemImage(long row) const {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = static_cast<int>(row);
  if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.iImage;
}

// Returns -1 when the row has no rectangle, for example when it doesn't exist.
int CWinListCtrl::GetItemHeight(long row) const {
  RECT bounds{};
  if (!GetItemRect(static_cast<int>(row), &bounds, LVIR_BOUNDS)) return -1;
  return bounds.bottom - bounds.top;
}

int CWinListCtrl::InsertColumn(int column, const char* title, int format, int width, int subItem, int checkBoxes, int) {
  std::string mapped = SystemText(title);
  // A position outside the present columns means "append".
  if (column < 0 || column > fColumnChecks.Count()) column = fColumnChecks.Count();
  // The check flags run parallel to the columns by position, so a flag is inserted with each
  // column and taken out again if the control refuses the column.
  if (!fColumnChecks.Insert(column, 1, checkBoxes != 0 ? 1 : 0)) return -1;
  LVCOLUMNA info{};
  info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  info.fmt = format;
  info.cx = width;
  info.pszText = &mapped[0];
  info.iSubItem = subItem;
  const int result = static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
  if (result < 0) fColumnChecks.Remove(column, 1);
  return result;
}

int CWinListCtrl::SingleColumn(const char* title, int format, int width, int subItem, int checkBoxes, int ignored) {
  const int result = InsertColumn(0, title, format, width, subItem, checkBoxes, ignored);
  if (result >= 0) SetFillerColumn(0);
  return result;
}

void CWinListCtrl::SetFillerColumn(int column) {
  fFillerColumn = column;
  if (column < 0) return;
  // The width at this moment becomes the smallest the filler may shrink to. The call below then
  // widens it to the client area at once.
  fFillerMinimum = fFillerLast = GetColumnWidth(column);
  OnAdjustFillerCol(-1);
}

// Column positions and the data's subitem numbers can differ, so code that asks the data for a
// cell converts through here first.
int CWinListCtrl::GetColumnSubItem(int column) const {
  LVCOLUMNA info{};
  info.mask = LVCF_SUBITEM;
  return GetColumn(column, &info) ? info.iSubItem : 0;
}

void CWinListCtrl::OnAdjustFillerCol(int changedColumn) {
  if (fFillerColumn < 0) return;
  const int width = GetColumnWidth(fFillerColumn);
  // A width other than the one last set here, or a notice naming the filler, counts as a manual
  // resize, and that width becomes the new minimum.
  if (changedColumn == fFillerColumn || width != fFillerLast) {
    fFillerMinimum = fFillerLast = width;  // the user sized the filler itself
    return;
  }
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The filler gets what the other columns leave. In a 400 pixel client area with others of 120
  // and 80 it gets 200; if they took 300 and the minimum is 150, it stays at 150 rather than 100.
  int wanted = client.right - client.left;
  for (int column = 0, columns = GetColumnCount(); column < columns; ++column) {
    if (column != fFillerColumn) wanted -= GetColumnWidth(column);
  }
  if (wanted < fFillerMinimum) wanted = fFillerMinimum;
  if (wanted <= 0 || wanted == width) return;
  // While this is nonzero, WindowProc posts no further adjustment, so setting the width here
  // doesn't set off another round.
  ++fAdjusting;
  SetColumnWidth(fFillerColumn, wanted);
  fFillerLast = wanted;
  --fAdjusting;
}

void CWinListCtrl::SetFocusItem(int row) {
  EnsureVisible(row, FALSE);
  SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
}

// A row that the data reports as disabled doesn't count as selected, even if the control has its
// selected bit set.
int CWinListCtrl::IsItemSelected(int row) const {
  return (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0 && fData != nullptr && fData->IsItemEnabled(row) != 0;
}

// Skips selected rows that are disabled. Start with -1 and pass each result back in until -1 is
// returned.
int CWinListCtrl::GetNextSelection(int after) const {
  for (int row = GetNextItem(after, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
    if (fData != nullptr && fData->IsItemEnabled(row) != 0) return row;
  }
  return -1;
}

void CWinListCtrl::SelectNone() {
  BeginSelChange(0);
  // Row -1 applies the state to all rows.
  SetItemState(-1, 0, LVIS_SELECTED);
  EndSelChange();
}

// Selects or deselects count rows from first. With keepOthers 0, rows outside that range lose
// their selection and rows inside are left for the loops below. Returns 0 if a state couldn't be
// set.
int CWinListCtrl::SelectItem(int first, int select, int keepOthers, int count) {
  BeginSelChange(0);
  const int last = first + count - 1;
  int result = 1;
  if (keepOthers == 0) {
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
      if (row < first || row > last) SetItemState(row, 0, LVIS_SELECTED);
    }
  }
  if (select != 0) {
    // The last row is scrolled in before the first, so the first one is sure to be in view if the
    // range is taller than the window.
    EnsureVisible(last, FALSE);
    EnsureVisible(first, FALSE);
    // Each row set takes the focus with it, so going upwards leaves the focus on the first row of
    // the range.
    for (int row = last; row >= first; --row) {
      if (!SetItemState(row, kSelFocus, kSelFocus)) result = 0;
    }
  } else {
    for (int row = first; row <= last; ++row) {
      if (!SetItemState(row, 0, LVIS_SELECTED)) result = 0;
    }
  }
  EndSelChange();
  return result;
}

// Switches between showing and hiding the selection colours. Only selected rows look different, so
// only those are redrawn.
void CWinListCtrl::HiliteSelection(int on) {
  if ((on != 0) == (fHilite != 0)) return;
  fHilite = on;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) RedrawItems(row, row);
}

// Opens a bracket around a selection change. Only the outermost call records the key and the focus
// row with its state, so what EndSelChange falls back on is the situation before the whole action.
// Each call needs one matching EndSelChange.
void CWinListCtrl::BeginSelChange(UINT key) {
  if (fSelChangeDepth++ > 0) return;
  fSelChangeKey = key;
  fSelChangeFocus = m_hWnd != nullptr ? GetFocusItem() : -1;
  fSelChangeFocusState = fSelChangeFocus >= 0 ? GetItemState(fSelChangeFocus, kSelFocus) : 0;
  fNotifyPending = false;
}

void CWinListCtrl::EndSelChange() {
  if (fSelChangeDepth > 1) {
    --fSelChangeDepth;
    return;
  }
  // Still inside the change while the focus is moved off a separator.
  const int focus = m_hWnd != nullptr ? GetFocusItem() : -1;
  // Acts only if the focus newly landed on a separator during this change.
  if (focus >= 0 && focus != fSelChangeFocus && fData != nullptr && fData->IsItemSeparator(focus) != 0) {
    int step = 0;
    // Looks on in the direction of travel, except for End and Home, which land at an edge and must
    // look back into the list. Any other key, or 0 for the mouse, leaves step at 0 and no search
    // is made.
    if (fSelChangeKey == VK_PRIOR || fSelChangeKey == VK_END || fSelChangeKey == VK_UP) step = -1;
    if (fSelChangeKey == VK_NEXT || fSelChangeKey == VK_HOME || fSelChangeKey == VK_DOWN) step = 1;
    int target = -1;
    for (int row = focus + step; step != 0 && row >= 0 && row < GetItemCount(); row += step) {
      if (fData->IsItemSeparator(row) == 0) {
        target = row;
        break;
      }
    }
    // The separator's selected and focused bits move to the target. If Down goes from row 3 to a
    // separator at 4, row 5 takes them over. With no target, the earlier focus row gets its
    // recorded state back.
    const UINT state = GetItemState(focus, kSelFocus);
    SetItemState(focus, 0, kSelFocus);
    if (target >= 0) {
      SetItemState(target, state, kSelFocus);
      EnsureVisible(target, FALSE);
    } else if (fSelChangeFocus >= 0) {
      SetItemState(fSelChangeFocus, fSelChangeFocusState, kSelFocus);
    }
  }
  // Dropped only now: the state changes above still found a nonzero depth, so they set
  // fNotifyPending instead of notifying the parent one by one.
  fSelChangeDepth = 0;
  if (fNotifyPending) {
    fNotifyPending = false;
    NotifySelChange();
  }
}

void CWinListCtrl::NotifySelChange() {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  // Lives on the stack, which is enough because SendMessage returns after the parent has handled
  // it; the parent must not keep the pointer.
  CWinListSelChange change{this, static_cast<uintptr_t>(::GetDlgCtrlID(m_hWnd)), 1};
  ::SendMessageA(parent, kWinListSelChangeMessage, static_cast<WPARAM>(change.controlID), reinterpret_cast<LPARAM>(&change));
}

void CWinListCtrl::NotifyChecks() {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  const int id = ::GetDlgCtrlID(m_hWnd);
  ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, kWinListChecksChanged), reinterpret_cast<LPARAM>(m_hWnd));
}

void CWinListCtrl::OnItemchanged(const NMLISTVIEW* header) {
  if ((header->uChanged & LVIF_STATE) == 0) return;
  // Only a flip of the selected bit counts, not a mere focus change. Inside a bracket the notice
  // is held back, so selecting 50 rows sends one message instead of 50.
  if (((header->uOldState ^ header->uNewState) & LVIS_SELECTED) != 0) {
    if (fSelChangeDepth == 0) {
      NotifySelChange();
    } else {
      fNotifyPending = true;
    }
  }
  // A keyboard reorder follows the focus to another row.
  if (IsReordering() && !fDragging && (header->uNewState & LVIS_FOCUSED) != 0 && (header->uOldState & LVIS_FOCUSED) == 0 &&
      header->iItem != fReorderCurrent && !fMovingRow) {
    // Commits the row moved so far and picks up the newly focused one. Moves made by Reorder are
    // excluded through fMovingRow, and mouse drags through fDragging.
    FinishReorder();
    StartReorder(header->iItem);
  }
}

// Returns the row under the point or -1, and reports the cell as the data's subitem number, not as
// a column position. Callers can pass null for whichever result they don't need.
int CWinListCtrl::HitTestEx(POINT point, long* subItem, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  info.iItem = -1;
  info.iSubItem = 0;
  int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // A miss is reported as -1, but the control may still have filled in the item, so that is tried
  // before giving up.
  if (row < 0) row = info.iItem;
  RECT bounds{};
  if (row >= 0 && GetItemRect(row, &bounds, LVIR_BOUNDS) && (point.y < bounds.top || point.y >= bounds.bottom)) {
    // A point on the header, just above the first row, is on no row.
    row = -1;
    info.flags = LVHT_NOWHERE;
  }
  const long cellSubItem = GetColumnSubItem(info.iSubItem);
  if (subItem != nullptr) *subItem = cellSubItem;
  if (flags == nullptr) return row;
  *flags = info.flags;
  if (row < 0 || (info.flags & LVHT_ONITEM) == 0) return row;
  // Over the cell's image, or else over its label.
  bool onImage = false;
  HIMAGELIST images = GetImageList(LVSIL_SMALL);
  if (images != nullptr && fData != nullptr && fData->GetItemImage(row, cellSubItem) >= 0) {
    int imageWidth = 0;
    int imageHeight = 0;
    ::ImageList_GetIconSize(images, &imageWidth, &imageHeight);
    // The image lies to the right of the check box, if the column has one. A box 13 wide puts the
    // start 15 pixels into the cell, and the zone is 4 pixels wider than the image.
    const int start = CellLeft(row, info.iSubItem) + (ColumnHasChecks(info.iSubItem) ? CheckBoxWidth() + 2 : 0);
    onImage = point.x >= start && point.x < start + imageWidth + 4;
  }
  *flags = (info.flags & ~static_cast<UINT>(LVHT_ONITEM)) | (onImage ? LVHT_ONITEMICON : LVHT_ONITEMLABEL);
  return row;
}

// The row's bounds already include horizontal scrolling. Widths are added in column index order:
// with widths 100 and 60 and a row starting at 0, column 2 begins at 160.
int CWinListCtrl::CellLeft(int row, int column) const {
  RECT bounds{};
  if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return 0;
  int left = bounds.left;
  for (int before = 0; before < column; ++before) left += GetColumnWidth(before);
  return left;
}

// Gives the target row for a drag. Above or below the shown rows it returns a row next to the
// current one, so each call moves by one step, held within the list. A point beside the rows but
// within their band gives -1, which Reorder ignores.
int CWinListCtrl::PinHitTest(POINT point, int current) const {
  const int row = HitTestEx(point, nullptr, nullptr);
  if (row >= 0) return row;
  const int count = GetItemCount();
  if (count <= 0) return -1;
  // The band of the rows shown: from the top of the first visible row to
  // the bottom of the last one (the header and the empty space below the
  // rows lie outside it).
  const int top = static_cast<int>(::SendMessageA(m_hWnd, LVM_GETTOPINDEX, 0, 0));
  // One past the last fully visible row, so a partly visible row at the bottom counts as shown
  // too.
  int last = top + static_cast<int>(::SendMessageA(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
  if (last > count - 1) last = count - 1;
  RECT first{};
  RECT end{};
  if (!GetItemRect(top, &first, LVIR_BOUNDS) || !GetItemRect(last, &end, LVIR_BOUNDS)) return -1;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (point.y < first.top) return current - 1 < 0 ? 0 : current - 1;
  if (point.y >= end.bottom || point.y >= client.bottom) return current + 1 > count - 1 ? count - 1 : current + 1;
  return -1;
}

// A drag can start only on the image in the reorder column, and only for a row that the data calls
// both movable and enabled.
int CWinListCtrl::DragIconHitTest(POINT point) const {
  if (fReorderEnabled == 0 || fData == nullptr) return -1;
  long subItem = -1;
  UINT flags = 0;
  const int row = HitTestEx(point, &subItem, &flags);
  if (row < 0 || subItem != fReorderColumn || (flags & LVHT_ONITEMICON) == 0) return -1;
  if (fData->IsItemMoveable(row) == 0 || fData->IsItemEnabled(row) == 0) return -1;
  return row;
}

HCURSOR CWinListCtrl::TrackCursor(POINT point) const {
  if (fDragCursor != nullptr && (fDragging || DragIconHitTest(point) >= 0)) return static_cast<HCURSOR>(fDragCursor);
  return ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
}

// The strip holds three images side by side, so a strip 39 pixels wide gives 13. The fallback is
// used when there is no strip.
int CWinListCtrl::CheckBoxWidth() const {
  BITMAP info{};
  HBITMAP strip = CheckStrip();
  if (strip != nullptr && ::GetObjectA(strip, sizeof info, &info) != 0) return info.bmWidth / 3;
  return kFallbackCheckWidth;
}

int CWinListCtrl::FirstCheckColumn() const {
  for (int column = 0; column < fColumnChecks.Count(); ++column) {
    if (fColumnChecks.Get(column) != 0) return column;
  }
  return -1;
}

// Sets rather than toggles, so mixed rows end up alike, and it leaves alone the rows that already
// have the value. Callers have made sure that there is data.
void CWinListCtrl::ApplyCheckToSelection(long subItem, int check) {
  for (int row = GetNextSelection(-1); row >= 0; row = GetNextSelection(row)) {
    if ((fData->GetCheck(row, subItem) != 0) != (check != 0)) fData->SetCheck(row, subItem, check, 1);
  }
}

int CWinListCtrl::HandleSpaceKey() {
  const int column = FirstCheckColumn();
  if (column < 0 || fData == nullptr) return 0;
  const int first = GetNextSelection(-1);
  const int focus = GetFocusItem();
  // Returning 0 lets the key have its normal effect. That happens when nothing usable is selected,
  // or when the focus row lies outside the selection.
  if (first < 0 || (focus >= 0 && IsItemSelected(focus) == 0)) return 0;
  const long subItem = GetColumnSubItem(column);
  // The focus row decides for the whole selection: if it is checked, all selected rows are
  // cleared, whatever they held before.
  const int check = fData->GetCheck(focus >= 0 ? focus : first, subItem) != 0 ? 0 : 1;
  ApplyCheckToSelection(subItem, check);
  NotifyChecks();
  return 1;
}

int CWinListCtrl::ClickOnCheck(POINT point) {
  if (fData == nullptr) return 0;
  LVHITTESTINFO info{};
  info.pt = point;
  const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (row < 0 || fData->IsItemEnabled(row) == 0 || !ColumnHasChecks(info.iSubItem)) return 0;
  const int left = CellLeft(row, info.iSubItem);
  // The zone that reacts is 4 pixels wider than the box: for a cell at 100 and a box of 13, x from
  // 100 to 116 counts.
  if (point.x < left || point.x >= left + CheckBoxWidth() + 4) return 0;
  const long subItem = GetColumnSubItem(info.iSubItem);
  const int check = fData->GetCheck(row, subItem) != 0 ? 0 : 1;
  // A click on a selected row changes the whole selection to the clicked row's new value. On an
  // unselected row it changes that row alone, and the selection stays as it was.
  if (IsItemSelected(row) != 0) {
    ApplyCheckToSelection(subItem, check);
  } else {
    fData->SetCheck(row, subItem, check, 1);
  }
  NotifyChecks();
  return 1;
}

void CWinListCtrl::StartReorder(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  // A drag is one selection change, from the press to the release.
  if (fDragging) BeginSelChange(0);
  fReorderStart = fReorderCurrent = row;
  RedrawItems(row, row);
}

// Moves the row on screen only; the data is untouched until FinishReorder. The row stops in front
// of the first immovable one: from 2 towards 6 with row 5 fixed, it ends at 4.
void CWinListCtrl::Reorder(int target) {
  if (!IsReordering() || target < 0 || target >= GetItemCount() || fData == nullptr) return;
  const int from = fReorderCurrent;
  const int step = target > from ? 1 : -1;
  int current = from;
  while (current != target && fData->IsItemMoveable(current + step) != 0) current += step;
  if (current == from) return;
  fReorderCurrent = current;
  fMovingRow = true;  // the focus moves with the row: no new reorder
  SelectItem(current, 1, 0, 1);
  fMovingRow = false;
  // Redraws the whole span, because each row between the two positions now shows different data.
  RedrawItems(from < current ? from : current, from < current ? current : from);
}

void CWinListCtrl::FinishReorder() {
  if (!IsReordering()) return;
  const int start = fReorderStart;
  const int current = fReorderCurrent;
  // Reset before the data moves, so that a redraw during MoveItem maps rows one to one instead of
  // shifting them a second time.
  fReorderStart = fReorderCurrent = -1;
  if (current != start && fData != nullptr) fData->MoveItem(start, current);
  RedrawItems(start < current ? start : current, start < current ? current : start);
  if (fDragging) EndSelChange();
}

int CWinListCtrl::ClickOnDrag(POINT point) {
  const int row = DragIconHitTest(point);
  if (row < 0) return 0;
  // Ends a keyboard reorder still in progress. fDragging is not yet set, so this doesn't close a
  // bracket that was never opened.
  FinishReorder();
  ::SetCapture(m_hWnd);
  fDragging = true;
  // Opens the drag's own bracket inside the one from the button press. When the press returns, the
  // depth is still 1, so the parent hears of the selection only after the release.
  StartReorder(row);
  SelectItem(row, 1, 0, 1);
  ::SetCursor(TrackCursor(point));
  StartAutoScrollTimer();
  return 1;
}

void CWinListCtrl::StartAutoScrollTimer() {
  KillAutoScrollTimer();
  // Fires every 40 ms during a drag, so the row keeps moving while the pointer rests outside the
  // rows and no mouse messages arrive.
  fAutoScrollTimer = ::SetTimer(m_hWnd, kWinListAutoScrollTimer, 40, nullptr);
}

void CWinListCtrl::KillAutoScrollTimer() {
  if (fAutoScrollTimer == 0) return;
  ::KillTimer(m_hWnd, fAutoScrollTimer);
  fAutoScrollTimer = 0;
}

// PinHitTest may give -1, which leaves the row where it is.
void CWinListCtrl::DragTo(POINT point) { Reorder(PinHitTest(point, fReorderCurrent)); }

void CWinListCtrl::OnMouseMove(POINT point) {
  if (fDragging) DragTo(point);
}

void CWinListCtrl::OnTimer(UINT_PTR id) {
  if (id != kWinListAutoScrollTimer || !fDragging) return;
  // The timer message carries no position, so the cursor is read and converted to client
  // coordinates.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  DragTo(cursor);
}

void CWinListCtrl::OnLButtonUp(POINT point) {
  if (!fDragging) return;
  KillAutoScrollTimer();
  DragTo(point);
  FinishReorder();
  // Cleared after FinishReorder, which needs it, and before ReleaseCapture, whose
  // WM_CAPTURECHANGED would otherwise finish the drag again.
  fDragging = false;
  ::SetCursor(TrackCursor(point));
  ::ReleaseCapture();
}

// Losing the capture in mid-drag ends it like a release, without a last move: the row stays where
// it was dragged to, and the data is changed accordingly.
void CWinListCtrl::OnCaptureChanged() {
  if (!fDragging) return;
  KillAutoScrollTimer();
  FinishReorder();
  fDragging = false;
  ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
}

BOOL CWinListCtrl::OnSetCursor(HWND window, UINT hitTest) {
  // FALSE leaves the cursor to the default handling, for the header and the borders, or when no
  // drag cursor is set.
  if (window != m_hWnd || hitTest != HTCLIENT || (fDragCursor == nullptr && !fDragging)) return FALSE;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  ::SetCursor(TrackCursor(cursor));
  return TRUE;
}

// Maps a shown row to the data row it displays during a reorder. With start 2 and current 5, row 5
// shows 2 and rows 2, 3 and 4 show 3, 4 and 5. With start 5 and current 2, row 2 shows 5 and rows
// 3 to 5 show 2 to 4. Other rows map to themselves.
int CWinListCtrl::GetDataRow(int row) const {
  if (!IsReordering()) return row;
  const int o = fReorderStart;
  const int c = fReorderCurrent;
  if (row == c) return o;
  if (o < c && row >= o && row < c) return row + 1;
  if (c < o && row > c && row <= o) return row - 1;
  return row;
}

LRESULT CWinListCtrl::OnKeyDown(WPARAM key, LPARAM) {
  if (key == VK_CONTROL) {
    // Holding Ctrl picks up the focus row. Repeated key-down messages find a reorder under way and
    // change nothing.
    if (fReorderEnabled != 0 && !IsReordering()) StartReorder(GetFocusItem());
    return 0;
  }
  if (key == VK_SPACE && HandleSpaceKey() != 0) return 0;
  if ((key == VK_UP || key == VK_DOWN) && IsReordering()) {
    // Each arrow press is committed to the data at once and a new reorder starts from the row
    // reached. The bracket around it merges the selection changes into one notice.
    BeginSelChange(0);
    Reorder(fReorderCurrent + (key == VK_UP ? -1 : 1));
    const int row = fReorderCurrent;
    FinishReorder();
    EndSelChange();
    StartReorder(row);
    return 0;
  }
  // Passes the key along so EndSelChange knows in which direction to leave a separator.
  BeginSelChange(static_cast<UINT>(key));
  const LRESULT result = Default();
  EndSelChange();
  return result;
}

void CWinListCtrl::OnColumnclick(const NMLISTVIEW* header) {
  if (fData == nullptr) return;
  const long subItem = GetColumnSubItem(header->iSubItem);
  // A click on the column already sorted reverses its order; another column starts ascending.
  const int ascending = subItem == fData->GetSortSubItem() ? (fData->SortAscending() != 0 ? 0 : 1) : 1;
  // The sort column and order are recorded only if the data did sort, so a refused click leaves
  // them as they were.
  if (fData->Sort(subItem, ascending) != 0) {
    fData->SetSortSubItem(subItem);
    fData->SetSortAscending(ascending);
    RedrawAll();
  }
}

void CWinListCtrl::OnGetdispinfo(NMLVDISPINFOA* info) {
  if (fData == nullptr) return;
  LVITEMA& item = info->item;
  if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
    // The text is fetched into the control's own buffer and converted there in place.
    fData->GetItemText(item.iItem, item.iSubItem, item.pszText, item.cchTextMax);
    XMapText(reinterpret_cast<unsigned char*>(item.pszText), static_cast<int32_t>(std::strlen(item.pszText)), kXMapMacToWin, -1);
  }
  if ((item.mask & LVIF_IMAGE) != 0) {
    const long image = fData->GetItemImage(item.iItem, item.iSubItem);
    // The data says "no image" with a negative number, and the control is given image 0 instead.
    item.iImage = image < 0 ? 0 : static_cast<int>(image);
  }
}

// Receives messages that the parent passes back to the control. TRUE means handled here; after
// FALSE the parent goes on with its own handling.
BOOL CWinListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (pResult != nullptr) *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    switch (header->code) {
      case LVN_COLUMNCLICK:
        OnColumnclick(reinterpret_cast<const NMLISTVIEW*>(lParam));
        return TRUE;
      case LVN_GETDISPINFOA:
        OnGetdispinfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      case LVN_ITEMCHANGED:
        OnItemchanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
        return FALSE;  // the parent hears of it too
      case NM_KILLFOCUS:
        return FALSE;
      default:
        break;
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CWinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      return OnKeyDown(wParam, lParam);
    case WM_KEYUP:
      // Letting go of Ctrl ends a keyboard reorder, but not a mouse drag, which ends with the
      // button.
      if (wParam == VK_CONTROL && IsReordering() && !fDragging) FinishReorder();
      break;
    case WM_KILLFOCUS:
      // With the focus gone, the release of Ctrl would go to another window, so the reorder ends
      // here.
      if (IsReordering() && !fDragging) FinishReorder();
      break;
    case WM_CHAR: {
      BeginSelChange(0);
      LRESULT result = 0;
      // Character 1 is Ctrl+A. It selects all rows unless the list allows only one, and the row
      // that had the focus gets it back.
      if (wParam == 1 && (GetStyle() & LVS_SINGLESEL) == 0) {
        const int focus = GetFocusItem();
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        if (focus >= 0) SetItemState(focus, LVIS_FOCUSED, LVIS_FOCUSED);
      } else {
        result = CListCtrl::WindowProc(message, wParam, lParam);
      }
      EndSelChange();
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Cast through short because the coordinates are signed: they can be negative, for instance
      // left of the window during a drag.
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      BeginSelChange(0);
      LRESULT result = 0;
      const int row = HitTestEx(point, nullptr, nullptr);
      // The drag handle is tried first, then the check box. If either takes the click, the
      // control's own handling is skipped, and with it the usual selection change.
      if (row < 0 || fData == nullptr || (ClickOnDrag(point) == 0 && ClickOnCheck(point) == 0))
        result = CListCtrl::WindowProc(message, wParam, lParam);
      EndSelChange();
      return result;
    }
    case WM_IME_CHAR:
      // A space typed through the input method, single or double byte.
      if ((wParam == VK_SPACE || wParam == 0x8140) && HandleSpaceKey() != 0) return 0;
      break;
    case WM_LBUTTONUP:
      if (fDragging) {
        OnLButtonUp(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (fDragging) {
        OnMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kWinListAutoScrollTimer) {
        OnTimer(wParam);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      break;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_SIZE: {
      const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
      // Posted rather than called, so the adjustment runs after the present resize is done. The -1
      // names no column, so it isn't taken for a resize of the filler.
      if (fAdjusting == 0 && fFillerColumn >= 0) ::PostMessageA(m_hWnd, gLVMXAdjustFillerCol, 0, -1);
      return result;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The header reports column changes to the list, its parent. The column number goes along,
      // so OnAdjustFillerCol can tell a manual resize of the filler from one of another column.
      if ((header->code == HDN_ITEMCHANGEDA || header->code == HDN_ITEMCHANGEDW) && fAdjusting == 0 && fFillerColumn >= 0)
        ::PostMessageA(m_hWnd, gLVMXAdjustFillerCol, 0, reinterpret_cast<const NMHEADERA*>(lParam)->iItem);
      break;
    }
    default:
      // The test for 0 keeps WM_NULL from matching when the message couldn't be registered.
      if (message == gLVMXAdjustFillerCol && message != 0) {
        OnAdjustFillerCol(static_cast<int>(lParam));
        return 0;
      }
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// Draws one row entirely from the data. Positions, selection and focus go by the shown row,
// contents by dataRow, and the two differ during a reorder.
void CWinListCtrl::DrawItem(const DRAWITEMSTRUCT* item) {
  const int row = static_cast<int>(item->itemID);
  // fDrawing stops a nested draw; it is cleared on both ways out below.
  if (fDrawing || fData == nullptr || row < 0 || row >= GetItemCount()) return;
  HDC dc = item->hDC;
  const RECT& bounds = item->rcItem;
  const bool focused = (item->itemState & ODS_FOCUS) != 0 && ::GetFocus() == m_hWnd;
  // DrawFocusRect inverts pixels, so drawing the same rectangle a second time removes it. A focus
  // change alone therefore needs no repaint of the row.
  if (item->itemAction == ODA_FOCUS) {
    ::DrawFocusRect(dc, &bounds);
    return;
  }
  fDrawing = true;
  const int dataRow = GetDataRow(row);
  const COLORREF listBack = static_cast<COLORREF>(::SendMessageA(m_hWnd, LVM_GETBKCOLOR, 0, 0));
  const COLORREF listText = static_cast<COLORREF>(::SendMessageA(m_hWnd, LVM_GETTEXTCOLOR, 0, 0));
  const bool separator = fData->IsItemSeparator(dataRow) != 0;
  // Separators, grey rows and all rows of a disabled list use the grey text colour and get no
  // selection colours.
  const bool grey = separator || !::IsWindowEnabled(m_hWnd) || fData->IsItemInGray(dataRow) != 0;
  const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0 && fData->IsItemEnabled(dataRow) != 0;
  COLORREF back = listBack;
  COLORREF text = listText;
  if (grey) {
    text = ::GetSysColor(COLOR_GRAYTEXT);
    // Grey text on the same grey would vanish, so another grey is taken: 0xC0 if the background is
    // 0x80, otherwise 0x80.
    if (text == listBack) text = text == RGB(0x80, 0x80, 0x80) ? RGB(0xC0, 0xC0, 0xC0) : RGB(0x80, 0x80, 0x80);
  } else if (selected && fHilite != 0) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  const COLORREF oldBack = ::SetBkColor(dc, back);
  const COLORREF oldText = ::SetTextColor(dc, text);
  if (separator) {
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &bounds, nullptr, 0, nullptr);
    HPEN pen = ::CreatePen(PS_SOLID, 1, text);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int middle = (bounds.top + bounds.bottom) / 2;
    ::MoveToEx(dc, bounds.left + 3, middle, nullptr);
    ::LineTo(dc, bounds.right - 3, middle);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
    fDrawing = false;
    return;
  }
  HFONT created = nullptr;
  const HFONT oldFont = ApplyListStyle(fData->GetItemStyle(dataRow), dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)),
                                       bounds.bottom - bounds.top, &created);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  // Centres the text: a row from 0 to 20 with a text height of 16 starts at 2. Text taller than
  // the row starts at the top edge instead of above it.
  int textTop = (bounds.top + bounds.bottom - metrics.tmHeight) / 2;
  if (textTop < bounds.top) textTop = bounds.top;
  const UINT oldAlign = ::GetTextAlign(dc);
  HIMAGELIST images = GetImageList(LVSIL_SMALL);
  int imageWidth = 0;
  int imageHeight = 0;
  if (images != nullptr) ::ImageList_GetIconSize(images, &imageWidth, &imageHeight);
  const int checkWidth = CheckBoxWidth();
  int left = bounds.left;
  for (int column = 0, columns = GetColumnCount(); column < columns && left < bounds.right; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_SUBITEM | LVCF_WIDTH;
    GetColumn(column, &info);
    const int subItem = info.iSubItem;
    const RECT cell{left, bounds.top, left + info.cx, bounds.bottom};
    const bool checks = ColumnHasChecks(column);
    const long image = images != nullptr ? fData->GetItemImage(dataRow, subItem) : -1;
    // Adds up the space in front of the text. A check box of 13 and an image of 16 give 15, then
    // 33, and finally 35, with the image 17 pixels into the cell. A cell with neither starts its
    // text at 6.
    int offset = checks ? checkWidth + 2 : 0;
    int imageLeft = 0;
    if (image >= 0) {
      imageLeft = cell.left + offset + 2;
      offset += imageWidth + 2;
    }
    offset = (checks || image >= 0) ? offset + 2 : 6;
    // The row's indent shifts the text of the first column only; check box and image stay in
    // place.
    if (column == 0) offset += fData->GetItemStyle(dataRow).indent;
    char buffer[256] = {};
    // One byte less than the buffer, so the zeroed last byte still ends the text.
    fData->GetItemText(dataRow, subItem, buffer, 255);
    // Converted before it is measured, so the shortening goes by the characters that are drawn.
    const std::string shown = FitText(dc, SystemText(buffer), info.cx - offset);
    const int format = info.fmt & LVCFMT_JUSTIFYMASK;
    ::SetTextAlign(dc, format == LVCFMT_RIGHT ? TA_RIGHT : format == LVCFMT_CENTER ? TA_CENTER : TA_LEFT);
    ::ExtTextOutA(dc, cell.left + offset, textTop, ETO_OPAQUE | ETO_CLIPPED, &cell, shown.c_str(),
                  static_cast<UINT>(shown.size()), nullptr);
    if (image >= 0) {
      ::ImageList_DrawEx(images, static_cast<int>(image), dc, imageLeft, (cell.top + cell.bottom - imageHeight) / 2, 0, 0, back,
                         text, (grey || (selected && fHilite != 0)) ? ILD_MASK : ILD_NORMAL);
    }
    if (checks) {
      const int checked = fData->GetCheck(dataRow, subItem) != 0 ? 1 : 0;
      // Uses the box's width as its height too, so the images in the strip are treated as square.
      const int top = (cell.top + cell.bottom - checkWidth) / 2;
      HBITMAP strip = CheckStrip();
      if (strip != nullptr) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ oldBitmap = ::SelectObject(memory, strip);
        ::BitBlt(dc, cell.left + 2, top, checkWidth, checkWidth, memory, checked * checkWidth, 0, SRCCOPY);
        ::SelectObject(memory, oldBitmap);
        ::DeleteDC(memory);
      } else {
        RECT box{cell.left + 2, top, cell.left + 2 + checkWidth, top + checkWidth};
        ::DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked != 0 ? DFCS_CHECKED : 0));
      }
    }
    left = cell.right;
  }
  // The row being moved gets a grey frame two pixels thick, made of two nested one-pixel frames,
  // in place of the focus rectangle.
  if (IsReordering() && row == fReorderCurrent) {
    HBRUSH frame = ::CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    RECT outer = bounds;
    for (int i = 0; i < 2; ++i) {
      ::FrameRect(dc, &outer, frame);
      ::InflateRect(&outer, -1, -1);
    }
    ::DeleteObject(frame);
  } else if (focused) {
    ::DrawFocusRect(dc, &bounds);
  }
  ::SetTextAlign(dc, oldAlign);
  ::SelectObject(dc, oldFont);
  // Deleted only after the old font is back in the device context, because a font must not be
  // deleted while it is selected.
  if (created != nullptr) ::DeleteObject(created);
  ::SetBkColor(dc, oldBack);
  ::SetTextColor(dc, oldText);
  fDrawing = false;
}
