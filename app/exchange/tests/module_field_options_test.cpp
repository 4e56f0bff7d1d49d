#include <gtest/gtest.h>

#include <cstring>

#include "module_field_options.h"

namespace tabulo::exchange {
namespace {

struct Entry {
  uint8_t stamp = 0, required = 0;
  int16_t increment = 0;
};

void Write(const Entry& entry, uint8_t (&bytes)[kModuleEntryOptionsBytes]) {
  std::memset(bytes, 0xEE, sizeof bytes);  // the value list and the last word: the module's noise
  bytes[0] = entry.stamp;
  bytes[1] = entry.required;
  std::memcpy(bytes + 2, &entry.increment, 2);
}

int16_t Increment(const ModuleFieldOptions& taken) {
  int16_t increment = 0;
  std::memcpy(&increment, taken.entryOptions + 2, 2);
  return increment;
}

// The flags and entry options a new field takes of a module's definition:
// a stamp of a kind its type can hold, a serial number in text or numbers
// with a step of at least 1, the last record's value, not empty, unique,
// existing, strict typing for a number, date or time; every flag needing a
// record the definition does not carry dropped, and every flag of a field
// that is not standard. Without flags (or when every flag is dropped) the
// defaults: number required, increment 1. Bytes 4 to 21 are never taken.
TEST(ModuleFieldOptions, TakenFlagsAndEntryOptions) {
  const struct Case {
    uint8_t type, kind;
    uint16_t options, validation;
    Entry entry;
    uint16_t takenOptions, takenValidation;
    uint8_t stamp, required;
    int16_t increment;
  } kCases[] = {
      {1, 1, 0, 0, {}, 0, 0, 0, 2, 1},                                   // nothing asked: the defaults
      {1, 1, 0x0001, 0, {4, 0, 0}, 0x0001, 0, 4, 2, 1},                  // creator name in text
      {3, 1, 0x0001, 0, {2, 0, 0}, 0x0001, 0, 2, 2, 1},                  // modification date in a date
      {3, 1, 0x0001, 0, {1, 0, 0}, 0, 0, 0, 2, 1},                       // a time stamp in a date: dropped
      {4, 1, 0x0001, 0, {3, 0, 0}, 0x0001, 0, 3, 2, 1},                  // modification time in a time
      {2, 1, 0x0001, 0, {0, 0, 0}, 0, 0, 0, 2, 1},                       // a stamp in a number: dropped
      {1, 1, 0x0001, 0, {6, 0, 0}, 0, 0, 0, 2, 1},                       // kind 6 names no stamp
      {2, 1, 0x0002, 0, {0, 0, 5}, 0x0002, 0, 0, 2, 5},                  // serial by 5
      {1, 1, 0x0002, 0, {0, 0, 0}, 0, 0, 0, 2, 1},                       // serial by 0: dropped
      {2, 1, 0x0002, 0, {0, 0, -3}, 0, 0, 0, 2, 1},                      // serial by -3: dropped
      {3, 1, 0x0002, 0, {0, 0, 2}, 0, 0, 0, 2, 1},                       // no serial in a date
      {5, 1, 0x0010, 0, {}, 0x0010, 0, 0, 2, 1},                         // the last record's value
      {1, 1, 0, 0x0038, {}, 0, 0x0038, 0, 2, 1},                         // not empty, unique, existing
      {1, 1, 0, 0x0040, {0, 3, 0}, 0, 0x0040, 0, 3, 1},                  // strict: a date
      {1, 1, 0, 0x0040, {0, 5, 0}, 0, 0, 0, 2, 1},                       // strict container: dropped
      {1, 1, 0, 0x0040, {0, 1, 0}, 0, 0, 0, 2, 1},                       // strict text: dropped
      {1, 1, 0xFDEC, 0xFD87, {7, 9, 0}, 0, 0, 0, 2, 1},                  // every flag needing more
      {1, 5, 0x0012, 0x0008, {0, 0, 4}, 0, 0, 0, 2, 1},                  // a global takes none
      {2, 2, 0x0002, 0x0008, {0, 0, 4}, 0, 0, 0, 2, 1},                  // nor a calculation
  };
  for (const Case& c : kCases) {
    uint8_t bytes[kModuleEntryOptionsBytes];
    Write(c.entry, bytes);
    const ModuleFieldOptions taken = TakeModuleFieldOptions(c.type, c.kind, c.options, c.validation, bytes);
    const std::string label = std::to_string(c.type) + "/" + std::to_string(c.kind) + " " +
                              std::to_string(c.options) + " " + std::to_string(c.validation);
    EXPECT_EQ(taken.optionFlags, c.takenOptions) << label;
    EXPECT_EQ(taken.validationFlags, c.takenValidation) << label;
    EXPECT_EQ(taken.entryOptions[0], c.stamp) << label;
    EXPECT_EQ(taken.entryOptions[1], c.required) << label;
    EXPECT_EQ(Increment(taken), c.increment) << label;
    for (int i = 4; i < kModuleEntryOptionsBytes; ++i) EXPECT_EQ(taken.entryOptions[i], 0) << label << " byte " << i;
  }
}

}  // namespace
}  // namespace tabulo::exchange
