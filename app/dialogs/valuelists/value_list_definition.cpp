// Reading and packing the two items of a stored value list.
#include "value_list_definition.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "core/xcore.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

// Converts value lists between their stored bytes and the structures the dialog works with, and
// looks up their names and keys. Packing and unpacking share one fixed layout: flags at 0, the two
// field keys at 2 and 18, the file reference key at 34, 40 bytes in all. Equality is decided on
// the packed form, so two definitions are equal when they would be stored alike. The readers fetch
// an item from the catalog into a handle, copy out what they need and dispose of the handle
// themselves.
bool ValueListDefinition::operator==(const ValueListDefinition& other) const {
  uint8_t a[kDefinitionBytes], b[kDefinitionBytes];
  PackDefinition(*this, a);
  PackDefinition(other, b);
  return std::memcmp(a, b, kDefinitionBytes) == 0;
}

uint32_t DefinitionItemType() { return FourCharCode("VDEF"); }
uint32_t ValuesItemType() { return FourCharCode("LIST"); }

void PackDefinition(const ValueListDefinition& definition, uint8_t* bytes) {
  // High byte first, whatever the host's order: flags 0x0021 become the bytes 00 21. Unpacking
  // joins them again by shifting.
  bytes[0] = uint8_t(definition.flags >> 8);
  bytes[1] = uint8_t(definition.flags);
  std::memcpy(bytes + 2, definition.firstKey, 16);
  std::memcpy(bytes + 18, definition.secondKey, 16);
  std::memcpy(bytes + 34, definition.fileRefKey, 6);
}

ValueListDefinition UnpackDefinition(const uint8_t* bytes) {
  ValueListDefinition definition;
  definition.flags = uint16_t(bytes[0] << 8 | bytes[1]);
  std::memcpy(definition.firstKey, bytes + 2, 16);
  std::memcpy(definition.secondKey, bytes + 18, 16);
  std::memcpy(definition.fileRefKey, bytes + 34, 6);
  // A key longer than its room is read as empty rather than past its end.
  if (definition.firstKey[0] > 15) definition.firstKey[0] = 0;
  if (definition.secondKey[0] > 15) definition.secondKey[0] = 0;
  // This key has room for a length byte and five more, so a length of 6 already makes it empty;
  // the field keys allow up to 15.
  if (definition.fileRefKey[0] > 5) definition.fileRefKey[0] = 0;
  return definition;
}

bool ReadValueListDefinition(DocRecord* document, const uint8_t* key, ValueListDefinition* definition) {
  if (key == nullptr || key[0] == 0) return false;
  XHandle data = nullptr;
  int32_t length = 0;
  if (!CatalogGetObjectData(document, kCatalogValueLists, key, DefinitionItemType(), &data, &length)) return false;
  // The size is tested before unpacking, which reads 40 bytes without checking. With another size
  // the caller's definition stays untouched, and the handle is disposed of either way.
  bool exact = length == kDefinitionBytes;
  if (exact) *definition = UnpackDefinition(reinterpret_cast<const uint8_t*>(*data));
  XDisposeHandle(data);
  return exact;
}

bool ReadValueListText(DocRecord* document, const uint8_t* key, std::string* text) {
  text->clear();
  if (key == nullptr || key[0] == 0) return false;
  XHandle data = nullptr;
  int32_t length = 0;
  if (!CatalogGetObjectData(document, kCatalogValueLists, key, ValuesItemType(), &data, &length)) return false;
  // An item of length zero is a success with empty text, which differs from the false given for a
  // missing item.
  if (length > 0) text->assign(reinterpret_cast<const char*>(*data), size_t(length));
  XDisposeHandle(data);
  return true;
}

std::vector<std::string> ValueLines(const std::string& values) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty lines in the middle are kept: "a\r\rb\r" gives "a", "" and "b". After the last return
  // start equals the size, so no fourth line follows.
  while (start < values.size()) {
    size_t end = values.find('\r', start);
    if (end == std::string::npos) end = values.size();
    // Only the pushed piece is cut. The next start comes from the full line's end, so the last 46
    // characters of a 300-character line are dropped, not made into another value.
    lines.push_back(values.substr(start, end - start < 254 ? end - start : 254));
    start = end + 1;
  }
  return lines;
}

std::string ValueListName(DocRecord* document, const uint8_t* key) {
  uint8_t name[256] = {};
  if (key == nullptr || key[0] == 0 || !CatalogGetNameEntryEx(document, kCatalogValueLists, key, name)) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Writes the length byte and at most 60 more, so the buffer needs 61 bytes. No terminator is
// added.
void NameToPascal(const std::string& name, uint8_t* pascal) {
  size_t length = name.size() < size_t(kNameLimit) ? name.size() : size_t(kNameLimit);
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, name.data(), length);
}

bool FindValueListByName(DocRecord* document, const std::string& name, uint8_t* key) {
  uint8_t pascal[256] = {};
  NameToPascal(name, pascal);
  // The name is brought to the catalog's comparison form in place before the lookup, and after the
  // cut to 60, so a longer name is searched by its first 60 bytes.
  ChangeCaseCollapseBlanks(pascal);
  return CatalogFindByName(document, kCatalogValueLists, pascal, key);
}

}  // namespace tabulo::valuelists
