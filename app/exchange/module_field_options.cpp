#include "module_field_options.h"

#include <cstring>

namespace tabulo::exchange {
namespace {

constexpr uint8_t kStandard = 1;
constexpr uint8_t kText = 1, kNumber = 2, kDate = 3, kTime = 4;
// Auto-enter: a creation or modification stamp, a serial number, the value
// of the last record entered.
constexpr uint16_t kStamp = 0x0001, kSerial = 0x0002, kConstant = 0x0004, kLastEntered = 0x0010;
// Validation: not empty, unique, existing, strict data type.
constexpr uint16_t kNotEmpty = 0x0008, kUnique = 0x0010, kExisting = 0x0020, kStrictType = 0x0040;
// Validation: a range, and the custom message shown when a value is refused.
constexpr uint16_t kRange = 0x0080, kCustomMessage = 0x0100;
constexpr int kLowerBound = 2, kUpperBound = 66, kBoundLimit = 63;
constexpr uint8_t kContainer = 5;
constexpr uint8_t kLastStampKind = 5;
constexpr int kStampKindByte = 0, kRequiredTypeByte = 1, kIncrementByte = 2;

void PutIncrement(uint8_t* entry, int16_t increment) { std::memcpy(entry + kIncrementByte, &increment, 2); }

// Dates take the creation and modification dates (kinds 0 and 2), times
// the times (1 and 3), text every kind; numbers and containers none.
bool StampFits(uint8_t kind, uint8_t dataType) {
  if (kind > kLastStampKind) return false;
  if (dataType == kText) return true;
  if (dataType == kDate) return kind == 0 || kind == 2;
  if (dataType == kTime) return kind == 1 || kind == 3;
  return false;
}

}  // namespace

ModuleFieldOptions TakeModuleFieldOptions(uint8_t dataType, uint8_t storageKind, uint16_t optionFlags,
                                          uint16_t validationFlags,
                                          const uint8_t (&entryOptions)[kModuleEntryOptionsBytes],
                                          bool hasOptionText, bool hasRange) {
  ModuleFieldOptions taken;
  taken.entryOptions[kRequiredTypeByte] = kNumber;
  PutIncrement(taken.entryOptions, 1);
  if (storageKind != kStandard) return taken;
  const uint8_t stampKind = entryOptions[kStampKindByte];
  if ((optionFlags & kStamp) && StampFits(stampKind, dataType)) {
    taken.optionFlags |= kStamp;
    taken.entryOptions[kStampKindByte] = stampKind;
  }
  // A serial number counts in text and numbers, by a step of at least 1.
  int16_t increment = 0;
  std::memcpy(&increment, entryOptions + kIncrementByte, 2);
  if ((optionFlags & kSerial) && (dataType == kText || dataType == kNumber) && increment >= 1) {
    taken.optionFlags |= kSerial;
    PutIncrement(taken.entryOptions, increment);
  }
  taken.optionFlags |= optionFlags & kLastEntered;
  if (hasOptionText && dataType != kContainer) taken.optionFlags |= optionFlags & kConstant;
  if (hasOptionText) taken.validationFlags |= validationFlags & kCustomMessage;
  if (hasRange && dataType != kContainer) taken.validationFlags |= validationFlags & kRange;
  taken.validationFlags |= validationFlags & (kNotEmpty | kUnique | kExisting);
  // Strict typing asks for a number, a date or a time.
  const uint8_t required = entryOptions[kRequiredTypeByte];
  if ((validationFlags & kStrictType) && required >= kNumber && required <= kTime) {
    taken.validationFlags |= kStrictType;
    taken.entryOptions[kRequiredTypeByte] = required;
  }
  return taken;
}

bool TakeModuleRange(const uint8_t (&given)[kModuleRangeBytes], uint8_t (&taken)[kModuleRangeBytes]) {
  std::memset(taken, 0, sizeof taken);
  for (const int bound : {kLowerBound, kUpperBound}) {
    const uint8_t length = given[bound];
    if (length < 1 || length > kBoundLimit) return false;
    std::memcpy(taken + bound, given + bound, size_t(length) + 1);
  }
  taken[0] = uint8_t(kModuleRangeBytes - 1);
  return true;
}

}  // namespace tabulo::exchange
