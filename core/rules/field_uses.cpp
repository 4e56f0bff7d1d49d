// Finding the uses of a field, and deleting fields with their uses.
#include "rules/field_uses.h"

#include <cstring>
#include <vector>

#include "cache/block_cache.h"
#include "calc/calc_byte_code.h"
#include "node_cursor.h"
#include "core/xcore.h"
#include "fields/field_options.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "relations/relationships.h"
#include "rules/field_def_changes.h"
#include "rules/field_value_text.h"
#include "rules/lookups.h"
#include "sorting/sort_specs.h"
#include "storage_facade.h"
#include "values/field_ref.h"

namespace tabulo::core {
namespace {

// Finds what still refers to a field and deletes fields once nothing outside the deleted set does.
// FindFieldUses asks FieldUses about each field, which picks a test by the candidate's storage
// kind, and then looks through the relationships. DeleteFields runs in three passes: it checks the
// whole set, asks once for confirmation, and only then removes field after field. Each removal is
// entered in the change journal, and the field's find criteria and sort specifications are deleted
// with it. A refusal in the first two passes therefore leaves all fields in place.
constexpr uint8_t kFieldArea = 3;
constexpr uint8_t kFieldAreas = 5;
constexpr uint8_t kFindRequestsArea = 6;
constexpr uint8_t kSortOrderArea = 10;

// The length byte is part of the text, so a key of 2 bytes gives 3 characters. Entries of a
// FieldKeySet have the same form, which lets them be looked up and cast back to keys.
std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// A large option of the field ([6] formula, [26] validation) as bytes.
std::vector<uint8_t> LargeOption(DocRecord* document, const uint8_t* fieldKey, uint8_t subKey) {
  // A missing or unreadable option gives an empty vector, which CalcUsesField takes as a formula
  // using nothing. The handle is released on each path.
  StoreKey path;
  KeyJoin4(path, KeyOfByte(kFieldArea), KeyOfByte(kFieldAreas), fieldKey, KeyOfByte(subKey));
  XHandle handle = _XNewHandle(0);
  int32_t length = 0;
  std::vector<uint8_t> bytes;
  if (handle && StoreBigGet(document->localSlot, path, &handle, &length) == 0 && length > 0 &&
      _XSetHandleSize(handle, length))
    bytes.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
  XDisposeHandle(handle);
  return bytes;
}

// Whether the compiled formula under the candidate's sub-key reads the
// field of this document in any repetition.
bool CalcUsesField(DocRecord* document, const uint8_t* candidate, uint8_t subKey, const uint8_t* fieldKey) {
  std::vector<uint8_t> code = LargeOption(document, candidate, subKey);
  CalcInstruction instruction;
  // Steps by each instruction's own length and stops at the first position where none can be read.
  for (size_t at = 0; ReadCalcInstruction(code.data(), code.size(), at, &instruction); at += instruction.length) {
    if (instruction.opcode != OpPushField && instruction.opcode != OpPushFieldKey) continue;
    uint8_t valueKey[256], relationship[256], field[256];
    uint16_t repetition = 0;
    CalcInstructionKey(instruction, valueKey);
    // An empty relationship part means a field of this document. A field reached through a
    // relationship is passed over even when its key is the same, since keys are compared without
    // their document.
    if (SplitFieldValueKey(valueKey, relationship, field, &repetition) && relationship[0] == 0 &&
        KeyCompare(field, fieldKey))
      return true;
  }
  return false;
}

// Whether a summary of the operation over the field (as summarised or as
// second field) is out of place with the field's new kind and type.
bool SummaryRefuses(uint8_t operation, bool asSecond, uint8_t kind, uint8_t type) {
  bool noValues = kind == kSummaryField || kind == kGlobalField;
  switch (operation) {
    case 3:
      return noValues;
    // The two roles differ: a date is accepted as the summarised field but refused as the second
    // one, and a global field the other way round.
    case 2:
      return asSecond ? kind == kSummaryField || type == kTextType || type == kDateType || type == kContainerType
                      : type == kTextType || type == kContainerType || noValues;
    case 7:
      return asSecond ? noValues || type == kContainerType : type == kTextType || type == kContainerType || noValues;
    default:
      return type == kTextType || type == kContainerType || noValues;
  }
}

bool SummaryUses(FieldDocument* fields, const uint8_t* candidate, const uint8_t* fieldKey, uint8_t what,
                 uint8_t newKind, uint8_t newType) {
  // Byte 0 is the operation, and length-prefixed field keys start at bytes 2 and 18. A length of 0
  // there means no field is named.
  uint8_t options[kSummaryOptionsBytes];
  if (!GetFieldSummaryOptions(fields, candidate, false, options)) return false;
  bool summarised = options[2] > 0 && KeyCompare(options + 2, fieldKey);
  bool second = options[18] > 0 && KeyCompare(options + 18, fieldKey);
  if (!summarised && !second) return false;
  // Here any mention counts and the new kind and type are not looked at. Without this bit, a
  // summary counts only when the new kind or type does not suit its operation.
  if (what & kUsesByCalculations) return true;
  return (summarised && SummaryRefuses(options[0], false, newKind, newType)) ||
         (second && SummaryRefuses(options[0], true, newKind, newType));
}

// A lookup of the candidate copying the field through a relationship of the
// document to itself.
bool LookupUses(DocRecord* document, const uint8_t* candidate, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t record[kLookupRecordBytes] = {};
  GetFieldLookupOptions(&fields, candidate, record);
  LookupSettings settings;
  LookupSettingsFromRecord(record, &settings);
  DocRecord* related = nullptr;
  // The relationship is resolved last, after the comparisons that need no other document. It must
  // lead back to this document, because an equal key elsewhere names a different field.
  return KeyCompare(settings.sourceField, fieldKey) && settings.relationKey[0] > 0 &&
         ResolveRelation(document, settings.relationKey, false, &related) && related == document;
}

bool FieldUses(DocRecord* document, const uint8_t* candidate, const uint8_t* fieldKey, uint8_t what, uint8_t newKind,
               uint8_t newType) {
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, candidate, &definition);
  // A field's own lookup and validation formula do not count as uses of it.
  bool self = KeyCompare(candidate, fieldKey);
  switch (definition.storageKind) {
    case kStoredCalculation:
    case kUnstoredCalculation:
      return (what & kUsesByCalculations) && CalcUsesField(document, candidate, kFormulaCodeOption, fieldKey);
    case kSummaryField:
      return SummaryUses(&fields, candidate, fieldKey, what, newKind, newType);
    default:
      // Summaries are the only candidates that can answer a question asked without
      // kUsesByCalculations.
      if (!(what & kUsesByCalculations)) return false;
      return ((definition.optionFlags & kLookupOption) && !self && LookupUses(document, candidate, fieldKey)) ||
             ((definition.optionFlags & kAutoEnterFormulaOption) &&
              CalcUsesField(document, candidate, kFormulaCodeOption, fieldKey)) ||
             ((definition.validationFlags & 0x0001) && !self &&
              CalcUsesField(document, candidate, kValidationFormulaCode, fieldKey));
  }
}

// Deletes the children of a node whose own children hold the field.
[[nodiscard]] int16_t DeleteFindCriteria(int16_t slot, const uint8_t* fieldKey) {
  StoreKey requestsKey;
  KeyJoin2(requestsKey, KeyOfByte(kFindRequestsArea), KeyOfByte(5));
  NodeCursor requests(slot, requestsKey);
  if (!requests.open()) return kEngineNoErr;
  // The ids are gathered first so that nothing is deleted while the cursor is still walking the
  // node.
  std::vector<std::string> ids;
  StoreKey id;
  if (requests.First(id)) do
      ids.push_back(KeyText(id));
    while (requests.Next(id));
  for (const std::string& each : ids) {
    StoreKey criterion;
    // Only the field's entry inside a request is deleted; the request itself stays. The key is the
    // request's id followed by the field key, within the cursor's slot.
    KeyJoin2(criterion, reinterpret_cast<const uint8_t*>(each.data()), fieldKey);
    // Most requests need not mention the field, so a missing entry is no error.
    if (int16_t error = IgnoreMissing(StoreDelete(requests.slot(), criterion))) return error;
  }
  return kEngineNoErr;
}

// The sort specifications naming the field (without relationship) leave
// the sort order; the others keep their order.
[[nodiscard]] int16_t DeleteSortSpecs(int16_t slot, const uint8_t* listKey, const uint8_t* fieldKey) {
  XHandle specs = nullptr;
  if (!ReadSortSpecs(slot, listKey, false, &specs)) {
    // Released here too, as the read may have left a handle behind when it answers false.
    XDisposeHandle(specs);
    return kEngineNoErr;
  }
  size_t count = size_t(XGetHandleSize(specs)) / sizeof(SortSpec);
  std::vector<SortSpec> kept;
  bool removed = false;
  for (size_t i = 0; i < count; ++i) {
    SortSpec spec;
    std::memcpy(&spec, reinterpret_cast<uint8_t*>(*specs) + i * sizeof spec, sizeof spec);
    // A specification that goes through a relationship is kept even when its field key matches.
    if (spec.relationshipKey[0] == 0 && KeyCompare(spec.fieldKey, fieldKey)) removed = true;
    else kept.push_back(spec);
  }
  if (removed) {
    // Cut to the kept specifications before writing: with one of three removed, the handle holds
    // two. A list that does not name the field is not written at all.
    _XSetHandleSize(specs, XSize(kept.size() * sizeof(SortSpec)));
    if (!kept.empty()) std::memcpy(*specs, kept.data(), kept.size() * sizeof(SortSpec));
    // The old order is deleted before the shorter one is written in its place, and a failed
    // deletion prevents the writing.
    int16_t error = IgnoreMissing(StoreDelete(slot, listKey));
    // An order left with no specification has nothing to write.
    if (error == kEngineNoErr && !kept.empty() && !WriteSortSpecs(specs, slot, listKey, nullptr))
      error = tabulo::engine::BlockFailureOr(kErrWriteFailed);
    XDisposeHandle(specs);
    return error;
  }
  XDisposeHandle(specs);
  return kEngineNoErr;
}

}  // namespace

// Stops at the first use and puts its key in user, which is empty when there is none. A use by a
// field is reported before one by a relationship. Fields in skip do not count as users, so fields
// that refer to each other can be deleted together.
int16_t FindFieldUses(DocRecord* document, const uint8_t* fieldKey, uint8_t newKind, uint8_t newType, uint8_t what,
                      uint8_t* user, const FieldKeySet& skip) {
  user[0] = 0;
  int16_t found = kNoUse;
  if (what & (kUsesBySummaries | kUsesByCalculations)) {
    ForEachFieldInOrder(document, [&](const uint8_t* candidate) {
      if (skip.count(KeyText(candidate)) || !FieldUses(document, candidate, fieldKey, what, newKind, newType))
        return true;
      // Returning false ends the walk over the fields; true moves on to the next.
      KeyCopy(user, candidate);
      found = kUsedByField;
      return false;
    });
    if (found) return found;
  }
  if (what & kUsesByRelationships) {
    int index = -1;
    DocRecord* related = nullptr;
    StoreKey key;
    RelationRecord record;
    while (NextRelation(document, &index, &related, key, &record))
      if (KeyCompare(record.matchHere, fieldKey)) {
        KeyCopy(user, key);
        return kUsedByRelationship;
      }
  }
  return kNoUse;
}

int16_t RemoveFieldFromDependents(DocRecord* document, const uint8_t* fieldKey, bool change) {
  (void)change;  // the import and export orders it switches off are not kept yet
  // Stops at the first error, so the sort orders are untouched when the find criteria could not be
  // deleted.
  if (int16_t error = DeleteFindCriteria(document->localSlot, fieldKey)) return error;
  if (int16_t error = DeleteSortSpecs(document->localSlot, KeyOfByte(kSortOrderArea), fieldKey)) return error;
  // A second sort order lies under [2][25][10] of the main slot and is treated the same way.
  StoreKey shared;
  KeyJoin3(shared, KeyOfByte(2), KeyOfByte(25), KeyOfByte(kSortOrderArea));
  return DeleteSortSpecs(document->mainSlot, shared, fieldKey);
}

int16_t DeleteFields(DocRecord* document, const FieldKeySet& fieldsToDelete, FieldAlertCallback alert) {
  FieldDocument fields = FieldDocumentOf(document);
  for (const std::string& each : fieldsToDelete) {
    const uint8_t* fieldKey = reinterpret_cast<const uint8_t*>(each.data());
    StoreKey user;
    // Kind and type can be 0 because kUsesByCalculations makes any mention in a summary a use,
    // before either is looked at.
    int16_t use = FindFieldUses(document, fieldKey, 0, 0, kUsesBySummaries | kUsesByCalculations | kUsesByScripts |
                                                           kUsesByRelationships, user, fieldsToDelete);
    int16_t code = use == kUsedByField          ? kAlertFieldUsedByField
                   : use == kUsedByScript       ? kAlertFieldUsedByScript
                   : use == kUsedByRelationship ? kAlertFieldUsedByRelationship
                                                : 0;
    // The alert gets the address of the code, and the code is tested only afterwards: whatever
    // nonzero value it then holds ends the deletion.
    if (code) RaiseFieldAlert(&fields, fieldKey, &code, user, alert);
    if (code) return code;
  }
  // Asked once for the whole set. Deletion goes on only if the alert has turned this code into 0.
  int16_t confirm = kAlertConfirmDelete;
  RaiseFieldAlert(&fields, nullptr, &confirm, nullptr, alert);
  if (confirm) return confirm;
  for (const std::string& each : fieldsToDelete) {
    const uint8_t* fieldKey = reinterpret_cast<const uint8_t*>(each.data());
    TFieldDefinition old{};
    // Definition and change record must be read before the field leaves its area, since a new
    // record takes its old kind and type from here.
    GetFieldDef(&fields, fieldKey, &old);
    uint8_t record[kFieldChangeRecordBytes];
    GetFieldChangeRecord(document, fieldKey, old, record);
    int16_t error = RemoveFieldFromArea(&fields, fieldKey);
    // Flushed before the error is looked at, so cached definitions do not outlive a removal that
    // failed.
    FlushFieldDefs(document, fieldKey);
    if (error) return error;
    record[kChangeDeleted] = 1;
    // Summaries and unstored calculations have no values in the records to remove. A deleted
    // standard, global or stored calculation field gets the flag.
    if (old.storageKind != kSummaryField && old.storageKind != kUnstoredCalculation) record[kChangeRemoveValues] = 1;
    // From here an error leaves this field removed, along with those before it in the set.
    if (int16_t error = PutFieldChangeRecord(document, fieldKey, record)) return error;
    if (int16_t error = MarkFieldStatusChanged(document)) return error;
    if (int16_t error = RemoveFieldFromDependents(document, fieldKey, false)) return error;
  }
  return 0;
}

}  // namespace tabulo::core
