// tqdb tableview (tqdb_table_view.h).
#include "tqdb_table_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "key_schema.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "table_sort.h"
#include "table_variant.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_sort.h"
#include "window_layout.h"

namespace tqdb {
namespace {

using namespace tabulo;
using layout::LayoutObjectRecord;

// Array indexes of the columns, left to right.
std::vector<int16_t> ColumnIndexes(layout::WindowLayout& window) {
  // The result holds positions in the window's whole object array, so objects that are not columns
  // leave gaps: with columns at array places 2, 3 and 5 it is {2, 3, 5}. A column number typed by
  // the user must go through this list before it can index the records.
  std::vector<int16_t> indexes;
  int16_t count = 0;
  const LayoutObjectRecord* records = layout::LookupLayoutEntry(window.id, &count);
  for (int16_t i = 0; i < count; ++i)
    if (records[i].objectType == layout::kFieldObject && (records[i].objectFlags & layout::kColumnObjectFlag))
      indexes.push_back(i);
  return indexes;
}

// Numbers the columns from 0 in the order ColumnIndexes gives, the same numbering the actions
// take. A field key carries its length in byte 0, and the extra 1 prints that byte too, so a key
// of length 2 shows three bytes.
void PrintColumns(layout::WindowLayout& window) {
  int16_t count = 0;
  const LayoutObjectRecord* records = layout::LookupLayoutEntry(window.id, &count);
  int position = 0;
  for (int16_t i : ColumnIndexes(window)) {
    const LayoutObjectRecord& r = records[i];
    std::printf("column %d field %s left %d right %d%s\n", position++,
                ToHex(r.tail.field.fieldKey, r.tail.field.fieldKey[0] + 1u).c_str(), r.bounds.left, r.bounds.right,
                (r.stateFlags & layout::kColumnSelected) ? " selected" : "");
  }
}

void PrintSortEntries(int16_t slot) {
  core::NodeCursor list(slot, core::kDocumentSortOrderKey);
  // A sort order that cannot be opened prints no entry lines and is not treated as an error.
  if (!list.open()) return;
  core::StoreSeekFirst(list.slot());
  core::StoreKey entry;
  uint8_t bytes[core::kMaxStoreData];
  uint16_t length = 0;
  while (core::StoreNextData(list.slot(), entry, bytes, &length))
    std::printf("entry %s %s\n", ToHex(entry, entry[0] + 1u).c_str(), ToHex(bytes, length).c_str());
}

}  // namespace

// The layout's table variant is shown and the found set prepared before the actions run in order.
// Sorting and printing wait until all of them have succeeded, so a failing action ends the command
// without a column listing.
int RunTableView(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("tableview FILE LAYOUT [--window-only] ACTION...");
  DocumentSession session;
  core::DocRecord* document = session.Open(path);
  if (document == nullptr || !session.ready()) return Fail("cannot open " + path);
  const int16_t slot = document->mainSlot;
  int16_t number = int16_t(std::atoi(arguments[0].c_str()));
  uint8_t key[8] = {};
  layout::GetLayoutKeyByNumber(slot, &number, key);
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, key)) return Fail("no layout " + arguments[0]);
  if (int16_t error = layout::ShowTableVariant(&window)) return Fail("no table view: " + std::to_string(error));
  if (PrepareFoundSet(document) == nullptr) return Fail("no record set free");
  const browse::SortOrderPlace place{document->localSlot, slot};
  layout::TableEditTarget target = layout::TableEditTarget::kFile;
  // The anchor lives outside the loop because SelectColumnsOnClick gets its address on each click,
  // which lets a later click build on an earlier one.
  int16_t anchor = -1, code = -1;
  bool sorted = false;
  for (size_t at = 1; at < arguments.size(); ++at) {
    const std::string& action = arguments[at];
    // The flag takes no operand and affects only the column changes after it; those before it have
    // already gone to the file target.
    if (action == "--window-only") {
      target = layout::TableEditTarget::kWindowCopyOnly;
      continue;
    }
    if (at + 1 >= arguments.size()) return Fail(action + " without a column");
    // Looked up again for each action, since a move changes the order: a number refers to the
    // columns as the previous action left them.
    const std::vector<int16_t> columns = ColumnIndexes(window);
    const int position = std::atoi(arguments[++at].c_str());
    // With three columns, "move 3" is accepted as the place after the last one, while "click 3" is
    // refused.
    const bool toEnd = action == "move" && position == int(columns.size());
    if (position < 0 || (size_t(position) >= columns.size() && !toEnd)) return Fail("no column " + arguments[at]);
    // For columns at {2, 3, 5}, position 1 gives array index 3, and a move to position 3 gives 6,
    // one past the last column.
    const int16_t index = toEnd ? int16_t(columns.back() + 1) : columns[size_t(position)];
    int16_t count = 0;
    LayoutObjectRecord* records = layout::LookupLayoutEntry(window.id, &count);
    if (action == "click" || action == "shift" || action == "command") {
      const bool shift = action == "shift", command = action == "command";
      // Must be read before SelectColumnsOnClick changes the flags, or a first plain click would
      // look like a click on a column already selected and be passed on as a toggle.
      const bool wasSelected = (records[index].stateFlags & layout::kColumnSelected) != 0;
      browse::SelectColumnsOnClick(records, count, index, shift, command, &anchor);
      int16_t error = 0;
      const bool order = browse::HeaderClickSortOrder(place, records, count, index, wasSelected && !shift && !command, &error);
      if (error != 0) return Fail("the sort order was not stored: " + std::to_string(error));
      // The records are sorted once, by the order the last click left (a
      // sort depends on the order alone, not on the one before it).
      sorted = order;
      continue;
    }
    layout::LayoutEditHandle handle;
    if (!handle.Open(&window, slot, key, true)) return Fail("the variant cannot be opened");
    int16_t error = 0;
    if (action == "move") {
      // Here the index is the destination; the columns that move are the selected ones, so a click
      // normally comes first.
      error = layout::MoveTableColumns(handle, index, target);
    } else if (action == "drag" || action == "width") {
      if (at + 1 >= arguments.size()) return Fail(action + " without a width");
      const int32_t value = std::atoi(arguments[++at].c_str());
      const int16_t oldWidth = int16_t(records[index].bounds.right - records[index].bounds.left);
      // A drag value is a change and a width value is the final size. For a column from 100 to
      // 180, "width N 120" passes 120, while "drag N 20" gives DraggedColumnWidth the old width 80
      // and the change 20.
      const int16_t width = action == "drag" ? browse::DraggedColumnWidth(oldWidth, value) : int16_t(value);
      error = layout::ResizeTableColumns(handle, width, index, target);
    } else {
      return Fail("unknown action " + action);
    }
    if (error != 0) return Fail(action + " failed: " + std::to_string(error));
  }
  if (sorted) code = core::SortFoundSet(document, core::kDocumentSortOrderKey, core::kFoundSetListKey);
  // PrintColumns finds the objects through the window's id, so it has to run before the window
  // layout is unloaded.
  PrintColumns(window);
  PrintSortEntries(place.windowSlot);
  if (sorted) PrintSortedWalk(document, code);
  layout::UnloadWindowLayout(&window);
  return 0;
}

}  // namespace tqdb
