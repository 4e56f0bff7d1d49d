// Key listings: a walk of the sub-trees below a slot through storage slots.
#include "key_listing.h"

#include <cstdio>

#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::core {
namespace {

// Renders stored keys and values as text, walking one level of the store at a time. ListLevel
// writes the entries of its level and calls itself for a sub-tree with the path so far, so each
// line carries its full path. Every level steps a slot of its own, which keeps the outer walk in
// place while an inner one runs.
std::string HexBytes(const uint8_t* bytes, int count, const char* separator) {
  std::string text;
  char digits[3];
  for (int i = 0; i < count; ++i) {
    if (i) text += separator;
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

void ListLevel(int16_t slot, const std::string& path, bool topLevel, std::string* out) {
  StoreKey key;
  uint8_t value[1024];
  uint16_t length = 0;
  bool more;
  if (topLevel) {
    // The top level starts after the file's signature entry, the empty key.
    static const uint8_t kFirst[3] = {2, 1, 0};
    more = StoreGetData(slot, kFirst, value, &length);
    // StoreGetData gives only the value, so the key is copied here for the name and for the step
    // that follows.
    if (more) KeyCopy(key, kFirst);
    else more = StoreNextData(slot, key, value, &length);
  } else {
    more = StoreNextData(slot, key, value, &length);
  }
  NodeCursor inner = NodeCursor::None();  // taken at the first sub-tree
  for (; more; more = StoreNextData(slot, key, value, &length)) {
    std::string name = path + SegmentText(key + 1);
    // A key without a value has length 0 as well; the 2 in the first value byte tells a sub-tree
    // from it.
    bool subTree = length == 0 && value[0] == 2;
    if (subTree) {
      *out += name + "/\n";
      if (!inner.slot()) inner = NodeCursor();
      StoreSetCursor(slot, inner.slot());
      ListLevel(inner.slot(), name, false, out);
    } else {
      *out += length ? name + " = " + HexBytes(value, length, "") + "\n" : name + "\n";
    }
  }
}

}  // namespace

std::string SegmentText(const uint8_t* segment) {
  if (segment[0] == 1) return "[" + std::to_string(segment[1]) + "]";
  return "[" + HexBytes(segment + 1, segment[0], " ") + "]";
}

std::string ListKeys(int16_t slot) {
  std::string out;
  ListLevel(slot, "", true, &out);
  return out;
}

}  // namespace tabulo::core
