// A value list as a document stores it: a named catalog object of kind 5
// holding two items, the 40-byte definition 'VDEF' (only its flags word is
// big-endian; the three keys are byte strings) and the custom values 'LIST'
// (lines separated by carriage returns). Reading and writing both items.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::valuelists {

enum DefinitionFlag : uint16_t {
  kFieldValues = 0x0001,
  kShowSecondField = 0x0002,
  kWalkFirstField = 0x0004,  // iterators only, never stored
  kRelatedValues = 0x0008,
  kSortByFirstField = 0x0010,
  kOtherFileList = 0x0020,
};
constexpr uint16_t kSourceBits = kFieldValues | kRelatedValues | kOtherFileList;
constexpr int kDefinitionBytes = 40;
constexpr int kNameLimit = 60;
constexpr int kValuesTextLimit = 32767;

struct ValueListDefinition {
  uint16_t flags = 0;         // host order
  uint8_t firstKey[16] = {};  // qualified field key of the listed field
  uint8_t secondKey[16] = {}; // second field, or the other file's value list id
  uint8_t fileRefKey[6] = {}; // stored file reference (catalog kind 3)
  bool IsCustom() const { return (flags & kSourceBits) == 0; }
  bool operator==(const ValueListDefinition& other) const;
};

uint32_t DefinitionItemType();  // 'VDEF'
uint32_t ValuesItemType();      // 'LIST'

// The stored 40 bytes and back (the flags word swapped).
void PackDefinition(const ValueListDefinition& definition, uint8_t* bytes);
ValueListDefinition UnpackDefinition(const uint8_t* bytes);

// The definition of a stored value list; false when the key is empty or the
// item is missing or not exactly 40 bytes.
bool ReadValueListDefinition(core::DocRecord* document, const uint8_t* key, ValueListDefinition* definition);
// The custom values text; false when the item is missing.
bool ReadValueListText(core::DocRecord* document, const uint8_t* key, std::string* text);

// The values of a custom text, one a line, each cut to 254 characters; a
// last carriage return ends the last line without starting another.
std::vector<std::string> ValueLines(const std::string& values);

// The name stored for a value list (empty when none) and a name as the
// length-prefixed text the catalog keeps (cut to 60 characters).
std::string ValueListName(core::DocRecord* document, const uint8_t* key);
void NameToPascal(const std::string& name, uint8_t* pascal);
// The key (6 bytes) of the value list named `name`, found as the catalog
// compares names (letter case and runs of blanks ignored); false when none.
bool FindValueListByName(core::DocRecord* document, const std::string& name, uint8_t* key);

}  // namespace tabulo::valuelists
