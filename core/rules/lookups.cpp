// Lookups: an exact match of a single value is the first record of the
// relationship's related list of the current record (the list every related
// set of the record shares, gathered when missing); approximate matches and
// repetitions search the related match field's index.
#include "rules/lookups.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "indexes/index_lookups.h"
#include "key_schema.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "rules/field_value_text.h"
#include "values/value_translation.h"

namespace tabulo::core {
namespace {

// Fills a lookup field from a related record. RunLookup loads the settings and the relationship
// into a LookupPath that the helpers share: FindLookupMatch picks the related record,
// CopyLookupValue copies from it, and CopyDefault steps in when nothing matched and the options
// ask for a default. RelookupRecord collects the lookups listed under a match field and runs them
// in one edit of the current record. The codes steer the flow, since kMatchNotFound is what leads
// to the default.
struct LookupPath {
  LookupSettings settings;
  DocRecord* related = nullptr;
  uint8_t matchRelated[6] = {};
  uint16_t relationOptions = 0;
};

// The first record of the related list of the set's current record: 0 with
// its id, 3000 when the list is empty, or the code that kept it from being had.
int16_t FirstOfRelatedList(RecordSet* set, const LookupPath& path, uint8_t* recordId) {
  RecordSet* related = nullptr;
  int16_t code = OpenRelatedRecordSet(set, path.settings.relationKey, kFirstRelated, &related);
  // A denied sort still leaves an open set with a current record, so its first record is taken as
  // for kRecordOk.
  if (related && (code == kRecordOk || code == kRecordSortAccessDenied)) {
    KeyCopy(recordId, related->currentKey);
    code = 0;
  } else if (code == kRecordNoCurrent) {
    // Turned into the not-found code because RunLookup compares with that one before it uses the
    // default.
    code = kMatchNotFound;
  }
  // The set may have been handed back along with an error code, so closing depends on the pointer
  // and not on the code.
  if (related) CloseRecordSet(&related);
  return code;
}

// The related record whose match field holds the match value (or its
// nearest neighbour by the options): 0 with its id, 3000, or 202.
int16_t FindLookupMatch(RecordSet* set, FieldRef* target, FieldRef* match, const LookupPath& path,
                        uint8_t* recordId) {
  bool sortedRepeating = FieldRepetitionCount(match) > 1 && (path.relationOptions & kRelationSorted);
  bool approximate = (path.settings.options & (kLookupCopyLower | kLookupCopyHigher)) != 0;
  // The related list serves only an exact match for repetition 1, and not when a repeating match
  // field meets a sorted relationship. Repetition 3, or repetition 1 with kLookupCopyHigher, goes
  // on to the index search below.
  if (target->repetition == 1 && !sortedRepeating && !approximate) return FirstOfRelatedList(set, path, recordId);
  uint8_t value[kShortValueBytes];
  // In the index search an empty or unreadable match value counts as no match, even with the lower
  // or higher option, so the default can still apply.
  if (ReadFieldText(set, match, value) != 0 || value[0] == 0) return kMatchNotFound;
  FieldRef relatedMatch;
  if (!FieldRefMake(path.related, nullptr, path.matchRelated, &relatedMatch) ||
      relatedMatch.definition.access == kNoAccess)
    return kLookupMatchUnreadable;
  // The value was read in the set's document formats but is searched for in the related file, so
  // it must be translated before the search.
  TranslateValueText(set->document, path.related, relatedMatch.definition.dataType, false, value);
  uint8_t flags = path.settings.options & (kLookupCopyLower | kLookupCopyHigher);
  return StoreLookupMatch(path.related->mainSlot, value, path.matchRelated, flags, path.related->scratchSlot,
                          recordId);
}

int16_t CopyDefault(RecordSet* set, FieldRef* target) {
  FieldDocument fields = FieldDocumentOf(target->document);
  uint8_t text[kShortValueBytes] = {};
  if (target->definition.dataType != kContainerType)
    GetFieldOptionText(&fields, target->fieldKey, kLookupDefaultKey, text);
  FieldRef each = *target;
  int16_t code = 0;
  // Fills from the target's repetition to the field's last one: starting at 2 in a field of 4
  // stores the text in 2, 3 and 4. The first store that fails ends the loop. A container field
  // gets the empty text.
  for (uint16_t repetition = uint16_t(target->repetition); code == 0 && repetition <= FieldRepetitionCount(target);
       ++repetition)
    if (FieldRefSetRepetition(&each, int16_t(repetition))) code = StoreFieldText(set, &each, text);
  return code;
}

int16_t CopyLookupValue(RecordSet* set, FieldRef* target, const LookupPath& path, const uint8_t* recordId,
                        bool singleRepetition) {
  RecordSet* source = nullptr;
  if (!OpenRecordSetAt(path.related, recordId, kAllRecordsListKey, false, &source)) return kLookupSourceUnreadable;
  FieldRef from;
  int16_t code = 0;
  // A container can only be copied to a container and a text only to a non-container; this is
  // settled before anything is stored.
  if (!FieldRefMake(path.related, nullptr, path.settings.sourceField, &from) ||
      (from.definition.dataType == kContainerType) != (target->definition.dataType == kContainerType)) {
    code = kLookupSourceUnreadable;
  } else {
    // The flag is true when the match field does not repeat. The one record found then supplies
    // several repetitions, up to the smaller count: a source of 5 and a target of 3 copy 1 to 3.
    // When it is false each match repetition finds its own record, so only the target's own
    // repetition is copied.
    uint16_t last = singleRepetition ? std::min(FieldRepetitionCount(&from), FieldRepetitionCount(target))
                                     : uint16_t(target->repetition);
    FieldRef to = *target;
    for (uint16_t repetition = uint16_t(target->repetition); code == 0 && repetition <= last; ++repetition) {
      if (!FieldRefSetRepetition(&from, int16_t(repetition)) || !FieldRefSetRepetition(&to, int16_t(repetition)))
        break;
      uint8_t text[kShortValueBytes];
      // An unreadable repetition is treated as empty, so it does not stop the ones after it.
      if (ReadFieldText(source, &from, text) != 0) text[0] = 0;
      // An empty text is stored only with kLookupCopyEmpty; otherwise the target keeps its value.
      // The text is still in the related document's formats, hence the store that names that
      // document.
      if (text[0] || (path.settings.options & kLookupCopyEmpty)) code = StoreFieldTextFrom(set, &to, text, path.related);
    }
  }
  CloseRecordSet(&source);
  return code;
}

}  // namespace

void LookupSettingsToRecord(const LookupSettings& settings, uint8_t* record) {
  // The record takes 14 bytes: the length 13, one option byte, then two six-byte key rooms at 2
  // and 8. LookupSettingsFromRecord relies on the same offsets.
  record[0] = 13;
  record[1] = settings.options;
  std::memcpy(record + 2, settings.sourceField, 6);
  std::memcpy(record + 8, settings.relationKey, 6);
}

void LookupSettingsFromRecord(const uint8_t* record, LookupSettings* settings) {
  settings->options = record[1];
  std::memcpy(settings->sourceField, record + 2, 6);
  std::memcpy(settings->relationKey, record + 8, 6);
}

int16_t RunLookup(RecordSet* set, FieldRef* target, bool allRepetitions) {
  LookupPath path;
  FieldDocument fields = FieldDocumentOf(target->document);
  uint8_t record[16] = {};
  GetFieldLookupOptions(&fields, target->fieldKey, record);
  LookupSettingsFromRecord(record, &path.settings);
  uint8_t matchHere[6] = {};
  if (path.settings.relationKey[0] == 0 ||
      LookupRelation(target->document, path.settings.relationKey, &path.related, matchHere, path.matchRelated,
                     &path.relationOptions) != 0)
    return kErrRelationMissing;
  FieldRef match;
  if (!FieldRefMake(target->document, nullptr, matchHere, &match)) return kErrRelationMissing;
  bool matchRepeats = FieldRepetitionCount(&match) > 1;
  FieldRef each = *target;
  // A match field that does not repeat has only repetition 1, so the copy starts there whatever
  // repetition the caller's target is on.
  if (!matchRepeats) FieldRefSetRepetition(&each, 1);
  int16_t code = 0;
  do {
    // Repetition n of the match field drives repetition n of the target. With 3 match repetitions
    // and a target of 5, the fourth pass ends here and the code of the third is returned.
    if (!FieldRefSetRepetition(&match, each.repetition)) break;
    uint8_t recordId[kStoreKeyBytes] = {};
    code = FindLookupMatch(set, &each, &match, path, recordId);
    if (code == kMatchNotFound && (path.settings.options & kLookupUseDefault)) code = CopyDefault(set, &each);
    else if (code == 0) code = CopyLookupValue(set, &each, path, recordId, !matchRepeats);
  } while (matchRepeats && allRepetitions && FieldRefSetRepetition(&each, int16_t(each.repetition + 1)));
  return code;
}

namespace {

// The lookup fields listed under a match field: the dependency lists keep
// each lookup under its relationship's match field.
std::vector<FieldRef> LookupsThrough(DocRecord* document, const uint8_t* fieldKey) {
  std::vector<FieldRef> lookups;
  for (const StoredDependent& entry : ReadDependents(document, fieldKey)) {
    FieldRef dependent;
    // The dependency list also holds fields that are not lookups, so the option flag filters them;
    // a key that gives no field reference is passed over.
    if (FieldRefMake(document, nullptr, reinterpret_cast<const uint8_t*>(entry.key.data()), &dependent) &&
        (dependent.definition.optionFlags & kLookupOption) != 0)
      lookups.push_back(dependent);
  }
  return lookups;
}

// What a lookup answers when it leaves its field as it was.
bool LeavesFieldAsItWas(int16_t code) {
  return code == kMatchNotFound || code == kErrRelationMissing || code == kLookupSourceUnreadable ||
         code == kLookupMatchUnreadable;
}

}  // namespace

bool FieldDrivesLookups(DocRecord* document, const uint8_t* fieldKey) {
  return fieldKey != nullptr && fieldKey[0] != 0 && !LookupsThrough(document, fieldKey).empty();
}

int16_t RelookupRecord(RecordSet* set, const uint8_t* matchFieldKey) {
  std::vector<FieldRef> lookups = LookupsThrough(set->document, matchFieldKey);
  // Returns before the lock, so a field that drives no lookup causes no edit of the record.
  if (lookups.empty()) return 0;
  int16_t code = RecordSetLockCurrent(set, false);
  if (code != 0) return code;
  for (FieldRef& target : lookups) {
    // Raised in this local copy of the reference only, so that the field's access setting does not
    // keep the lookup from storing.
    target.definition.access = kFullAccess;
    code = RunLookup(set, &target, true);
    // Cleared so that one lookup without a result does not stop the others; any other code ends
    // the loop and gives up the whole edit.
    if (LeavesFieldAsItWas(code)) code = 0;
    if (code != 0) break;
  }
  // The revert has to come before the unlock, which would otherwise store the lookups that had
  // already run. The unlock follows on both paths because the lock is held, and the first failure
  // takes precedence over the unlock's code.
  if (code != 0) RevertAfterFailure(set);
  const int16_t commit = RecordSetUnlockCurrent(set);
  return code != 0 ? code : commit;
}

}  // namespace tabulo::core
