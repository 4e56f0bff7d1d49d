// The evaluator's field source over record sets, and its installation as
// the evaluation of unstored calculations.
#include "calc_record_source.h"

#include <cstring>

#include "catalog/catalog.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"
#include "storage_facade.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"

namespace tabulo::core {
namespace {

// The formats used when neither the document nor the application has any.
const TFileFormatRec& FallbackFormats() {
  // Built once on the first call, so the returned reference stays valid for every later caller.
  static const TFileFormatRec formats = PlainFileFormat();
  return formats;
}

// Reading and storing byte code both build their key here, so the two cannot drift apart.
void FormulaCodePath(const uint8_t* fieldKey, uint8_t* path) {
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(kFormulaCodeOption));
}

// Reads the field at a repetition into the handle; the read's code.
int16_t ReadField(RecordSet* set, FieldRef reference, uint16_t repetition, XHandle text, DocRecord** document) {
  // The reference is a by-value copy, so choosing a repetition here leaves the caller's reference
  // alone.
  reference.repetition = static_cast<int16_t>(repetition);
  FieldValue value;
  FieldValueInit(&value, nullptr, text, 0);
  int16_t code = GetFieldValue(set, &reference, &value, false);
  FieldValueDispose(&value);
  if (document != nullptr) *document = value.document;
  // Trims the handle to the value's length, or empties it when the read failed. HasLaterRepetition
  // relies on this: it judges a repetition by the handle's size.
  _XSetHandleSize(text, code == 0 ? value.length : 0);
  return code;
}

}  // namespace

const TFileFormatRec* CalcDocumentFormats(const DocRecord* document) {
  if (document != nullptr && document->formats != nullptr) return document->formats;
  return AppFormatRec() != nullptr ? AppFormatRec() : &FallbackFormats();
}

const TFileFormatRec* RecordSetFieldSource::DocumentFormats(const DocRecord* document) {
  return CalcDocumentFormats(document);
}

// Resolves the key against the set's document and spreads the definition into the evaluator's own
// reference. The members are copied even when the key does not resolve, so valid has to be tested
// before the others are relied on.
void RecordSetFieldSource::FieldRefFromKey(const uint8_t* key, CalcFieldRef* ref) {
  *ref = CalcFieldRef();
  // The core:: qualifier is needed: an unqualified name would find this method instead of the free
  // function.
  ref->valid = core::FieldRefFromKey(set_->document, key, &ref->reference);
  const FieldRef& reference = ref->reference;
  const TFieldDefinition& definition = reference.definition;
  ref->document = reference.document;
  std::memcpy(ref->relationKey, reference.relationKey, sizeof ref->relationKey);
  std::memcpy(ref->fieldKey, reference.fieldKey, sizeof ref->fieldKey);
  ref->repetition = static_cast<uint16_t>(reference.repetition);
  ref->repetitionCount = definition.repetitions;
  ref->storageKind = definition.storageKind;
  ref->dataType = definition.dataType;
  ref->codeSet = definition.codeSet;
  ref->accessLevel = definition.access;
  ref->repeats = (definition.optionFlags & kRepeatingOption) != 0;
}

// The mark is the mere presence of a key in the field's document; its content is not read. A
// reference without a document counts as dependent on the repetition.
bool RecordSetFieldSource::IsRepetitionIndependent(const CalcFieldRef& ref) {
  if (ref.document == nullptr) return false;
  StoreKey key;
  KeyJoin3(key, KeyOfByte(14), KeyOfByte(254), ref.fieldKey);
  return StoreKeyExists(ref.document->localSlot, key);
}

// Falls back to the formula's own set when the requested set is not there. In that case the
// relation key is kept, so the read still goes through the relationship.
RecordSet* RecordSetFieldSource::TargetSet(CalcReadTarget target, FieldRef* reference) {
  RecordSet* set = nullptr;
  if (target == CalcReadTarget::RelatedSet) set = relatedSet_;
  if (target == CalcReadTarget::RelatedWalk) set = walk_;
  if (set == nullptr) return set_;
  // The set is the related record itself: the reference reads it directly.
  reference->relationKey[0] = 0;
  return set;
}

int16_t RecordSetFieldSource::GetFieldValue(CalcFieldRef& ref, CalcReadTarget target, XHandle text,
                                            DocRecord** valueDocument) {
  // Works on a copy because TargetSet may clear the relation key, which ref must keep for later
  // reads.
  FieldRef reference = ref.reference;
  // The access level held in ref takes precedence over the one in the field definition.
  reference.definition.access = ref.accessLevel;
  RecordSet* set = TargetSet(target, &reference);
  return ReadField(set, reference, ref.repetition, text, valueDocument);
}

// Tries the repetitions after the current one and stops at the first that reads without error and
// is not empty. At repetition 2 of 5 with only 4 filled, it reads 3 and 4 and gives 4. When none
// is found, *repetition is left unchanged.
bool RecordSetFieldSource::HasLaterRepetition(CalcFieldRef& ref, CalcReadTarget target, uint16_t* repetition) {
  FieldRef reference = ref.reference;
  RecordSet* set = TargetSet(target, &reference);
  // One scratch handle serves all the reads, since ReadField resizes it each time.
  XHandle text = _XNewHandle(0);
  if (text == nullptr) return false;
  bool found = false;
  for (uint16_t later = static_cast<uint16_t>(ref.repetition + 1); later <= ref.repetitionCount && !found; ++later) {
    if (ReadField(set, reference, later, text, nullptr) == 0 && XGetHandleSize(text) > 0) {
      *repetition = later;
      found = true;
    }
  }
  XDisposeHandle(text);
  return found;
}

// Opens the related set at its first record and keeps it in walk_ for reads with the RelatedWalk
// target. Only one walk exists at a time, so an earlier one is closed first. Returns 0 when the
// walk is open, kCalcNoRelatedWalk when the field is not read record by record, and otherwise a
// read code.
int16_t RecordSetFieldSource::BeginRelatedWalk(const CalcFieldRef& ref) {
  EndRelatedWalk();
  const FieldRef& reference = ref.reference;
  // A global has one value whatever the record; a set of unstored records
  // (a find request) reads its own values, and has no related records.
  if (reference.relationKey[0] <= 1 || reference.definition.storageKind == kGlobalField ||
      (set_->flags & kSetUnstored)) {
    return kCalcNoRelatedWalk;
  }
  RecordSet* related = nullptr;
  const int16_t code = OpenRelatedRecordSet(set_, reference.relationKey, kFirstRelated, &related);
  // A denied sort still leaves a set that can be walked, so it counts as success. From here walk_
  // owns the set, and EndRelatedWalk closes it.
  if (code == kRecordOk || code == kRecordSortAccessDenied) {
    walk_ = related;
    return 0;
  }
  // A failed open may still have handed back a set; it is not kept in walk_, so it must be closed
  // here.
  if (related != nullptr) CloseRecordSet(&related);
  return code == kRecordNoCurrent ? kCalcReadNoRecord : code;
}

// Also false when no walk is open.
bool RecordSetFieldSource::NextRelatedRecord() { return walk_ != nullptr && RecordSetMoveBy(walk_, 1); }

// Does nothing without an open walk, so the destructor and BeginRelatedWalk can call it
// unconditionally.
void RecordSetFieldSource::EndRelatedWalk() {
  if (walk_ != nullptr) CloseRecordSet(&walk_);
  walk_ = nullptr;
}

int RecordSetFieldSource::CompareContainers(DocRecord* firstDocument, const uint8_t* firstId,
                                            DocRecord* secondDocument, const uint8_t* secondId) {
  // The catalog comparison of the two objects' items; an object that cannot
  // be read is unequal to everything.
  int order = CatalogCompareObjects(firstDocument, secondDocument, kCatalogContainerData, firstId, secondId);
  // Every result other than 0 (equal) and 1 (greater) becomes -1, which the comparison operators
  // take as neither equal nor greater.
  return order == 0 || order == 1 ? order : -1;
}

void EvaluateFormula(RecordSet* set, RecordSet* relatedSet, const FieldRef* resultField, FieldValue* value,
                     CalcByteCode code, uint8_t* laterRepetition, bool alwaysEvaluate, bool ownDocumentFullAccess,
                     bool repeatingOnly, CalcEnvironment* environment) {
  // Emptied before anything can fail, so the early return below and an empty result both leave an
  // empty value.
  value->length = 0;
  if (value->data != nullptr) value->data[0] = 0;
  // Lives for this one evaluation; its destructor closes a related walk the formula left open.
  RecordSetFieldSource source(set, relatedSet);
  CalcFieldRef result;
  result.reference = *resultField;
  result.document = resultField->document;
  result.dataType = resultField->definition.dataType;
  result.codeSet = resultField->definition.codeSet;
  result.repetition = static_cast<uint16_t>(resultField->repetition);
  result.repetitionCount = resultField->definition.repetitions;
  result.valid = true;
  CalcRequest request;
  request.source = &source;
  request.document = set->document;
  request.relatedRelationKey = relatedSet != nullptr ? relatedSet->relationKey : nullptr;
  request.resultField = &result;
  request.alwaysEvaluate = alwaysEvaluate;
  request.ownDocumentFullAccess = ownDocumentFullAccess;
  request.repeatingOnly = repeatingOnly;
  request.environment = environment;
  CalcResult output;
  output.text = _XNewHandle(0);
  if (output.text == nullptr) return;
  EvaluateFormula(request, code, laterRepetition, &output);
  if (output.length > 0) {
    int32_t length = output.length;
    // A value without handle keeps what its buffer holds.
    if (value->handle == nullptr && value->data != nullptr && length > kShortValueBytes - 1) {
      length = kShortValueBytes - 1;
    }
    // The document is taken over only together with the bytes, so the value never names a document
    // for bytes it did not receive.
    if (FieldValueSetBytes(value, reinterpret_cast<const uint8_t*>(*output.text), length)) {
      value->document = output.document;
    }
  }
  XDisposeHandle(output.text);
}

// The caller owns the returned handle and must dispose of it, as EvaluateUnstoredField does. A
// stored length of 0 counts as no formula.
CalcByteCode GetFieldFormulaCode(DocRecord* document, const uint8_t* fieldKey) {
  StoreKey path;
  FormulaCodePath(fieldKey, path);
  XHandle code = _XNewHandle(0);
  int32_t length = 0;
  if (code == nullptr) return nullptr;
  if (StoreBigGet(document->localSlot, path, &code, &length) != 0 || length <= 0 || !_XSetHandleSize(code, length)) {
    XDisposeHandle(code);
    return nullptr;
  }
  return code;
}

// The handle is only a temporary copy for the store call and is disposed of whether or not the
// store succeeded.
int16_t PutFieldFormulaCode(DocRecord* document, const uint8_t* fieldKey, const std::vector<uint8_t>& code) {
  StoreKey path;
  FormulaCodePath(fieldKey, path);
  CalcByteCode handle = NewCalcByteCode(code);
  if (handle == nullptr) return kErrMemFull;
  int16_t error = StoreBigPut(document->localSlot, path, handle, static_cast<int32_t>(code.size()));
  XDisposeHandle(handle);
  return error;
}

int16_t EvaluateUnstoredField(RecordSet* set, const FieldRef* reference, FieldValue* value, bool evaluationOption) {
  // Checked before anything is allocated, because an unstored calculation that reads another comes
  // back here through ReadField and GetFieldValue, one level deeper each time.
  if (CalcStackSpaceLeft() < kCalcStackReserve) return kErrLowOnStack;
  CalcByteCode code = GetFieldFormulaCode(reference->document, reference->fieldKey);
  if (code == nullptr) return kErrNoFormula;
  uint8_t laterRepetition = 0;
  // No related set is passed, so related fields are reached through their relationships from the
  // set's current record.
  EvaluateFormula(set, nullptr, reference, value, code, &laterRepetition, evaluationOption, true, false);
  XDisposeHandle(code);
  return 0;
}

void InstallCalcEvaluator() { SetUnstoredCalculation(EvaluateUnstoredField); }

}  // namespace tabulo::core
