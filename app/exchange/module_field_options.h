// What a new database's field takes of the options a filter module gives in
// its field definition: the option and validation flags and the 22 bytes of
// entry options, all the module's (outside input). A flag is taken only when
// it needs nothing beyond those bytes and the bytes it reads hold a value
// the field can use; a flag whose setting lives in a record of its own (a
// constant, a formula, a lookup, a value list, a range, a message, or the
// repetitions the definition does not carry) is dropped, as is every flag of
// a field that is not a standard one. The definition's one option text is
// such a record: with a text given, the auto-entered constant (not in a
// container) and the custom validation message are taken, and the text
// becomes each one's. So is a validation range the definition carries:
// taken (not in a container) when both its bounds are texts of 1 to 63
// characters.
#pragma once
#include <cstdint>

namespace tabulo::exchange {

constexpr int kModuleEntryOptionsBytes = 22;
constexpr int kModuleRangeBytes = 130;

struct ModuleFieldOptions {
  uint16_t optionFlags = 0;
  uint16_t validationFlags = 0;
  // In native order: stamp kind, required type, increment (16 bits), value
  // list (14 bytes), a 32-bit word.
  uint8_t entryOptions[kModuleEntryOptionsBytes] = {};
};

// The options the new field is given; without any flag of the module's the
// defaults every other new field gets (number as the required type,
// increment 1).
ModuleFieldOptions TakeModuleFieldOptions(uint8_t dataType, uint8_t storageKind, uint16_t optionFlags,
                                          uint16_t validationFlags,
                                          const uint8_t (&entryOptions)[kModuleEntryOptionsBytes],
                                          bool hasOptionText = false, bool hasRange = false);

// The stored form of a module's validation range (length byte 129, 0, the
// two bounds at 2 and 66, the rest zero) in `taken`; false when a bound is
// empty or longer than 63 characters.
bool TakeModuleRange(const uint8_t (&given)[kModuleRangeBytes], uint8_t (&taken)[kModuleRangeBytes]);

}  // namespace tabulo::exchange
