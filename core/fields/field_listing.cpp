// The text listing of a document's fields.
#include "field_listing.h"

#include <cstdio>

#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

// Walks the field order list and builds one text line for each entry, looking up the name,
// definition and repetitions by the entry's field key and probing the class lists for its class.
// With options on, a second cursor goes down into that field's own area and adds its other records
// as hex. Each cursor must descend and be moved to the first entry before it is read. A document
// without an order list gives an empty text.
std::string KeyText(const uint8_t* key) {
  std::string text;
  char digits[3];
  // Runs up to and including key[0], so the length byte is printed too: the key 2, 1, 1 reads
  // "020101".
  for (int i = 0; i <= key[0]; ++i) {
    snprintf(digits, sizeof digits, "%02X", key[i]);
    text += digits;
  }
  return text;
}

// The class list (1 to 8) holding the field, 0 when none does.
int ClassListOf(FieldDocument* document, const uint8_t* fieldKey) {
  // Lists are probed from 1 up, so a field filed in two of them shows the lower number.
  for (uint8_t fieldClass = 1; fieldClass <= 8; ++fieldClass) {
    StoreKey path;
    KeyJoin4(path, KeyOfByte(3), KeyOfByte(2), KeyOfByte(fieldClass), fieldKey);
    if (StoreKeyExists(document->localSlot, path)) return fieldClass;
  }
  return 0;
}

// The option records of a field's area: every sub-key but the name and the definition.
std::string OptionLines(FieldDocument* document, const uint8_t* fieldKey) {
  std::string lines;
  NodeCursor areaCursor;
  const int16_t area = areaCursor.slot();
  StoreKey path;
  KeyJoin3(path, KeyOfByte(3), KeyOfByte(5), fieldKey);
  if (StoreDescend(document->localSlot, path, area)) {
    StoreSeekFirst(area);
    StoreKey subKey;
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    while (StoreNextData(area, subKey, bytes, &length)) {
      // Sub-keys carry a total length, a segment length and then the value: 2, 1, 7 is listed as
      // 7, while 2, 1, 2 (the definition) and longer keys are passed over.
      if (subKey[0] != 2 || subKey[1] != 1 || subKey[2] <= 2) continue;
      lines += "  " + std::to_string(subKey[2]) + " = ";
      for (uint16_t i = 0; i < length; ++i) {
        char digits[3];
        snprintf(digits, sizeof digits, "%02X", bytes[i]);
        lines += digits;
      }
      lines += "\n";
    }
  }
  return lines;
}

}  // namespace

std::string ListFields(FieldDocument* document, bool withOptions) {
  std::string listing;
  NodeCursor orderCursor;
  const int16_t order = orderCursor.slot();
  StoreKey orderPath;
  KeyJoin2(orderPath, KeyOfByte(3), KeyOfByte(3));
  if (StoreDescend(document->localSlot, orderPath, order)) {
    StoreSeekFirst(order);
    StoreKey entry, fieldKey;
    while (StoreNext(order, entry, fieldKey)) {
      uint8_t name[256];
      GetFieldName(document, fieldKey, name);
      TFieldDefinition definition;
      GetFieldDef(document, fieldKey, &definition);
      char line[400];
      // The name's length comes from its first byte, because a length-prefixed text need not end
      // in a zero.
      snprintf(line, sizeof line, "%u %s %.*s kind=%u type=%u reps=%u class=%d flags=%04X/%04X\n",
               KeyToNumber(entry), KeyText(fieldKey).c_str(), name[0], reinterpret_cast<const char*>(name + 1),
               definition.storageKind, definition.dataType, GetFieldRepetitions(document, fieldKey),
               ClassListOf(document, fieldKey), definition.optionFlags, definition.validationFlags);
      listing += line;
      if (withOptions) listing += OptionLines(document, fieldKey);
    }
  }
  return listing;
}

}  // namespace tabulo::core
