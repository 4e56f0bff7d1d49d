// Lookups: a field copies the value of a field of the related record its
// relationship's match field finds, exactly or, by the lookup's options, the
// record with the next lower or higher match value; with nothing found it
// keeps its value or takes its lookup default text.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {

// Codes of a lookup that cannot run.
enum : int16_t {
  kLookupSourceUnreadable = 102,
  kLookupMatchUnreadable = 202,
};

// Lookup record options.
enum : uint8_t {
  kLookupCopyLower = 0x01,
  kLookupCopyHigher = 0x02,
  kLookupUseDefault = 0x04,
  kLookupCopyEmpty = 0x08,
};

// The lookup record: options, source field key and relationship key.
struct LookupSettings {
  uint8_t options = 0;
  uint8_t sourceField[6] = {};
  uint8_t relationKey[6] = {};
};
void LookupSettingsToRecord(const LookupSettings& settings, uint8_t* record);
void LookupSettingsFromRecord(const uint8_t* record, LookupSettings* settings);

// Runs the target field's lookup for the set's current record: 0; 3000
// nothing matched and no default; 102 the source field cannot be read or
// is of the other kind (container or not); 202 the related match field may
// not be read; 407 the lookup's relationship or match field is missing.
// With allRepetitions a repeating match field drives one lookup per
// repetition. A failed lookup leaves the target as it was.
[[nodiscard]] int16_t RunLookup(RecordSet* set, FieldRef* target, bool allRepetitions);

// Whether some lookup of the document matches through the field (the field
// is the match field of a relationship a lookup copies through).
bool FieldDrivesLookups(DocRecord* document, const uint8_t* fieldKey);
// Runs every lookup that matches through the field again for the set's
// current record, in an edit of its own: 0 (also when a lookup finds
// nothing or cannot run, which leaves its field as it was), or the code of
// a record that could not be locked or stored, whose edit is then given up.
[[nodiscard]] int16_t RelookupRecord(RecordSet* set, const uint8_t* matchFieldKey);

}  // namespace tabulo::core
