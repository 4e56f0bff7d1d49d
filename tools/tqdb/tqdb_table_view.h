// tqdb tableview: table view's header and columns driven as a user drives
// them, on a layout's table-view variant (made or brought up to date first).
//
//   tqdb tableview FILE LAYOUT [--window-only] ACTION...
//     LAYOUT         the layout's 1-based position
//     click N        a header click on column N (0-based, left to right):
//     shift N        the selection follows the click (Shift, Command), then
//     command N      the window's sort order is rebuilt from the selection,
//                    or, for a plain click on a column already selected,
//                    that column's direction toggles; the found set is
//                    sorted by the order the last click left (none when
//                    it is empty)
//     drag N POINTS  column N's right edge dragged by POINTS
//     move TO        the selected columns dragged before column TO (the
//                    number of columns: after the last)
//     width N WIDTH  column N given WIDTH points (the width dialog's OK)
//     --window-only  column changes stay in the window (a user who may not
//                    change the layout): nothing is written
//   prints each column ("column POSITION field HEX left L right R" and
//   " selected"), the stored sort entries ("entry N HEX" as stored), then,
//   after a sort, the sorted walk as `tqdb sort` prints it.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

int RunTableView(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb
