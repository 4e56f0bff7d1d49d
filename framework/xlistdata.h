// The data behind the framework's list controls. XListDataSpec keeps a style
// per row, the recorded sort and the controls that show the data; the
// application's own list classes derive from it and supply texts, images
// and check marks. XListData is a ready-made list data that keeps the texts
// in one of its controls (the text control) and adds per-row check marks,
// enabled and grey states and separator rows (first-column text "\r\r\r").
// One list data can feed several controls: every change of rows goes to all.
//
// The data talks to its controls only through XListDataClient, which the
// Windows list control implements, so the data itself is platform-free and
// tested natively against a recording control.
#pragma once
#include <cstdint>
#include <list>

#include "xrunlist.h"

class XListDataSpec;
class XString;

// The style of one row: flags 0x0001 strike-out, 0x0100 bold, 0x0200 italic,
// 0x0400 underline; the indent is pixels before the first column's text.
struct CWinListCtrlStyle {
  enum : uint16_t { kStrikeOut = 0x0001, kBold = 0x0100, kItalic = 0x0200, kUnderline = 0x0400 };
  uint16_t flags = 0;
  uint16_t indent = 0;

  CWinListCtrlStyle() = default;
  CWinListCtrlStyle(uint16_t styleFlags, uint16_t indentPixels) : flags(styleFlags), indent(indentPixels) {}
  void SetIndent(uint16_t pixels) { indent = pixels; }
  bool operator==(const CWinListCtrlStyle& other) const { return flags == other.flags && indent == other.indent; }
  bool operator!=(const CWinListCtrlStyle& other) const { return !(*this == other); }
  // Applying a style to a device context is the list control's
  // (ApplyListStyle, xlistctrl.h).
};

// What a list data asks of a control that shows it.
class XListDataClient {
 public:
  virtual ~XListDataClient() = default;
  // Detaches from the previous data, takes this data's row count, repaints.
  virtual void SetListData(XListDataSpec* data) = 0;
  // Inserts `count` items at `row` with the text (null: the control asks the
  // data when drawing) and the image; the last inserted index or -1.
  virtual long InsertItem(long row, const char* text, long image, long count) = 0;
  virtual int DeleteItem(long first, long count) = 0;
  virtual int DeleteAllItems() = 0;
  virtual void SetItemCount(long count) = 0;
  virtual void RedrawItems(long first, long last) = 0;
  virtual void RedrawAll() = 0;
  // The text and image the control keeps in its own items (XListData's text control).
  virtual long GetStoredText(long row, long column, char* buffer, long size) = 0;
  virtual int SetStoredText(long row, long column, const char* text) = 0;
  virtual long GetStoredImage(long row) = 0;
};

class XListDataSpec {
 public:
  explicit XListDataSpec(XListDataClient* control = nullptr);
  virtual ~XListDataSpec();
  XListDataSpec(const XListDataSpec&) = delete;
  XListDataSpec& operator=(const XListDataSpec&) = delete;

  virtual int Sort(long column, int ascending);
  virtual void SetItemCount(long count);
  virtual long InsertItem(long row, const char* text, long image, CWinListCtrlStyle style, int inherit);
  virtual int DeleteItem(long first, long count);
  virtual void DeleteAllItems();
  virtual void MoveItem(long from, long to);
  virtual long GetItemText(long row, long column, char* buffer, long size) = 0;
  virtual int SetItemText(long row, long column, const char* text);
  virtual long GetItemImage(long row, long column);
  virtual int GetCheck(long row, long column);
  virtual void SetCheck(long row, long column, int check, int redraw);
  virtual int IsItemSeparator(long row);
  virtual int IsItemEnabled(long row);
  virtual int IsItemMoveable(long row);
  virtual int IsItemInGray(long row);
  virtual void AddListCtrl(XListDataClient* control);

  void RemoveListCtrl(XListDataClient* control);
  const std::list<XListDataClient*>& ListCtrls() const { return fControls; }
  long GetItemCount() const { return fStyles.Count(); }
  CWinListCtrlStyle GetItemStyle(long row) const { return fStyles.Get(row); }
  int SetItemStyle(long first, CWinListCtrlStyle style, long count);
  void RedrawItems(long first, long last);
  void RedrawAllItems();

  long GetSortSubItem() const { return fSortSubItem; }
  int SortAscending() const { return fSortAscending; }
  void SetSortSubItem(long column) { fSortSubItem = column; }
  void SetSortAscending(int ascending) { fSortAscending = ascending; }
  int Sort() { return Sort(fSortSubItem, fSortAscending); }

  void GetItemStr(long row, long column, XString& out, long size);
  // Language order of the two rows' texts in the column, then of their
  // first-column texts; negated for descending order.
  int CompareItem(long row1, long row2, long column, int ascending);

 protected:
  // Inserts one row into every control (the text only into textControl)
  // and the styles; `insertedAt` receives the row's index, -1 on failure.
  long InsertRow(long row, const char* text, XListDataClient* textControl, long image, CWinListCtrlStyle style,
                 int inherit, long* insertedAt);

  std::list<XListDataClient*> fControls;  // new controls go to the head

 private:
  XRunList<CWinListCtrlStyle> fStyles;
  long fSortSubItem = -1;
  int fSortAscending = 1;
};

class XListData : public XListDataSpec {
 public:
  explicit XListData(XListDataClient* control);

  long InsertItem(long row, const char* text, long image, CWinListCtrlStyle style, int inherit) override;
  void SetItemCount(long count) override;
  int DeleteItem(long first, long count) override;
  void DeleteAllItems() override;
  long GetItemText(long row, long column, char* buffer, long size) override;
  int SetItemText(long row, long column, const char* text) override;
  long GetItemImage(long row, long column) override;
  int GetCheck(long row, long column) override;
  void SetCheck(long row, long column, int check, int redraw) override;
  int IsItemSeparator(long row) override;
  int IsItemEnabled(long row) override;
  int IsItemMoveable(long row) override;
  int IsItemInGray(long row) override;
  void AddListCtrl(XListDataClient* control) override;

  long InsertSeparator(long row);
  int EnableItem(long row, int enable);
  int ShowItemInGray(long row, int grey);
  // The control that keeps the texts; null once it has left the data.
  XListDataClient* TextControl() const;

 private:
  XListDataClient* fTextControl = nullptr;
  XRunList<int32_t> fChecks{0};
  XRunList<int32_t> fEnabled{1};
  XRunList<int32_t> fGrey{0};
};

// The first-column text of a separator row.
extern const char kXListSeparatorText[];
