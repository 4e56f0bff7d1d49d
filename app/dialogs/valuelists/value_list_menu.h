// The pop-up menu of a document's value lists that the definition dialogs
// offer (menu 13000): the names in the stored order as commands 43008 on,
// a disabled placeholder when there are none, and, where the user may
// define value lists, a separator and the define command at the end; which
// item shows a value list, and what choosing an item gives.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "node_cursor.h"
#include "records/record_set.h"

namespace tabulo::valuelists {

enum : uint16_t { kValueListMenuId = 13000, kValueListCommands = 43008 };

struct ValueListMenuItem {
  std::string text;
  uint16_t command = 0;
  bool enabled = true;
  bool separator = false;
};

// The items; `mayDefine` when the file is not read-only and the password
// may define value lists.
std::vector<ValueListMenuItem> ValueListMenuItems(core::DocRecord* document, bool mayDefine);
// The item (from 1) that shows the value list `key`; when it is not listed,
// 0 (no item) if there is a first value list and the user may define them,
// else 1.
int ValueListMenuItemOf(core::DocRecord* document, const uint8_t* key, bool mayDefine);

// The names of a document's value lists in the stored order, stepped on a
// storage cursor over the ordered id list: each step reads the next id and
// the name stored for it.
class ValueListNames {
 public:
  // Null when the ordered id list cannot be had.
  static std::unique_ptr<ValueListNames> Open(core::DocRecord* document);
  // The next value list's name and key (6 bytes; each may be null); false at the end.
  bool Next(std::string* name, uint8_t* key);

 private:
  ValueListNames(core::DocRecord* document, core::NodeCursor ids) : document_(document), ids_(std::move(ids)) {}
  core::DocRecord* document_;
  core::NodeCursor ids_;
};

enum class ValueListChoice { kNothing, kList, kDefine };
// What choosing item `item` (from 1; 0 none) gives: a value list (its key),
// nothing (the placeholder, the separator), or the define command.
ValueListChoice ValueListMenuChoice(core::DocRecord* document, int item, uint8_t* key);

}  // namespace tabulo::valuelists
