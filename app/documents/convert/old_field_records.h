// The fixed records of fields and passwords in files of the earlier
// releases turned into this release's: the 12-byte field definition made
// from the release before last's type byte and option record, the 18-byte
// option record it then gets, its widening to 22 bytes in every converted
// file, the lookup options of the relationship that now carries a lookup,
// and the privilege bits of passwords. Records shorter than what a
// conversion reads are left as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "fields/field_definitions.h"

namespace tabulo::documents::convert {

constexpr size_t kOldOptionBytes = 18;
constexpr size_t kNewOptionBytes = 22;
constexpr uint16_t kOptionValueList = 0x0800;
constexpr uint16_t kOptionLookup = 0x0400;
constexpr uint16_t kDefinitionRepeats = 0x02;

struct ConvertedField {
  TFieldDefinition definition = {};
  bool hasOptions = false;
  std::string options;          // the new 18-byte option record
  bool listBecomesValueList = false;
  bool keepsLookup = false;
};

// `oldDefinition` is the stored definition (its byte 0 the type byte);
// `oldOptions` the stored option record, null when absent. Numbers in the
// returned definition are in memory order.
ConvertedField ConvertVersion2Definition(const std::string& oldDefinition, const std::string* oldOptions,
                                         uint8_t language, uint8_t codeSet);

// Raises the definition's repetitions to `shown` when a layout shows more.
bool RaiseRepetitions(TFieldDefinition* definition, int shown);

// An 18-byte option record widened to 22 bytes (four zero bytes); any other
// size is returned as it is.
std::string WidenFieldOptionRecord(const std::string& record);

// Bits 0x03 of the old lookup option byte: 1 and 2 stay, 3 becomes 4;
// values above 3 add 0x08.
uint8_t ConvertLookupOptions(uint8_t old);

// Privileges of a password of the release before last; and the bit every
// converted file's passwords with access to the entire file gain.
uint16_t ConvertVersion2Privileges(uint16_t privileges);
uint16_t AdjustPrivileges(uint16_t privileges);

}  // namespace tabulo::documents::convert
