// The dependents of a trigger, in the order of its list.
#include "rules/field_dependents.h"

#include "calc/calc_record_source.h"
#include "core/xcore.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "indexes/index_lookups.h"
#include "relations/related_lists.h"
#include "rules/lookups.h"
#include "rules/auto_enter.h"
#include "rules/dependency_store.h"
#include "rules/field_value_text.h"
#include "values/field_value.h"

namespace tabulo::core {
namespace {

// Works through a trigger's dependency list for the set's current record. AfterFieldChange lets
// only standard and global fields through to ProcessDependents, which drops related lists itself
// and hands the other entries to ProcessOne. That resolves the field, loads its formula and
// chooses the repetitions for which RecalcDependent computes or auto-enters a value. A
// DependentContext carries the flags, the current formula and the first store error along.
// kSet2ProcessDependents is off during the walk, and AfterFieldChange returns at once while it is
// off, so processing does not nest through it.
enum : uint8_t { kByValue = 0, kOnce = 1, kEveryRepetition = 2, kNoProcessing = 3, kRelationship = 4 };

constexpr uint16_t kEntryOptions = kAutoEnterStampOption | kAutoEnterSerialOption | kAutoEnterConstantOption |
                                   kAutoEnterFormulaOption | kAutoEnterLastRecordOption | kLookupOption;

// A lookup that finds nothing or cannot run leaves its field as it was; only
// a failed store is an error of the write that triggered it.
bool IsStoreError(int16_t code) {
  return code != 0 && code != kMatchNotFound && code != kErrRelationMissing && code != kLookupSourceUnreadable &&
         code != kLookupMatchUnreadable;
}

struct DependentContext {
  RecordSet* set;
  bool trigger;  // creation or modification
  bool autoEnter;
  bool allRepetitions;
  // Held for one dependent at a time: ProcessOne loads it and releases it.
  CalcByteCode formula = nullptr;
  int16_t result = 0;
};

// Computes or auto-enters one dependent at the reference's repetition;
// true when a stored calculation can have a value in a later repetition.
bool RecalcDependent(DependentContext& context, FieldRef* dependent) {
  RecordSet* set = context.set;
  const TFieldDefinition& definition = dependent->definition;
  if (definition.storageKind == kStoredCalculation) {
    // False also ends the repetition loop in ProcessOne.
    if (!context.formula) return false;
    uint8_t buffer[kShortValueBytes] = {};
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    uint8_t later = 1;
    EvaluateFormula(set, nullptr, dependent, &value, context.formula, &later,
                    (definition.optionFlags & kEvaluationOption) != 0, true, false);
    int16_t code = SetFieldValueFromBuffer(set, dependent, &value, false, nullptr);
    // Only the first error is kept, and the remaining dependents are still processed.
    if (code && !context.result) context.result = code;
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    return later != 0;
  }
  bool entryField = definition.storageKind == kStandardField || definition.storageKind == kGlobalField;
  if (entryField && (definition.optionFlags & kEntryOptions) && context.autoEnter) {
    int16_t code = AutoEnterValue(set, dependent, context.trigger, context.allRepetitions);
    if (IsStoreError(code) && !context.result) context.result = code;
  }
  return false;
}

void ProcessOne(DependentContext& context, const StoredDependent& entry, uint16_t repetition, bool force) {
  FieldRef dependent;
  if (!FieldRefMake(context.set->document, nullptr, reinterpret_cast<const uint8_t*>(entry.key.data()), &dependent))
    return;
  // Replaces the access the reference was made with, on this local reference only.
  dependent.definition.access = kFullAccess;
  uint8_t kind = entry.kind;
  if (force) return;  // only redrawn, and this core draws nothing
  if (dependent.definition.storageKind == kStoredCalculation) {
    context.formula = GetFieldFormulaCode(context.set->document, dependent.fieldKey);
    // Applies to stored calculations only. Other fields listed by value are handled once, at
    // repetition 1, and AutoEnterValue is told that all repetitions are meant.
    if (context.allRepetitions && kind == kByValue) kind = kEveryRepetition;
  }
  switch (kind) {
    case kOnce:
      RecalcDependent(context, &dependent);
      break;
    case kEveryRepetition: {
      bool more = RecalcDependent(context, &dependent);
      // Ends when the formula reports no later value or the field refuses the next repetition
      // number, whichever comes first.
      while (more && FieldRefSetRepetition(&dependent, int16_t(dependent.repetition + 1)))
        more = RecalcDependent(context, &dependent);
      break;
    }
    case kByValue:
      // A change in repetition 3 recomputes repetition 3 of the dependent; a dependent that
      // refuses that number is skipped.
      if (FieldRefSetRepetition(&dependent, int16_t(repetition))) RecalcDependent(context, &dependent);
      break;
    default:
      break;
  }
  XDisposeHandle(context.formula);
  // Reset because the release above runs for every dependent, and one without a formula would
  // otherwise release the previous handle again.
  context.formula = nullptr;
}

}  // namespace

int16_t ProcessDependents(RecordSet* set, const uint8_t* triggerKey, uint16_t repetition, bool autoEnter,
                          bool force, bool global) {
  std::vector<StoredDependent> dependents = ReadDependents(set->document, triggerKey);
  if (dependents.empty()) return 0;
  bool pseudoTrigger =
      KeyCompare(triggerKey, KeyOfByte(kCreationTrigger)) || KeyCompare(triggerKey, KeyOfByte(kModificationTrigger));
  DependentContext context{set, autoEnter && pseudoTrigger, autoEnter, repetition == 0};
  // Must follow the context, which reads 0 as all repetitions. A call with 0 thus gets
  // allRepetitions set and starts at repetition 1.
  if (repetition == 0) repetition = 1;
  bool wasOn = (set->flags2 & kSet2ProcessDependents) != 0;
  set->flags2 = uint8_t(set->flags2 & ~kSet2ProcessDependents);
  for (const StoredDependent& entry : dependents) {
    if (entry.kind == kRelationship) {
      // For this kind of entry the key names a relationship, not a field.
      const uint8_t* relationKey = reinterpret_cast<const uint8_t*>(entry.key.data());
      if (global) DropRelationLists(set->document, relationKey);
      else DropRelatedLists(set->document, relationKey, set, false);
    } else if (entry.kind != kNoProcessing) {
      ProcessOne(context, entry, repetition, force);
    }
  }
  // Switched on again only if it was on before, and left off when deferred recalculation is set by
  // now.
  if (wasOn && !(set->flags2 & kSet2DeferredRecalc)) set->flags2 |= kSet2ProcessDependents;
  return context.result;
}

int16_t AfterFieldChange(RecordSet* set, FieldRef* reference, bool force) {
  if (!(set->flags2 & kSet2ProcessDependents) || (set->flags & kSetUnstored)) return 0;
  uint8_t kind = reference->definition.storageKind;
  if (kind != kStandardField && kind != kGlobalField) return 0;
  return ProcessDependents(set, reference->fieldKey, uint16_t(reference->repetition),
                           (set->flags & kSetAutoEnter) != 0, force, kind == kGlobalField);
}

}  // namespace tabulo::core
