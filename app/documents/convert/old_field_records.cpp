// Old field and password records (old_field_records.h).
#include "old_field_records.h"

#include "old_layout_objects.h"

namespace tabulo::documents::convert {
namespace {

// The high byte comes first in old records, so 0x08, 0x02 gives 0x0802. The caller must make sure
// that both bytes exist.
uint16_t Big16(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
}

}  // namespace

// An empty definition is treated as type byte 0xFF. Without an option record of at least 8 bytes
// the field keeps one repetition and hasOptions stays false.
ConvertedField ConvertVersion2Definition(const std::string& oldDefinition, const std::string* oldOptions,
                                         uint8_t language, uint8_t codeSet) {
  ConvertedField field;
  TFieldDefinition& d = field.definition;
  FieldTypes types = DisplayKindTypes(oldDefinition.empty() ? 0xFF : uint8_t(oldDefinition[0]));
  d.storageKind = types.storageKind;
  d.dataType = types.dataType;
  d.indexOptions = 0;
  d.indexLanguage = language;
  d.codeSet = codeSet;
  d.repetitions = 1;
  if (oldOptions != nullptr && oldOptions->size() >= 8) {
    const std::string& o = *oldOptions;
    uint16_t flags = Big16(o, 0);
    // One old flag word is split over several places: 0x0C02 gives option flags 0x0402 and no
    // validation flags, and sets both listBecomesValueList and keepsLookup.
    d.optionFlags = flags & 0x0707;
    d.validationFlags = flags & 0x00F8;
    d.repetitions = Big16(o, 6);
    field.hasOptions = true;
    field.options.assign(kOldOptionBytes, '\0');
    field.options[0] = o[2];
    uint8_t kind = uint8_t(o[3]);
    // Kinds 0, 1 and 2 become 2, 3 and 4; any other kind becomes 0.
    field.options[1] = char(kind <= 2 ? kind + 2 : 0);
    field.options[2] = o[4];
    field.options[3] = o[5];
    field.listBecomesValueList = (flags & kOptionValueList) != 0;
    field.keepsLookup = (flags & kOptionLookup) != 0;
  }
  return field;
}

// The count is only ever raised: 3 shown over 1 stored gives 3 and sets the repeats flag, while 2
// over 3 changes nothing.
bool RaiseRepetitions(TFieldDefinition* definition, int shown) {
  if (shown == 1 || shown <= int(definition->repetitions)) return false;
  definition->repetitions = uint16_t(shown);
  definition->optionFlags |= kDefinitionRepeats;
  return true;
}

std::string WidenFieldOptionRecord(const std::string& record) {
  if (record.size() != kOldOptionBytes) return record;
  return record + std::string(kNewOptionBytes - kOldOptionBytes, '\0');
}

// An old byte of 7 has low bits 3, which become 4, and is above 3, which adds 8: the result is 12.
uint8_t ConvertLookupOptions(uint8_t old) {
  static const uint8_t kBits[] = {0, 1, 2, 4};
  uint8_t options = kBits[old & 0x03];
  if (old > 3) options |= 0x08;
  return options;
}

// Old bits are kept and new ones added, so 0x000C becomes 0x060C.
uint16_t ConvertVersion2Privileges(uint16_t privileges) {
  if (privileges & 0x0004) privileges |= 0x0200;
  if (privileges & 0x0008) privileges |= 0x0400;
  return privileges;
}

uint16_t AdjustPrivileges(uint16_t privileges) { return (privileges & 0x0010) ? privileges | 0x2000 : privileges; }

}  // namespace tabulo::documents::convert
