// Field uses and deleting fields. Before a field is deleted, or its kind or
// type changed, the core finds what depends on it: a calculation,
// auto-entered or validation calculation that names it, a summary that
// summarises it, a lookup that copies from it, or a relationship that
// matches on it. Deleting fields removes them from the field structure and
// from the stored lists that name fields (find requests, sort orders).
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "fields/field_area.h"
#include "records/record_set.h"

namespace tabulo::core {

// What FindFieldUses searches.
enum : uint8_t {
  kUsesBySummaries = 0x1,  // alone: summaries the new kind or type does not allow
  kUsesByCalculations = 0x2,  // calculations, lookups, auto-entered and validation calculations
  kUsesByScripts = 0x4,
  kUsesByRelationships = 0x8,
};
// Its results.
enum : int16_t {
  kNoUse = 0,
  kUsedByField = 1,
  kUsedByScript = 2,
  kUsedByRelationship = 3,
};
// Alerts of deleting fields.
enum : int16_t {
  kAlertFieldUsedByField = 3050,
  kAlertFieldUsedByScript = 3051,
  kAlertFieldUsedByRelationship = 3052,
  kAlertConfirmDelete = 3200,
};

// Field keys, length byte first.
using FieldKeySet = std::set<std::string>;

// The first use of the field: 0, or 1 to 3 with the using field's,
// script's or relationship's key in `user`. Fields of `skip` are not asked.
[[nodiscard]] int16_t FindFieldUses(DocRecord* document, const uint8_t* fieldKey, uint8_t newKind, uint8_t newType,
                                    uint8_t what, uint8_t* user, const FieldKeySet& skip);

// Deletes the fields after the callback has let every use alert (3050-3052,
// with the user's key as text) and the confirmation (3200) go: 0 when they
// were deleted, else the code the callback left (nothing deleted). Each
// deleted field's change record asks the next application of the journal
// to remove its values.
[[nodiscard]] int16_t DeleteFields(DocRecord* document, const FieldKeySet& fields, FieldAlertCallback alert);

// Takes the field out of the stored find requests and sort orders; the
// engine's error of the first removal that failed.
[[nodiscard]] int16_t RemoveFieldFromDependents(DocRecord* document, const uint8_t* fieldKey, bool change);

}  // namespace tabulo::core
