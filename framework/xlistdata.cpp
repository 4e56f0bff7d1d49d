// Rows of the framework's list controls: styles, checks, enabled and grey
// states as run lists, and the fan-out of every row change to all the
// controls that show the data. See xlistdata.h.
#include "xlistdata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "intl/xintl.h"
#include "core/xstring.h"

// Holds per-row state in run lists and repeats row insertions, deletions and count changes on the
// attached controls. The length of the style list is the row count, so XListData's check, enabled
// and grey lists must change at the same index and by the same number as the styles. XListData
// therefore calls the base method first and then adjusts its own three lists. It reads texts and
// images back from its text control, which TextControl() looks up anew on each call.
const char kXListSeparatorText[] = "\r\r\r";

XListDataSpec::XListDataSpec(XListDataClient* control) {
  if (control != nullptr) XListDataSpec::AddListCtrl(control);
}

XListDataSpec::~XListDataSpec() {
  // Controls that outlive their data must not keep pointing at it.
  std::list<XListDataClient*> controls;
  // Emptied first, so a control that calls RemoveListCtrl from SetListData doesn't alter the list
  // this loop is walking.
  controls.swap(fControls);
  for (XListDataClient* control : controls) control->SetListData(nullptr);
}

int XListDataSpec::Sort(long, int) { return 0; }

void XListDataSpec::SetItemCount(long count) {
  if (count < 0) return;
  for (XListDataClient* control : fControls) control->SetItemCount(count);
  fStyles.SetCount(static_cast<int32_t>(count));
}

long XListDataSpec::InsertItem(long row, const char*, long image, CWinListCtrlStyle style, int inherit) {
  return InsertRow(row, nullptr, nullptr, image, style, inherit, nullptr);
}

long XListDataSpec::InsertRow(long row, const char* text, XListDataClient* textControl, long image,
                              CWinListCtrlStyle style, int inherit, long* insertedAt) {
  const long count = GetItemCount();
  // An index outside 0..count appends: with 3 rows, both -1 and 7 become row 3.
  if (row < 0 || row > count) row = count;
  // The text control keeps the text; the others ask for it when drawing.
  long result = row;
  for (XListDataClient* control : fControls) {
    const long inserted = control->InsertItem(row, control == textControl ? text : nullptr, image, 1);
    // With a text control, its index is the answer; without one, the answer stays the row unless a
    // control reports a negative index.
    if (textControl != nullptr ? control == textControl : inserted < 0) result = inserted;
  }
  // Read before the insertion, while the old indexes hold: with 3 rows, inserting at 1 copies the
  // style of the row that moves down to 2, and appending at 3 copies row 2. An empty list has
  // nothing to inherit, so the given style stays.
  if (inherit != 0 && count > 0) style = fStyles.Get(static_cast<int32_t>(std::min(row, count - 1)));
  if (!fStyles.Insert(static_cast<int32_t>(row), 1, style)) return -1;
  if (insertedAt != nullptr) *insertedAt = row;
  return result;
}

int XListDataSpec::DeleteItem(long first, long count) {
  // The styles go first, so a range the run list refuses leaves the controls untouched.
  if (!fStyles.Remove(static_cast<int32_t>(first), static_cast<int32_t>(count))) return 0;
  int result = 1;
  for (XListDataClient* control : fControls) {
    if (control->DeleteItem(first, count) == 0) result = 0;
  }
  return result;
}

void XListDataSpec::DeleteAllItems() {
  for (XListDataClient* control : fControls) control->DeleteAllItems();
  fStyles.Clear();
}

void XListDataSpec::MoveItem(long from, long to) {
  fSortSubItem = -1;  // the rows are no longer in the recorded order
  if (from < 0 || from >= GetItemCount() || to < 0 || to >= GetItemCount()) return;
  const CWinListCtrlStyle style = fStyles.Get(static_cast<int32_t>(from));
  // The row is out before it goes back in, so `to` is its final index: moving 0 to 2 turns A B C D
  // into B C A D. Only the style moves here; no control is called.
  if (fStyles.Remove(static_cast<int32_t>(from), 1)) fStyles.Insert(static_cast<int32_t>(to), 1, style);
}

int XListDataSpec::SetItemText(long, long, const char*) { return 0; }
long XListDataSpec::GetItemImage(long, long) { return -2; }
int XListDataSpec::GetCheck(long, long) { return 0; }

void XListDataSpec::SetCheck(long row, long, int, int redraw) {
  if (redraw != 0) RedrawItems(row, row);
}

int XListDataSpec::IsItemSeparator(long) { return 0; }
// Builds on the virtual separator test, and IsItemInGray builds on this one: a subclass that
// overrides IsItemSeparator alone gets its separators disabled and grey as well.
int XListDataSpec::IsItemEnabled(long row) { return IsItemSeparator(row) == 0 ? 1 : 0; }
int XListDataSpec::IsItemMoveable(long) { return 1; }
int XListDataSpec::IsItemInGray(long row) { return IsItemEnabled(row) == 0 ? 1 : 0; }

void XListDataSpec::AddListCtrl(XListDataClient* control) {
  if (control == nullptr) return;
  control->SetListData(this);
  fControls.push_front(control);
}

void XListDataSpec::RemoveListCtrl(XListDataClient* control) { fControls.remove(control); }

int XListDataSpec::SetItemStyle(long first, CWinListCtrlStyle style, long count) {
  return fStyles.Set(static_cast<int32_t>(first), static_cast<int32_t>(count), style) ? 1 : 0;
}

void XListDataSpec::RedrawItems(long first, long last) {
  for (XListDataClient* control : fControls) control->RedrawItems(first, last);
}

void XListDataSpec::RedrawAllItems() {
  for (XListDataClient* control : fControls) control->RedrawAll();
}

void XListDataSpec::GetItemStr(long row, long column, XString& out, long size) {
  char buffer[256] = {};
  // The size includes the terminator and is held to 1..256: 10 gives at most 9 bytes of text, 0 an
  // empty string and 1000 at most 255.
  const long room = std::clamp(size, 1L, 256L);
  GetItemText(row, column, buffer, room);
  buffer[room - 1] = '\0';
  out.DoStrCopy(buffer, static_cast<int32_t>(std::strlen(buffer)));
}

int XListDataSpec::CompareItem(long row1, long row2, long column, int ascending) {
  if (row1 == row2) return 0;
  auto compareColumn = [this, row1, row2](long col) {
    // Only the first 128 bytes of each text take part, so texts that differ later tie.
    char a[129] = {};
    char b[129] = {};
    GetItemText(row1, col, a, sizeof a);
    GetItemText(row2, col, b, sizeof b);
    a[128] = b[128] = '\0';
    return static_cast<int>(XIUMagString(a, b, static_cast<int32_t>(std::strlen(a)), static_cast<int32_t>(std::strlen(b))));
  };
  int result = compareColumn(column);
  if (result == 0 && column != 0) result = compareColumn(0);
  return ascending != 0 ? result : -result;
}

// The base gets null so that the control is attached only once fTextControl and the run lists are
// set up.
XListData::XListData(XListDataClient* control) : XListDataSpec(nullptr) {
  fTextControl = control;
  if (control != nullptr) XListDataSpec::AddListCtrl(control);
}

long XListData::InsertItem(long row, const char* text, long image, CWinListCtrlStyle style, int inherit) {
  long at = -1;
  const long result = InsertRow(row, text, TextControl(), image, style, inherit, &at);
  if (at < 0) return -1;
  const auto where = static_cast<int32_t>(at);
  // These lists use the row the styles went to, not the result, which is the index the text
  // control reported. A new row starts unchecked, enabled and not grey.
  if (!fChecks.Insert(where, 1, 0) || !fEnabled.Insert(where, 1, 1) || !fGrey.Insert(where, 1, 0)) return -1;
  return result;
}

void XListData::SetItemCount(long count) {
  XListDataSpec::SetItemCount(count);
  // Read back rather than taken from the argument: the base ignores a negative count, and these
  // lists then keep their length too.
  const auto rows = static_cast<int32_t>(GetItemCount());
  fChecks.SetCount(rows);
  fEnabled.SetCount(rows);
  fGrey.SetCount(rows);
}

int XListData::DeleteItem(long first, long count) {
  const int result = XListDataSpec::DeleteItem(first, count);
  if (result == 0) return 0;
  fChecks.Remove(static_cast<int32_t>(first), static_cast<int32_t>(count));
  fEnabled.Remove(static_cast<int32_t>(first), static_cast<int32_t>(count));
  fGrey.Remove(static_cast<int32_t>(first), static_cast<int32_t>(count));
  return result;
}

void XListData::DeleteAllItems() {
  XListDataSpec::DeleteAllItems();
  fChecks.Clear();
  fEnabled.Clear();
  fGrey.Clear();
}

long XListData::GetItemText(long row, long column, char* buffer, long size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  XListDataClient* textControl = TextControl();
  return textControl != nullptr ? textControl->GetStoredText(row, column, buffer, size) : 0;
}

int XListData::SetItemText(long row, long column, const char* text) {
  RedrawItems(row, row);
  XListDataClient* textControl = TextControl();
  return textControl != nullptr ? textControl->SetStoredText(row, column, text) : 0;
}

long XListData::GetItemImage(long row, long column) {
  XListDataClient* textControl = TextControl();
  if (column > 0 || textControl == nullptr) return -2;
  return textControl->GetStoredImage(row);
}

int XListData::GetCheck(long row, long column) {
  if (column != 0 || row < 0 || row >= GetItemCount()) return 0;
  return fChecks.Get(static_cast<int32_t>(row));
}

void XListData::SetCheck(long row, long column, int check, int redraw) {
  // One check mark per row, whatever the column.
  fChecks.Set(static_cast<int32_t>(row), 1, check != 0 ? 1 : 0);
  XListDataSpec::SetCheck(row, column, check, redraw);
}

// Matches a text that is a beginning of the separator text: "\r" and "\r\r\r" do, "\r\r\rX" fails
// at its fourth character.
int XListData::IsItemSeparator(long row) {
  char text[61] = {};
  GetItemText(row, 0, text, sizeof text);
  text[60] = '\0';
  // Compared over the text's own length: an empty first column counts too.
  return std::strncmp(text, kXListSeparatorText, std::strlen(text)) == 0 ? 1 : 0;
}

int XListData::IsItemEnabled(long row) {
  if (row < 0 || row >= GetItemCount()) return 0;
  return fEnabled.Get(static_cast<int32_t>(row));
}

int XListData::IsItemMoveable(long) { return 0; }

int XListData::IsItemInGray(long row) {
  if (row < 0 || row >= GetItemCount()) return 0;
  return fGrey.Get(static_cast<int32_t>(row));
}

void XListData::AddListCtrl(XListDataClient* control) {
  if (TextControl() == nullptr) fTextControl = control;
  XListDataSpec::AddListCtrl(control);
}

XListDataClient* XListData::TextControl() const {
  // A text control that was detached took its texts with it.
  for (XListDataClient* control : fControls) {
    // Compares addresses without using fTextControl, which can still hold a control that has been
    // removed; the other methods go through here for that reason.
    if (control == fTextControl) return control;
  }
  return nullptr;
}

long XListData::InsertSeparator(long row) {
  const long inserted = InsertItem(row, kXListSeparatorText, 0, CWinListCtrlStyle(), 1);
  if (inserted < 0) return -1;
  EnableItem(inserted, 0);
  return inserted;
}

// Sets both states, so it overrides an earlier ShowItemInGray: enabling a grey row clears the
// grey. To show an enabled row in grey, call ShowItemInGray afterwards.
int XListData::EnableItem(long row, int enable) {
  if (row < 0 || row >= GetItemCount()) return 0;
  const auto at = static_cast<int32_t>(row);
  return fEnabled.Set(at, 1, enable != 0 ? 1 : 0) && fGrey.Set(at, 1, enable != 0 ? 0 : 1) ? 1 : 0;
}

int XListData::ShowItemInGray(long row, int grey) {
  if (row < 0 || row >= GetItemCount()) return 0;
  return fGrey.Set(static_cast<int32_t>(row), 1, grey != 0 ? 1 : 0) ? 1 : 0;
}
