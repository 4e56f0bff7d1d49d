// The framework's list control: a list view in report mode with fixed
// owner-drawn rows, drawn from a list data (xlistdata.h): row styles and
// indents, images, check boxes in chosen columns, separator rows, grey and
// disabled rows, and texts shortened with "..." by whole characters. It keeps
// the focus off separators, tells its parent of selection changes (message
// 1529) and of check boxes the user changed (WM_COMMAND code 40), toggles
// check boxes by Space and by clicks, moves rows by dragging their handle
// icon (scrolling while the mouse is held above or below the rows) or with
// Ctrl and the arrow keys, and sorts by a click on a column header.
#pragma once
#include <afxcmn.h>

#include "xlistdata.h"
#include "xrunlist.h"

// The record that message 1529 points at, laid out as a notification
// header (sender, control id, code) so that dialog views read it as one.
struct CWinListSelChange {
  class CWinListCtrl* control;
  uintptr_t controlID;
  uint32_t code;  // 1: the selection changed
};
constexpr UINT kWinListSelChangeMessage = 1529;
constexpr WORD kWinListChecksChanged = 40;
constexpr UINT_PTR kWinListAutoScrollTimer = 10001;

// Helps parents read a list's key-down notification.
class CWinListKeydownParam {
 public:
  explicit CWinListKeydownParam(const NMLVKEYDOWN* header) : fHeader(header) {}
  bool IsDeleteKey() const { return fHeader->wVKey == VK_BACK || fHeader->wVKey == VK_CLEAR || fHeader->wVKey == VK_DELETE; }
  bool IsInsertKey() const { return fHeader->wVKey == VK_INSERT; }

 private:
  const NMLVKEYDOWN* fHeader;
};

class CWinListCtrl : public CListCtrl, public XListDataClient {
  DECLARE_DYNAMIC(CWinListCtrl)

 public:
  // Made by a dialog view for one of its items, the object goes with its
  // window.
  static CObject* CreateObject();

  CWinListCtrl();
  ~CWinListCtrl() override;

  XListDataSpec* GetListData() const { return fData; }

  // XListDataClient.
  void SetListData(XListDataSpec* data) override;
  long InsertItem(long row, const char* text, long image, long count) override;
  int DeleteItem(long first, long count) override;
  int DeleteAllItems() override;
  void SetItemCount(long count) override;
  void RedrawItems(long first, long last) override;
  void RedrawAll() override;
  long GetStoredText(long row, long column, char* buffer, long size) override;
  int SetStoredText(long row, long column, const char* text) override;
  long GetStoredImage(long row) override { return GetItemImage(row); }

  // Columns.
  int InsertColumn(int column, const char* title, int format, int width, int subItem, int checkBoxes, int ignored = 0);
  int SingleColumn(const char* title, int format, int width, int subItem, int checkBoxes, int ignored = 0);
  void SetFillerColumn(int column);
  int GetColumnSubItem(int column) const;

  long GetItemImage(long row) const;
  int GetItemHeight(long row) const;  // -1 when unknown

  // Selection.
  int GetFocusItem() const { return GetNextItem(-1, LVNI_FOCUSED); }
  void SetFocusItem(int row);
  int IsItemSelected(int row) const;
  int GetNextSelection(int after) const;
  void SelectNone();
  int SelectItem(int first, int select, int keepOthers, int count = 1);
  void HiliteSelection(int on);
  void BeginSelChange(UINT key);
  void EndSelChange();
  void NotifySelChange();

  // The row under the point; with subItem, the sub-item of the column under
  // it, and in flags LVHT_ONITEMICON over the cell's image (within its
  // width + 4 after the check box) or else LVHT_ONITEMLABEL.
  int HitTestEx(POINT point, long* subItem, UINT* flags) const;
  // The row under the point; above the rows current - 1 (at least 0),
  // below them current + 1 (at most the last row), elsewhere -1.
  int PinHitTest(POINT point, int current) const;
  // The row whose drag handle (the image in the reorder column) is under the
  // point, when reordering is enabled and the row is movable and enabled.
  int DragIconHitTest(POINT point) const;
  // The drag cursor while dragging or over a handle, else the arrow.
  HCURSOR TrackCursor(POINT point) const;

  // Reordering by dragging a row's handle, or by Ctrl and the arrow keys.
  // The column is the sub-item whose image is the handle.
  void EnableReorder(int enable, int column) {
    fReorderEnabled = enable;
    fReorderColumn = column;
  }
  void SetDragCursor(HICON cursor) { fDragCursor = cursor; }
  int IsReordering() const { return fReorderStart >= 0; }
  int IsDragging() const { return fDragging ? 1 : 0; }
  void StartReorder(int row);
  void Reorder(int target);
  void FinishReorder();
  int ClickOnDrag(POINT point);
  void StartAutoScrollTimer();
  void KillAutoScrollTimer();
  UINT_PTR GetAutoScrollTimer() const { return fAutoScrollTimer; }
  // The data row a displayed row shows: while a row is moved, the rows it
  // passed show their neighbours and the current row shows the moved one.
  int GetDataRow(int displayedRow) const;

  // Check boxes.
  int ClickOnCheck(POINT point);
  int HandleSpaceKey();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void DrawItem(const DRAWITEMSTRUCT* item);
  void OnColumnclick(const NMLISTVIEW* header);
  void OnGetdispinfo(NMLVDISPINFOA* info);
  void OnItemchanged(const NMLISTVIEW* header);
  LRESULT OnKeyDown(WPARAM key, LPARAM flags);
  void OnAdjustFillerCol(int changedColumn);
  void OnLButtonUp(POINT point);
  void OnMouseMove(POINT point);
  void OnTimer(UINT_PTR id);
  void OnCaptureChanged();
  BOOL OnSetCursor(HWND window, UINT hitTest);
  void PostNcDestroy() override;

 private:
  int CheckBoxWidth() const;
  int FirstCheckColumn() const;
  bool ColumnHasChecks(int column) const { return fColumnChecks.Count() > column && fColumnChecks.Get(column) != 0; }
  int CellLeft(int row, int column) const;
  void DragTo(POINT point);
  void NotifyChecks();
  void ApplyCheckToSelection(long subItem, int check);

  XListDataSpec* fData = nullptr;
  int fSelChangeDepth = 0;
  UINT fSelChangeKey = 0;
  int fSelChangeFocus = -1;
  UINT fSelChangeFocusState = 0;
  bool fNotifyPending = false;
  int fHilite = 1;
  bool fDrawing = false;
  bool fMovingRow = false;
  bool fDragging = false;
  bool fDeleteWithWindow = false;
  HICON fDragCursor = nullptr;
  UINT_PTR fAutoScrollTimer = 0;
  int fReorderStart = -1;
  int fReorderCurrent = -1;
  int fReorderColumn = 0;
  int fReorderEnabled = 0;
  int fFillerColumn = -1;
  int fAdjusting = 0;
  int fFillerMinimum = 0;
  int fFillerLast = 0;
  XRunList<int32_t> fColumnChecks{0};
};

// Selects the font changed by the row style into the DC (bold at least
// weight 700, italic, underline, strike-out, a height at most maxHeight in
// magnitude) and returns the font selected before. When a font had to be
// made, `created` receives it; the caller deletes it after selecting the
// previous font back.
HFONT ApplyListStyle(const CWinListCtrlStyle& style, HDC dc, HFONT font, long maxHeight, HFONT* created);

extern UINT gLVMXAdjustFillerCol;  // registered message "LVMX_ADJUSTFILLERCOL"
