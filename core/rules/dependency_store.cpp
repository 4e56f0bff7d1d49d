// Building the dependency lists from the field area and keeping them in
// the local slot.
#include "rules/dependency_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "calc/calc_dependency_lists.h"
#include "calc/calc_record_source.h"
#include "node_cursor.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "records/record_core.h"
#include "relations/related_lists.h"
#include "relations/relationships.h"
#include "rules/field_def_changes.h"
#include "rules/field_value_text.h"
#include "values/field_ref.h"

namespace tabulo::core {
namespace {

// Turns the document's field and relationship definitions into stored lists of what follows what,
// and answers later questions from those lists. DescribeDependencies gathers the definitions,
// CalcDependencyLists works out the lists in memory, and RebuildDependencyLists replaces
// everything under [14] in the local slot with them. The checks of a planned change run the same
// build on an altered description and write nothing. BuildRecalcList reads the stored lists, so it
// needs a rebuild before it, and its own list lies in the same area until ClearRecalcList or the
// next rebuild removes it.
constexpr uint8_t kDependencyArea = 14;
// A rebuild writes one list for each of these codes beside the fields' own lists. The date stamp
// code looks for [14][253], and BuildRecalcList takes its candidates from [14][255].
constexpr uint8_t kSpecialLists[] = {kCreationTrigger, kModificationTrigger, 253, 255};

// The length byte stays in the string, so data() can be handed back wherever a key is expected:
// the key {1, 5} becomes a string of two bytes.
std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

CalcDependencyField DescribeField(DocRecord* document, FieldDocument* fields, const uint8_t* fieldKey) {
  TFieldDefinition definition{};
  GetFieldDef(fields, fieldKey, &definition);
  CalcDependencyField field;
  field.key = KeyText(fieldKey);
  field.storageKind = definition.storageKind;
  field.repeats = definition.repetitions > 1;
  field.optionFlags = definition.optionFlags;
  field.evaluateWhenEmpty = (definition.optionFlags & kEvaluationOption) != 0;
  FieldEntryOptions entry{};
  GetFieldEntryOptions(fields, fieldKey, &entry);
  field.autoEnterValueKind = entry.stampKind;
  bool calculation = definition.storageKind == kStoredCalculation || definition.storageKind == kUnstoredCalculation;
  // The formula is read for auto-entered calculations too, since they follow the fields they read
  // just as calculation fields do. The handle is released once its bytes are copied.
  if (calculation || (definition.optionFlags & kAutoEnterFormulaOption)) {
    if (CalcByteCode code = GetFieldFormulaCode(document, fieldKey)) {
      field.code = CalcByteCodeBytes(code);
      XDisposeHandle(code);
    }
  }
  if (definition.optionFlags & kLookupOption) {
    uint8_t record[kLookupRecordBytes] = {};
    GetFieldLookupOptions(fields, fieldKey, record);
    const uint8_t* relation = record + 8;
    // The relationship's key starts at byte 8 of the lookup record. The record is zeroed
    // beforehand, and a length outside 1 to 5 leaves the field described without a lookup
    // relationship.
    if (relation[0] > 0 && relation[0] < 6) field.lookupRelationship = KeyText(relation);
  }
  return field;
}

// The stored key of a list: a field key, or the one-byte key of a special list.
void TriggerPath(const std::string& listKey, uint8_t* path) {
  // Field serials of one byte are below 0x80, so they never read as one of
  // the special codes.
  const uint8_t* key = reinterpret_cast<const uint8_t*>(listKey.data());
  bool special = false;
  for (uint8_t code : kSpecialLists)
    if (listKey == CalcDependencyLists::SpecialKey(code)) special = true;
  // Byte 0 of a special key is its length and byte 1 its code, so the list for code 253 is stored
  // at [14][253], while a field's list goes under the field's whole key.
  KeyJoin2(path, KeyOfByte(kDependencyArea), special ? KeyOfByte(uint8_t(listKey[1])) : key);
}

[[nodiscard]] int16_t WriteEntries(int16_t slot, const uint8_t* path,
                                   const std::vector<CalcDependencyLists::Entry>& entries) {
  // An empty list is not created at all; the readers take a missing list as one without
  // dependents.
  if (entries.empty()) return kEngineNoErr;
  NodeCursor list(slot, path, NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  for (const CalcDependencyLists::Entry& entry : entries) {
    uint8_t number[4], value[kShortValueBytes];
    KeyFromNumber(number, entry.number);
    // The value is a length, the kind, and the dependent's key with its own length byte. A
    // dependent {1, 5} of kind 2 is stored as {3, 2, 1, 5}, the form ReadNumberedList checks and
    // takes apart.
    value[0] = uint8_t(entry.dependent.size() + 1);
    value[1] = entry.kind;
    std::memcpy(value + 2, entry.dependent.data(), entry.dependent.size());
    if (int16_t error = StorePut(list.slot(), number, value)) return error;
  }
  return kEngineNoErr;
}

[[nodiscard]] int16_t WriteList(int16_t slot, const std::string& listKey,
                                const std::vector<CalcDependencyLists::Entry>& entries) {
  StoreKey path;
  TriggerPath(listKey, path);
  return WriteEntries(slot, path, entries);
}

// The path of the list of a related field: [14][251][relationship][field].
bool RelatedListPath(const uint8_t* relationKey, const uint8_t* fieldKey, uint8_t* path) {
  // Both keys must be 1 to 5 bytes long. The writer skips a pair that fails this, and
  // ReadRelatedDependents answers an empty list for it.
  if (relationKey == nullptr || fieldKey == nullptr || relationKey[0] == 0 || relationKey[0] > 5 ||
      fieldKey[0] == 0 || fieldKey[0] > 5)
    return false;
  KeyJoin4(path, KeyOfByte(kDependencyArea), KeyOfByte(kRelatedFieldLists), relationKey, fieldKey);
  return true;
}

// [14][251][relationship][related field or [255]][field], its value the
// field's storage kind.
[[nodiscard]] int16_t WriteRelatedLists(int16_t slot, const CalcDependencyLists& lists) {
  // The area is made even when empty: its presence tells lists of this
  // release from older ones, which name no related field.
  StoreKey area;
  KeyJoin2(area, KeyOfByte(kDependencyArea), KeyOfByte(kRelatedFieldLists));
  NodeCursor made(slot, area, NodeCursor::Missing::kCreate);
  if (!made.open()) return made.error();
  for (const auto& [relationship, reads] : lists.RelatedFields())
    for (const auto& [read, fields] : reads) {
      StoreKey path;
      if (!RelatedListPath(reinterpret_cast<const uint8_t*>(relationship.data()),
                           reinterpret_cast<const uint8_t*>(read.data()), path))
        continue;
      NodeCursor list(slot, path, NodeCursor::Missing::kCreate);
      if (!list.open()) return list.error();
      for (const auto& [field, storageKind] : fields) {
        // A length of 1, then the storage kind; ReadKeyedList picks the kind out of the second
        // byte.
        const uint8_t kind[2] = {1, storageKind};
        if (int16_t error = StorePut(list.slot(), reinterpret_cast<const uint8_t*>(field.data()), kind))
          return error;
      }
    }
  return kEngineNoErr;
}

// [14][0xFF01][field], keys only: the summaries and the fields following one.
[[nodiscard]] int16_t WriteSummaryDependents(int16_t slot, const CalcDependencyLists& lists) {
  if (lists.SummaryDependents().empty()) return kEngineNoErr;
  StoreKey number, path;
  KeyJoin2(path, KeyOfByte(kDependencyArea), KeyFromNumber(number, kSummaryDependentsList));
  NodeCursor list(slot, path, NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  for (const std::string& field : lists.SummaryDependents())
    if (int16_t error = StorePutKey(list.slot(), reinterpret_cast<const uint8_t*>(field.data())))
      return error;
  return kEngineNoErr;
}

// Works from the stored lists, not from the definitions, so it has to run after they are written
// or deleted. With the area gone both flags are cleared; the other bits of recordStateFlags are
// left as they were.
void RefreshRecordStateFlags(DocRecord* document) {
  struct Flag {
    uint8_t bit;
    uint8_t code;
  };
  for (Flag flag : {Flag{kStateHasCreationDependents, kCreationTrigger},
                    Flag{kStateHasModificationDependents, kModificationTrigger}}) {
    bool has = !ReadDependents(document, KeyOfByte(flag.code)).empty();
    document->recordStateFlags = uint8_t(has ? document->recordStateFlags | flag.bit
                                             : document->recordStateFlags & ~flag.bit);
  }
}

// Every field described (summaries with what they read) and every
// relationship of the document, for a check of a changed definition.
struct DocumentDependencies {
  std::vector<CalcDependencyField> fields;
  std::vector<CalcDependencyRelationship> relationships;
};

DocumentDependencies DescribeDocument(DocRecord* document) {
  DocumentDependencies described;
  DescribeDependencies(document, &described.fields, &described.relationships);
  return described;
}

// A field not yet among the described ones is added with its key alone, so a definition can be
// checked before the field is stored. The reference points into the vector and holds only until
// the vector grows again.
CalcDependencyField& DescribedField(DocumentDependencies& described, const uint8_t* fieldKey) {
  for (CalcDependencyField& field : described.fields)
    if (field.key == KeyText(fieldKey)) return field;
  CalcDependencyField added;
  added.key = KeyText(fieldKey);
  described.fields.push_back(added);
  return described.fields.back();
}

// True when the lists build with the change, or already failed without it.
bool BuildsWith(DocumentDependencies described, const uint8_t* fieldKey,
                const std::function<void(CalcDependencyField&)>& change) {
  CalcDependencyLists lists;
  if (!lists.Rebuild(described.fields, described.relationships)) return true;
  change(DescribedField(described, fieldKey));
  return lists.Rebuild(described.fields, described.relationships);
}

}  // namespace

bool CheckLookupCycle(DocRecord* document, const uint8_t* fieldKey, const uint8_t* relationKey) {
  // Without a field or a relationship there is nothing to close a cycle, so the change is allowed.
  if (fieldKey == nullptr || fieldKey[0] == 0 || relationKey == nullptr || relationKey[0] == 0) return true;
  return BuildsWith(DescribeDocument(document), fieldKey, [&](CalcDependencyField& field) {
    // The field is described as it would be once the lookup is set: a standard field with the
    // lookup option on and the auto-entered formula off, whatever its stored definition says now.
    field.storageKind = kStandardField;
    field.optionFlags = uint16_t((field.optionFlags | kLookupOption) & ~kAutoEnterFormulaOption);
    field.lookupRelationship = KeyText(relationKey);
  });
}

bool RelationMatchChangeBlocked(DocRecord* document, const uint8_t* relationKey, const uint8_t* oldMatch,
                                const uint8_t* newMatch) {
  if (relationKey == nullptr || relationKey[0] == 0 || newMatch == nullptr || newMatch[0] == 0) return false;
  // Choosing the same match field again changes no dependency and is let through without a build.
  if (oldMatch != nullptr && oldMatch[0] > 0 && KeyText(oldMatch) == KeyText(newMatch)) return false;
  DocumentDependencies described = DescribeDocument(document);
  CalcDependencyLists lists;
  // When the lists already fail to build with the present match field, the new one is not to
  // blame, so the change is not blocked.
  if (!lists.Rebuild(described.fields, described.relationships)) return false;
  bool stored = false;
  for (CalcDependencyRelationship& relationship : described.relationships)
    if (relationship.key == KeyText(relationKey)) {
      relationship.matchField = KeyText(newMatch);
      stored = true;
    }
  // A relationship missing from the document's table leaves the description as it was, and the
  // answer is then not blocked.
  return stored && !lists.Rebuild(described.fields, described.relationships);
}

bool SummaryDependsOnItself(DocRecord* document, const uint8_t* summaryKey, const uint8_t* summarised,
                            const uint8_t* secondValueKey) {
  if (summaryKey == nullptr || summaryKey[0] == 0) return false;
  // A summary of itself is answered at once; longer loops, through calculations or other
  // summaries, show only when the lists are built.
  if (summarised != nullptr && summarised[0] > 0 && KeyText(summarised) == KeyText(summaryKey)) return true;
  // BuildsWith answers true when the change is acceptable, so its answer is turned round here.
  // Missing keys become empty strings, which clears what the field summarised before.
  return !BuildsWith(DescribeDocument(document), summaryKey, [&](CalcDependencyField& field) {
    field.storageKind = kSummaryField;
    field.summarised = summarised != nullptr && summarised[0] > 0 ? KeyText(summarised) : std::string();
    field.secondField = secondValueKey != nullptr && secondValueKey[0] > 0 ? KeyText(secondValueKey) : std::string();
  });
}

void DescribeDependencies(DocRecord* document, std::vector<CalcDependencyField>* described,
                          std::vector<CalcDependencyRelationship>* relationships) {
  FieldDocument fields = FieldDocumentOf(document);
  described->clear();
  relationships->clear();
  ForEachFieldInOrder(document, [&](const uint8_t* fieldKey) {
    CalcDependencyField field = DescribeField(document, &fields, fieldKey);
    if (field.storageKind == kSummaryField) {
      // A summary follows the field it summarises and its second field.
      uint8_t options[kSummaryOptionsBytes] = {};
      GetFieldSummaryOptions(&fields, fieldKey, false, options);
      // The summarised field's key lies at byte 2 with a length of 1 to 5, the second field's at
      // byte 18 with a length of up to 15. Other lengths leave the member empty, as does a failed
      // read of the zeroed options.
      if (options[2] > 0 && options[2] < 6) field.summarised = KeyText(options + 2);
      if (options[18] > 0 && options[18] < 16) field.secondField = KeyText(options + 18);
    }
    described->push_back(field);
    return true;
  });
  // NextRelation moves on from the index it is given, so -1 makes it begin with the first entry.
  int index = -1;
  DocRecord* related = nullptr;
  uint8_t key[kStoreKeyBytes];
  RelationRecord record;
  while (NextRelation(document, &index, &related, key, &record))
    relationships->push_back({KeyText(key), record.matchHere[0] ? KeyText(record.matchHere) : std::string()});
}

bool RebuildDependencyLists(DocRecord* document) {
  std::vector<CalcDependencyField> described;
  std::vector<CalcDependencyRelationship> relationships;
  DescribeDependencies(document, &described, &relationships);
  CalcDependencyLists lists;
  bool built = lists.Rebuild(described, relationships);
  // A stored calculation that reads a related, global or summary field (or
  // follows one that does) has no value to store: it becomes unstored, and
  // an unstored one stays so at every later rebuild.
  if (built) {
    // This comes before the old lists are deleted: a calculation that cannot be made unstored ends
    // the rebuild before anything under [14] is removed here.
    for (const std::string& key : lists.MustBeUnstored())
      if (MakeCalcUnstored(document, reinterpret_cast<const uint8_t*>(key.data())) != kEngineNoErr) return false;
  }
  // The whole area goes, including the recalculation list at [14][250] and the markers below. When
  // the build failed nothing is written in its place, so no list of the former definitions
  // survives.
  int16_t error = IgnoreMissing(StoreDelete(document->localSlot, KeyOfByte(kDependencyArea)));
  if (built) {
    for (const CalcDependencyField& field : described) {
      // Once a write has failed, each later step is skipped, and the first error is the one
      // reported below.
      if (!error) error = WriteList(document->localSlot, field.key, lists.ListOf(field.key));
      if (!error && (field.storageKind == kStoredCalculation || field.storageKind == kUnstoredCalculation) &&
          lists.IsRepetitionIndependent(field.key)) {
        StoreKey marker;
        const uint8_t* fieldKey = reinterpret_cast<const uint8_t*>(field.key.data());
        // The marker is a key without a value at [14][kRepetitionIndependentList][field]; its
        // presence alone carries the answer.
        KeyJoin3(marker, KeyOfByte(kDependencyArea), KeyOfByte(kRepetitionIndependentList), fieldKey);
        error = StorePutKey(document->localSlot, marker);
      }
    }
    for (uint8_t code : kSpecialLists) {
      std::string special = CalcDependencyLists::SpecialKey(code);
      if (!error) error = WriteList(document->localSlot, special, lists.ListOf(special));
    }
    if (!error) error = WriteRelatedLists(document->localSlot, lists);
    if (!error) error = WriteSummaryDependents(document->localSlot, lists);
  }
  // Lists written in part would leave calculations unrecomputed: none are
  // kept, and the next opening finds them missing and builds them again.
  if (error) {
    // The error that stopped the writing is shown ahead of one from this clean-up, and an area
    // that is already missing counts as no error.
    ShowStoreFailure(FirstFailure(error, IgnoreMissing(StoreDelete(document->localSlot, KeyOfByte(kDependencyArea)))),
                     document->localSlot);
    built = false;
  }
  RefreshRecordStateFlags(document);
  return built;
}

namespace {

// A stored list with the numbers of its entries.
struct NumberedDependent {
  uint16_t number;
  StoredDependent dependent;
};

std::vector<NumberedDependent> ReadNumberedList(DocRecord* document, const uint8_t* path) {
  std::vector<NumberedDependent> entries;
  StoreKey number;
  NodeCursor list(document->localSlot, path);
  if (!list.open()) return entries;
  uint8_t value[kShortValueBytes];
  StoreSeekFirst(list.slot());
  while (StoreNext(list.slot(), number, value)) {
    // Passes over values too short for a kind and a key length, or whose key would run past the
    // value's end. {3, 2, 1, 5} is taken because 1 + 2 does not exceed 3; {3, 2, 2, 5} is skipped
    // because 2 + 2 does.
    if (value[0] < 2 || value[2] + 2 > value[0]) continue;
    entries.push_back({KeyToNumber(number),
                       {value[1], std::string(reinterpret_cast<const char*>(value + 2), size_t(value[2]) + 1)}});
  }
  return entries;
}

std::vector<StoredDependent> ReadList(DocRecord* document, const uint8_t* path) {
  std::vector<StoredDependent> dependents;
  for (NumberedDependent& entry : ReadNumberedList(document, path)) dependents.push_back(std::move(entry.dependent));
  return dependents;
}

}  // namespace

// The trigger is a field's key or the one-byte key of a special list. A trigger without a list
// gives an empty answer, the same as one that nothing follows.
std::vector<StoredDependent> ReadDependents(DocRecord* document, const uint8_t* triggerKey) {
  StoreKey path;
  KeyJoin2(path, KeyOfByte(kDependencyArea), triggerKey);
  return ReadList(document, path);
}

namespace {

// The keys under a path, each with its value's first byte (0 without one).
std::vector<RelatedDependent> ReadKeyedList(DocRecord* document, const uint8_t* path) {
  std::vector<RelatedDependent> listed;
  NodeCursor list(document->localSlot, path);
  if (!list.open()) return listed;
  StoreKey key;
  uint8_t value[kShortValueBytes];
  StoreSeekFirst(list.slot());
  while (StoreNext(list.slot(), key, value)) listed.push_back({value[0] >= 1 ? value[1] : uint8_t(0), KeyText(key)});
  return listed;
}

}  // namespace

std::vector<RelatedDependent> ReadRelatedDependents(DocRecord* document, const uint8_t* relationKey,
                                                    const uint8_t* fieldKey) {
  StoreKey path;
  if (!RelatedListPath(relationKey, fieldKey, path)) return {};
  return ReadKeyedList(document, path);
}

std::vector<std::string> ReadSummaryDependents(DocRecord* document) {
  StoreKey number, path;
  KeyJoin2(path, KeyOfByte(kDependencyArea), KeyFromNumber(number, kSummaryDependentsList));
  std::vector<std::string> keys;
  for (RelatedDependent& listed : ReadKeyedList(document, path)) keys.push_back(std::move(listed.key));
  return keys;
}

bool HasRelatedFieldLists(DocRecord* document) {
  StoreKey area;
  KeyJoin2(area, KeyOfByte(kDependencyArea), KeyOfByte(kRelatedFieldLists));
  // The area itself is asked for, since an empty answer from ReadRelatedDependents could also mean
  // that no calculation reads a related field.
  return StoreKeyExists(document->localSlot, area);
}

bool LookupReachesField(DocRecord* document, const uint8_t* relationKey, const uint8_t* changedKey,
                        const uint8_t* fieldKey) {
  if (relationKey == nullptr || relationKey[0] == 0 || changedKey == nullptr || fieldKey == nullptr) return false;
  const std::string relation = KeyText(relationKey), target = KeyText(fieldKey);
  auto follows = [&](const std::vector<StoredDependent>& list) {
    // Entries of kind 4 do not count as following here; BuildRecalcList leaves them out as well.
    return std::any_of(list.begin(), list.end(),
                       [&](const StoredDependent& entry) { return entry.kind != 4 && entry.key == target; });
  };
  // The field has to be in the changed field's list at all. This single read settles many calls
  // before the walk over all fields below.
  if (!follows(ReadDependents(document, changedKey))) return false;
  FieldDocument fields = FieldDocumentOf(document);
  auto looksUpThrough = [&](const uint8_t* key) {
    CalcDependencyField field = DescribeField(document, &fields, key);
    return (field.optionFlags & kLookupOption) != 0 && field.lookupRelationship == relation;
  };
  // The direct case: the field is itself a lookup over this relationship.
  if (looksUpThrough(fieldKey)) return true;
  TFieldDefinition definition{};
  GetFieldDef(&fields, fieldKey, &definition);
  if (definition.storageKind != kStoredCalculation && definition.storageKind != kUnstoredCalculation) return false;
  // A calculation is reached when a lookup over the relationship that it
  // follows lists it.
  bool reached = false;
  ForEachFieldInOrder(document, [&](const uint8_t* key) {
    // The lookup test comes first, so dependents are read only for fields that look up over this
    // relationship. The walk ends at the first one that lists the target.
    reached = looksUpThrough(key) && follows(ReadDependents(document, key));
    return !reached;
  });
  return reached;
}

namespace {

constexpr uint8_t kRecalcList = 250;
constexpr uint8_t kCalculationTrigger = 255;

}  // namespace

bool BuildRecalcList(DocRecord* document, const std::vector<std::string>& changedFields, bool includeIndependent) {
  StoreKey path;
  KeyJoin2(path, KeyOfByte(kDependencyArea), KeyOfByte(kRecalcList));
  // The former list goes first, so when nothing turns out to need recomputing no old list is left
  // for ReadRecalcList to find.
  if (IgnoreMissing(StoreDelete(document->localSlot, path)) != kEngineNoErr) return false;
  // The changed fields count as affected themselves, so a calculation whose own definition changed
  // is recomputed too. Their stored dependents are added from one reading of each list, without
  // following those dependents' lists in turn.
  std::set<std::string> affected(changedFields.begin(), changedFields.end());
  for (const std::string& field : changedFields)
    for (const StoredDependent& entry : ReadDependents(document, reinterpret_cast<const uint8_t*>(field.data())))
      affected.insert(entry.key);
  FieldDocument fields = FieldDocumentOf(document);
  std::vector<CalcDependencyLists::Entry> recalc;
  StoreKey calculations;
  KeyJoin2(calculations, KeyOfByte(kDependencyArea), KeyOfByte(kCalculationTrigger));
  // Candidates come from the list of all calculations and keep their numbers from it. If field A
  // changed, A's list names B, and [14][255] holds B as 3 and C as 7, only B is written, again as
  // number 3.
  for (const NumberedDependent& entry : ReadNumberedList(document, calculations)) {
    const StoredDependent& dependent = entry.dependent;
    if (dependent.kind == 4) continue;
    TFieldDefinition definition{};
    GetFieldDef(&fields, reinterpret_cast<const uint8_t*>(dependent.key.data()), &definition);
    // An unstored calculation keeps no value in the records, so there is nothing to recompute for
    // it.
    if (definition.storageKind == kUnstoredCalculation) continue;
    // With includeIndependent, entries of kind 1 are taken even when no changed field reaches
    // them.
    if (affected.count(dependent.key) || (includeIndependent && dependent.kind == 1))
      recalc.push_back({entry.number, dependent.kind, dependent.key});
  }
  // A list the disk refused recomputes nothing; the caller hears none.
  if (int16_t error = WriteEntries(document->localSlot, path, recalc)) {
    ShowStoreFailure(FirstFailure(error, IgnoreMissing(StoreDelete(document->localSlot, path))), document->localSlot);
    return false;
  }
  // True tells the caller that a list is stored and waiting; false covers both an empty result and
  // a failed write.
  return !recalc.empty();
}

std::vector<StoredDependent> ReadRecalcList(DocRecord* document) {
  // The list has the same layout as a field's list, so the ordinary reader serves with 250 as its
  // trigger.
  return ReadDependents(document, KeyOfByte(kRecalcList));
}

void ClearRecalcList(DocRecord* document) {
  StoreKey path;
  KeyJoin2(path, KeyOfByte(kDependencyArea), KeyOfByte(kRecalcList));
  // A list that was never made is not an error, so clearing twice, or after BuildRecalcList
  // answered false, does no harm.
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->localSlot, path)), document->localSlot);
  PurgeUnusedRecordLists(document);
}

}  // namespace tabulo::core
