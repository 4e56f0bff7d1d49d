// Field references: one field as seen from a record set, with its
// repetition, its definition as read and the access this reference has.
//
// A reference names the document it was made for (the base document), an
// optional relationship key, the field key and a 1-based repetition. Resolving
// it reads the field's definition (repetition count 1 for a field that does
// not repeat); the definition's access byte then holds this reference's access
// level (0 none, 1 full, 2 read only).
#pragma once
#include <cstdint>

#include "fields/field_area.h"
#include "fields/field_definitions.h"

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

constexpr int kFieldKeyBytes = 6;  // length byte + up to 5 bytes
enum FieldAccess : uint8_t { kNoAccess = 0, kFullAccess = 1, kReadOnlyAccess = 2 };

struct FieldRef {
  DocRecord* document;       // the document that holds the field; null when unresolved
  DocRecord* baseDocument;   // the document the reference was made for
  uint8_t relationKey[kFieldKeyBytes];
  uint8_t fieldKey[kFieldKeyBytes];
  int16_t repetition;
  TFieldDefinition definition;  // access byte: this reference's access level
  const void* objectRef;        // the layout object the reference was made from, or null
};

// The field structure of a document as the field functions take it.
FieldDocument FieldDocumentOf(const DocRecord* document);

// Split a qualified value key (relationship, field, repetition) and resolve.
bool FieldRefFromKey(DocRecord* document, const uint8_t* valueKey, FieldRef* reference);
// The field key may carry a repetition suffix inside its segment.
bool FieldRefMake(DocRecord* document, const uint8_t* relationKey, const uint8_t* fieldKey, FieldRef* reference);
// False (unchanged) when n is below 1 or exceeds the field's repetitions.
bool FieldRefSetRepetition(FieldRef* reference, int16_t repetition);
// Lowers the access level by the document's and the field's rules (an entry
// option makes a standard field read only unless `entry` is given).
void FieldRefCheckAccess(const RecordSet* set, FieldRef* reference, bool entry);
bool FieldRefIsValid(const FieldRef* reference);

// The key of the reference's value inside record data: the field key with
// the repetition suffix above 1; inside unstored records a field reached
// through another relationship than the set's uses the qualified key.
bool GetValueKey(const RecordSet* set, const FieldRef* reference, uint8_t* valueKey);

}  // namespace tabulo::core
