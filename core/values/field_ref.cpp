// Making, resolving and checking field references.
//
// Relationships are resolved only for the empty relationship key (the base
// document); a reference through a relationship stays invalid until the
// relationship code resolves it.
#include "values/field_ref.h"

#include "records/related_record_set.h"

#include <cstring>

#include "records/record_set.h"
#include "records/related_record_set.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

// Bit 0x01 of the stored definition's byte 7: the low byte of the option flags.
constexpr uint16_t kEntryReadOnlyBit = 0x0001;

// A null key or one whose length byte is kFieldKeyBytes or more becomes the empty key rather than
// a cut one, so at most kFieldKeyBytes bytes are written, the length byte included.
void CopyShortKey(uint8_t* dst, const uint8_t* src) {
  if (!src || src[0] >= kFieldKeyBytes) {
    dst[0] = 0;
    return;
  }
  std::memcpy(dst, src, size_t(src[0]) + 1);
}

// Clears the document and the storage kind, the two things FieldRefIsValid tests, but leaves the
// base document, both keys and the repetition, so the same reference can be resolved again.
void MarkInvalid(FieldRef* reference) {
  reference->document = nullptr;
  reference->definition.access = kNoAccess;
  reference->definition.storageKind = 0;
  reference->definition.dataType = 0;
  reference->definition.optionFlags = 0;
  reference->definition.validationFlags = 0;
  reference->definition.codeSet = 0;
}

// Works from the base document, keys and repetition already in the reference and reads the
// definition afresh, which also drops any access narrowed by FieldRefCheckAccess. A relationship
// key of length 0 or 1 counts as none.
bool FieldRefResolve(FieldRef* reference) {
  reference->objectRef = nullptr;
  // A related field lives in the document its relationship leads to.
  reference->document = reference->baseDocument && reference->relationKey[0] > 1
                            ? RelatedDocumentOf(reference->baseDocument, reference->relationKey)
                            : reference->baseDocument;
  if (reference->fieldKey[0] < 2 || !reference->document) {
    MarkInvalid(reference);
    return false;
  }
  FieldDocument fields = FieldDocumentOf(reference->document);
  GetFieldDef(&fields, reference->fieldKey, &reference->definition);
  TFieldDefinition& definition = reference->definition;
  // A field without the repeating option has exactly one repetition whatever count its definition
  // stores, so the range check below refuses repetition 2 of it.
  if (!(definition.optionFlags & kRepeatingOption)) definition.repetitions = 1;
  if (definition.storageKind == 0 || reference->repetition < 1 || reference->repetition > definition.repetitions) {
    MarkInvalid(reference);
    return false;
  }
  return true;
}

// Splits a field key segment into the serial and a repetition suffix.
bool SplitRepetition(const uint8_t* fieldKey, uint8_t* serial, int16_t* repetition) {
  // The key must be a single segment: its total length is the segment's length byte plus the
  // segment.
  if (!fieldKey || fieldKey[0] < 2 || fieldKey[1] + 1 != fieldKey[0]) return false;
  int segment = fieldKey[1];
  int serialLength = SerialLengthFor(fieldKey[2]);
  // Keeps the rebuilt key shorter than kFieldKeyBytes; CopyShortKey would otherwise turn it into
  // the empty key.
  if (serialLength > segment || serialLength + 1 >= kFieldKeyBytes) return false;
  serial[0] = uint8_t(serialLength + 1);
  serial[1] = uint8_t(serialLength);
  std::memcpy(serial + 2, fieldKey + 2, size_t(serialLength));
  const uint8_t* suffix = fieldKey + 2 + serialLength;
  int rest = segment - serialLength;
  // No suffix means repetition 1. One byte below 0x80 is the number itself, and two bytes count on
  // from 128: 0x80 0x00 gives 128, and 0x81 0x02 gives 128 + 256 + 2 = 386. A single 0 passes here
  // and is refused by the range check in FieldRefResolve.
  if (rest == 0) *repetition = 1;
  else if (rest == 1 && suffix[0] < 0x80) *repetition = suffix[0];
  else if (rest == 2 && suffix[0] >= 0x80) *repetition = int16_t(128 + ((suffix[0] - 0x80) << 8) + suffix[1]);
  else return false;
  return true;
}

}  // namespace

FieldDocument FieldDocumentOf(const DocRecord* document) {
  FieldDocument fields{document->localSlot, document->mainSlot, document->language, document->codeSet,
                       false, false};
  fields.readOnly = document->readOnly;
  return fields;
}

// When the field key cannot be split, the reference keeps an empty field key, which
// FieldRefFromKey relies on to tell this failure from one in resolving.
bool FieldRefMake(DocRecord* document, const uint8_t* relationKey, const uint8_t* fieldKey, FieldRef* reference) {
  std::memset(reference, 0, sizeof *reference);
  reference->baseDocument = document;
  CopyShortKey(reference->relationKey, relationKey);
  uint8_t serial[kStoreKeyBytes];
  int16_t repetition = 1;
  if (!SplitRepetition(fieldKey, serial, &repetition)) {
    MarkInvalid(reference);
    return false;
  }
  CopyShortKey(reference->fieldKey, serial);
  reference->repetition = repetition;
  return FieldRefResolve(reference);
}

bool FieldRefFromKey(DocRecord* document, const uint8_t* valueKey, FieldRef* reference) {
  StoreKey relation, field;
  uint16_t repetition = 1;
  if (!SplitFieldValueKey(valueKey, relation, field, &repetition)) {
    std::memset(reference, 0, sizeof *reference);
    reference->baseDocument = document;
    return false;
  }
  // A failure that still left a field key is not final, since the repetition from the value key
  // has yet to replace the one FieldRefMake used.
  if (!FieldRefMake(document, relation, field, reference) && reference->fieldKey[0] == 0) return false;
  reference->repetition = int16_t(repetition);
  // Resolved a second time so that the new repetition is checked against the field's count.
  return FieldRefResolve(reference);
}

// Checks against the definition already read, without resolving again; a refused number leaves the
// reference unchanged.
bool FieldRefSetRepetition(FieldRef* reference, int16_t repetition) {
  if (repetition < 1 || repetition > reference->definition.repetitions) return false;
  reference->repetition = repetition;
  return true;
}

bool FieldRefIsValid(const FieldRef* reference) {
  return reference->document != nullptr && reference->definition.storageKind != 0;
}

// Only ever narrows the access, and does so in the reference's own copy of the definition: after a
// call with entry false has made a field read-only, a call with entry true does not restore it
// until FieldRefResolve rereads the definition.
void FieldRefCheckAccess(const RecordSet* set, FieldRef* reference, bool entry) {
  TFieldDefinition& definition = reference->definition;
  if (definition.access == kNoAccess) return;
  const DocRecord* document = reference->document ? reference->document : set->document;
  bool container = definition.dataType == kContainerType;
  switch (definition.storageKind) {
    case kGlobalField:
      // Globals are settled here, before the set's flags are looked at: in a read-only document
      // only a container global is narrowed.
      if (document->readOnly && container) definition.access = kReadOnlyAccess;
      return;
    default:
      break;
  }
  // Tested before the document's read-only state, so in an unstored set standard fields and
  // non-container calculations keep their access even when the document is read-only.
  if (set->flags & kSetUnstored) {
    bool full = definition.storageKind == kStandardField ||
                ((definition.storageKind == kStoredCalculation || definition.storageKind == kUnstoredCalculation) &&
                 !container);
    if (!full) definition.access = kReadOnlyAccess;
    return;
  }
  if (document->readOnly || definition.storageKind != kStandardField) {
    definition.access = kReadOnlyAccess;
    return;
  }
  if ((definition.optionFlags & kEntryReadOnlyBit) && !entry) definition.access = kReadOnlyAccess;
}

// Builds the key from the reference's keys and repetition alone, without its definition. Outside
// an unstored set the relationship key is left out, even for a reference that has one.
bool GetValueKey(const RecordSet* set, const FieldRef* reference, uint8_t* valueKey) {
  bool qualified = (set->flags & kSetUnstored) && reference->relationKey[0] > 1 &&
                   !KeyCompare(reference->relationKey, set->relationKey);
  return MakeFieldValueKey(qualified ? reference->relationKey : nullptr, reference->fieldKey,
                           uint16_t(reference->repetition), valueKey);
}

}  // namespace tabulo::core
