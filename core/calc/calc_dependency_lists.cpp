// The calculation dependency lists: entries added with their kinds merged,
// closed over chains of dependents with a bound on the rounds (a circle
// never closes), classified by repetition, and read back as the fields a
// change must recompute.
#include "calc_dependency_lists.h"

#include <algorithm>
#include <deque>

#include "calc_byte_code.h"
#include "fields/field_area.h"

namespace tabulo::core {
namespace {

// Turns field definitions and relationships into lists that tell which fields follow a change.
// Rebuild enters the direct reads first, taken from byte code, entry options and summary
// definitions, then closes the lists over chains, the special ones last, and only then settles the
// repetition kinds and the storage kinds of related readers. Each stage relies on what the one
// before left in lists_, so their order matters. Entries are appended in AddEntry alone, which
// settles numbering and merging. RecalcList afterwards needs one list per changed field and takes
// its order from [255].
constexpr int kMostRounds = 10000;
constexpr uint8_t kCreationList = 0;
constexpr uint8_t kModificationList = 252;
constexpr uint8_t kCurrentDateList = 253;
constexpr uint8_t kCalculationList = 255;

enum Kind : uint8_t { kByValue = 0, kWhole = 1, kBoth = 2, kSummaryEntry = 3, kRelationship = 4 };

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

bool IsCalculation(uint8_t storageKind) { return storageKind == 2 || storageKind == 4; }

// Lists of fields and of [0], the ones whose closure is stored: every key
// below the one-byte key 250.
bool IsBelowSpecialLists(const std::string& key) {
  return !(key.size() == 2 && static_cast<uint8_t>(key[1]) >= 250);
}

}  // namespace

// Whole survives only beside whole: 1 with 1 stays 1, while 1 with 0 gives 2. Kind 2 absorbs 0 and
// 1, and 4 wins over the rest.
uint8_t MergeDependencyKinds(uint8_t old, uint8_t added) {
  if (old == kRelationship || added == kRelationship) return kRelationship;
  if (old == kWhole || added == kWhole) return old == kWhole && added == kWhole ? kWhole : kBoth;
  if (old == kBoth || added == kBoth) return kBoth;
  return kByValue;
}

// Unlike merging, this depends on the order of its arguments. A whole read as the next step gives
// 1 whatever came before (2 then 1 is 1), a by-value step passes 0 or 1 on unchanged (1 then 0 is
// 1), and other pairs without a relationship give 2.
uint8_t PathDependencyKind(uint8_t soFar, uint8_t next) {
  if (soFar == kRelationship || next == kRelationship) return kRelationship;
  if (next == kWhole) return kWhole;
  if (next == kByValue) return soFar == kByValue || soFar == kWhole ? soFar : uint8_t(kBoth);
  return kBoth;
}

// An unknown key yields one shared empty list instead of a new entry in lists_, so asking never
// adds a key to the map.
const std::vector<CalcDependencyLists::Entry>& CalcDependencyLists::ListOf(const std::string& key) const {
  static const std::vector<Entry> kNone;
  auto found = lists_.find(key);
  return found == lists_.end() ? kNone : found->second;
}

const CalcDependencyField* CalcDependencyLists::FieldOf(const std::string& key) const {
  auto found = fields_.find(key);
  return found == fields_.end() ? nullptr : found->second;
}

// A dependent added again is not updated in place: its old entry goes, and the merged one is
// appended with a new number. With A as 1 and B as 2, adding A again leaves B as 2 and A as 3.
// This moves a dependent behind the fields found before it, which the order of recomputation rests
// on.
void CalcDependencyLists::AddEntry(const std::string& field, const std::string& dependent, uint8_t kind) {
  std::vector<Entry>& list = lists_[field];
  auto sameDependent = [&](uint16_t number) {
    return std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.number == number; });
  };
  if (kind == kRelationship) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry& e) { return e.kind == kRelationship && e.dependent == dependent; }),
               list.end());
  } else {
    auto known = numberOf_.find({field, dependent});
    if (known != numberOf_.end()) {
      auto old = sameDependent(known->second);
      if (old != list.end()) {
        kind = MergeDependencyKinds(old->kind, kind);
        list.erase(old);
      }
    }
  }
  // While the same field is being added to, counting goes on from the last number given, even if
  // the entry holding it was just erased. After a switch to another field it resumes from that
  // list's last entry, or from 1 when the list is empty.
  uint16_t number = field == lastField_ ? lastNumber_ : (list.empty() ? 0 : list.back().number);
  ++number;
  list.push_back({number, kind, dependent});
  lastField_ = field;
  lastNumber_ = number;
  if (kind != kRelationship) numberOf_[{field, dependent}] = number;
}

void CalcDependencyLists::AddFieldRead(const std::string& formulaField, const uint8_t* valueKey, uint8_t kind,
                                       bool* needsUnstored) {
  uint8_t relationship[256], fieldKey[256];
  uint16_t repetition = 1;
  if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) return;
  if (relationship[0] != 0) {
    // Through a relationship: the related record comes by the match field.
    *needsUnstored = true;
    // The 0 only holds the place; PropagateRelatedFields writes the reader's storage kind over it
    // once the lists are closed.
    relatedFields_[KeyText(relationship)][KeyText(fieldKey)][formulaField] = 0;
    auto match = matchFields_.find(KeyText(relationship));
    // A formula that is itself the match field gets no entry here, since Propagate would take a
    // field in its own list for a circle.
    if (match != matchFields_.end() && !match->second.empty() && match->second != formulaField) {
      AddEntry(match->second, formulaField, kByValue);
    }
    return;
  }
  const std::string field = KeyText(fieldKey);
  const CalcDependencyField* read = FieldOf(field);
  if (read != nullptr && (read->storageKind == 5 || read->storageKind == 3)) *needsUnstored = true;
  AddEntry(field, formulaField, kind);
}

// With mark false, as for an auto-entered calculation, the reads are still entered, but the field
// is neither marked unstored nor put in [253] or [255] by this call.
void CalcDependencyLists::DependenciesOfFormula(const CalcDependencyField& field, bool mark) {
  bool needsUnstored = false, usesSummary = false, usesDate = false, readsField = false;
  const std::vector<uint8_t>& code = field.code;
  CalcInstruction instruction;
  for (size_t at = 0; ReadCalcInstruction(code.data(), code.size(), at, &instruction);
       at = instruction.position + instruction.length) {
    switch (instruction.opcode) {
      case OpPushField:
      case OpPushFieldKey: {
        uint8_t key[256];
        CalcInstructionKey(instruction, key);
        readsField = true;
        AddFieldRead(field.key, key, instruction.opcode == OpPushField ? kByValue : kWhole, &needsUnstored);
        break;
      }
      case FnSummaryByBreak: usesSummary = true; break;
      case FnIsEmpty: AddEntry(SpecialKey(kCreationList), field.key, kByValue); break;
      case FnCurrentDate: usesDate = true; break;
      default: break;
    }
  }
  // Without a field read, no field's change would ever bring the formula up, so record creation
  // has to. Kinds merge here too: an auto-entered calculation without fields is already in [0] by
  // value, and the whole entry makes it 2.
  if (!readsField) {
    AddEntry(SpecialKey(kCreationList), field.key, kWhole);
  } else if (field.evaluateWhenEmpty) {
    AddEntry(SpecialKey(kCreationList), field.key, kByValue);
  }
  if (!mark) return;
  if (needsUnstored || usesSummary) {
    mustBeUnstored_.insert(field.key);
  } else if (usesDate) {
    AddEntry(SpecialKey(kCurrentDateList), field.key, kWhole);
  }
  AddEntry(SpecialKey(kCalculationList), field.key, kByValue);
}

void CalcDependencyLists::DependenciesOfEntry(const CalcDependencyField& field) {
  constexpr uint16_t kAutoEnterValue = 0x0001, kAutoEnterCalculation = 0x0008, kLookup = 0x0400;
  auto match = matchFields_.find(field.lookupRelationship);
  if ((field.optionFlags & kLookup) != 0 && match != matchFields_.end() && !match->second.empty()) {
    const CalcDependencyField* matchField = FieldOf(match->second);
    // A repeating lookup whose match field is unknown or does not repeat gets kind 2, otherwise 0.
    const uint8_t kind = field.repeats && (matchField == nullptr || !matchField->repeats) ? kBoth : kByValue;
    AddEntry(match->second, field.key, kind);
    AddEntry(SpecialKey(kCalculationList), field.key, kind);
  } else if ((field.optionFlags & kAutoEnterCalculation) != 0) {
    AddEntry(SpecialKey(kCreationList), field.key, kByValue);
    DependenciesOfFormula(field, false);
  }
  if ((field.optionFlags & (0x0001 | 0x0002 | 0x0004 | 0x0010)) != 0) {
    AddEntry(SpecialKey(kCreationList), field.key, kByValue);
    const uint8_t valueKind = field.autoEnterValueKind;
    if ((field.optionFlags & kAutoEnterValue) != 0 && (valueKind == 2 || valueKind == 3 || valueKind == 5)) {
      AddEntry(SpecialKey(kModificationList), field.key, kByValue);
    }
  }
}

// Works breadth first from the key's direct dependents, adding what each of them leads to. A
// dependent reached along several paths is added each time, so its kinds merge and it ends up
// behind the fields it was reached through. False means the key came up among its own dependents
// or the rounds ran out.
bool CalcDependencyLists::Propagate(const std::string& key) {
  auto own = lists_.find(key);
  if (own == lists_.end()) {
    propagated_.insert(key);
    return true;
  }
  std::deque<std::pair<std::string, uint8_t>> work;
  for (const Entry& entry : own->second) {
    if (entry.kind != kRelationship) work.emplace_back(entry.dependent, entry.kind);
  }
  int rounds = 0;
  while (!work.empty()) {
    if (rounds >= kMostRounds) return false;
    const auto [dependent, kind] = work.front();
    work.pop_front();
    if (dependent == key) return false;  // a circle
    // A list closed earlier already holds its whole chain, so its entries are copied but not
    // queued, and it costs no round.
    const bool done = propagated_.count(dependent) != 0;
    auto further = lists_.find(dependent);
    if (further != lists_.end()) {
      const std::vector<Entry> entries = further->second;
      for (const Entry& entry : entries) {
        const uint8_t path = PathDependencyKind(kind, entry.kind);
        AddEntry(key, entry.dependent, path);
        // The relationship has been copied into the key's list with kind 4, but it is not a field,
        // so the walk stops there.
        if (entry.kind == kRelationship) continue;
        const CalcDependencyField* next = FieldOf(entry.dependent);
        // Being unstored spreads to dependents other than standard fields. The key's own direct
        // dependents are not tested in this call; marked calculations stand in [255], so closing
        // that list catches theirs.
        if (mustBeUnstored_.count(dependent) && next != nullptr && next->storageKind != 1) {
          mustBeUnstored_.insert(entry.dependent);
        }
        if (!done) work.emplace_back(entry.dependent, path);
      }
    }
    // Only unclosed dependents count, including those without a list. The bound ends a circle that
    // does not pass through the key: from A, with B and C reading each other, A never comes up
    // again.
    if (!done) ++rounds;
  }
  propagated_.insert(key);
  return true;
}

// Needs [255] closed, because a calculation counts as independent only if the fields it reads by
// value were found independent earlier in this walk. If A only totals X whole, A gets 1; B, which
// adds 1 to A, gets 1 as well; C, which adds 1 to X, gets 2.
void CalcDependencyLists::Classify() {
  for (Entry& entry : lists_[SpecialKey(kCalculationList)]) {
    const CalcDependencyField* field = FieldOf(entry.dependent);
    if (field == nullptr) continue;
    // Rebuild puts no summary in [255] directly; one arrives there through propagation, when it
    // depends on a calculation or lookup listed there.
    if (field->storageKind == 3) {
      entry.kind = kSummaryEntry;
    } else if (IsCalculation(field->storageKind)) {
      bool independent = true;
      CalcInstruction instruction;
      for (size_t at = 0; independent && ReadCalcInstruction(field->code.data(), field->code.size(), at, &instruction);
           at = instruction.position + instruction.length) {
        if (instruction.opcode != OpPushField) continue;
        uint8_t key[256], relationship[256], fieldKey[256];
        uint16_t repetition = 1;
        CalcInstructionKey(instruction, key);
        independent = SplitFieldValueKey(key, relationship, fieldKey, &repetition) && relationship[0] == 0 &&
                      independent_.count(KeyText(fieldKey)) != 0;
      }
      entry.kind = independent ? kWhole : kBoth;
      if (independent) independent_.insert(entry.dependent);
    }
  }
  // Runs after the walk above, when independent_ is complete; tested sooner, an entry could be
  // widened to 2 for a calculation still to be found independent.
  for (auto& [key, list] : lists_) {
    if (!IsBelowSpecialLists(key)) continue;
    for (Entry& entry : list) {
      if (entry.kind == kWhole && independent_.count(entry.dependent) == 0) entry.kind = kBoth;
    }
  }
}

bool CalcDependencyLists::Rebuild(const std::vector<CalcDependencyField>& fields,
                                  const std::vector<CalcDependencyRelationship>& relationships) {
  *this = CalcDependencyLists();
  std::vector<const CalcDependencyField*> ordered;
  for (const CalcDependencyField& field : fields) {
    // Only the address is kept, and RecalcList follows it later, so the caller's vector must stay
    // alive and unchanged for as long as these lists are used.
    fields_[field.key] = &field;
    ordered.push_back(&field);
  }
  std::sort(ordered.begin(), ordered.end(),
            [](const CalcDependencyField* a, const CalcDependencyField* b) { return a->key < b->key; });
  // Match fields must be known before the formulas are read, since AddFieldRead and
  // DependenciesOfEntry look them up.
  for (const CalcDependencyRelationship& relationship : relationships) {
    matchFields_[relationship.key] = relationship.matchField;
    if (!relationship.matchField.empty()) AddEntry(relationship.matchField, relationship.key, kRelationship);
  }
  for (const CalcDependencyField* field : ordered) {
    switch (field->storageKind) {
      case 1:
        if (field->optionFlags != 0) DependenciesOfEntry(*field);
        break;
      case 3:
        if (!field->summarised.empty() && field->summarised != field->key) AddEntry(field->summarised, field->key, kWhole);
        if (!field->secondField.empty()) {
          // The flag is dropped: a summary is not marked unstored for what its second field reads.
          bool needsUnstored = false;
          AddFieldRead(field->key, reinterpret_cast<const uint8_t*>(field->secondField.data()), kWhole,
                       &needsUnstored);
        }
        break;
      case 2:
      case 4:
        DependenciesOfFormula(*field, true);
        break;
      default:
        break;
    }
  }
  // A circle ends the build: the lists are left as far as they got.
  std::vector<std::string> keys;
  for (const auto& [key, list] : lists_) {
    if (IsBelowSpecialLists(key)) keys.push_back(key);
  }
  // Closed after the field lists, so that each field's chain can be copied from its finished list.
  for (uint8_t special : {kCreationList, kModificationList, kCurrentDateList, kCalculationList}) {
    keys.push_back(SpecialKey(special));
  }
  for (const CalcDependencyField* field : ordered)
    if (field->storageKind == 3) summaryDependents_.insert(field->key);
  for (const std::string& key : keys) {
    // On this return the kinds are still unclassified, the related readers keep their 0, and the
    // summary dependents may be incomplete.
    if (!Propagate(key)) return false;
    const CalcDependencyField* field = FieldOf(key);
    if (field != nullptr && field->storageKind == 3)
      for (const Entry& entry : ListOf(key))
        if (entry.kind != kRelationship) summaryDependents_.insert(entry.dependent);
  }
  Classify();
  PropagateRelatedFields();
  return true;
}

// Reads the closed lists, so one look at a reader's list finds its whole chain of dependents.
void CalcDependencyLists::PropagateRelatedFields() {
  // The kind after the rebuild: a calculation that must be unstored is.
  auto storageKind = [&](const std::string& key) -> uint8_t {
    const CalcDependencyField* field = FieldOf(key);
    if (field == nullptr) return 0;
    return IsCalculation(field->storageKind) && mustBeUnstored_.count(key) ? 4 : field->storageKind;
  };
  const std::string every = EveryRelatedFieldKey();
  // Created before the walk, so the collecting list exists for each relationship and is itself
  // walked as one of its reads.
  for (auto& [relationship, reads] : relatedFields_) reads[every];
  // The fields following the readers walked so far, kept for the whole
  // pass.
  std::set<std::string> following;
  for (auto& [relationship, reads] : relatedFields_) {
    std::map<std::string, uint8_t>& reached = reads[every];
    for (auto& [read, fields] : reads) {
      std::vector<std::string> readers;
      for (const auto& [field, kind] : fields) readers.push_back(field);
      for (const std::string& reader : readers) {
        for (const Entry& entry : ListOf(reader))
          if (entry.kind != kRelationship) following.insert(entry.dependent);
        fields[reader] = reached[reader] = storageKind(reader);
      }
      for (const std::string& field : following) fields[field] = reached[field] = storageKind(field);
    }
  }
}

// Only fields present in [255] can be returned, so a changed standard field that is not listed
// there serves to find its dependents but is not in the result. A changed key without a list adds
// only itself.
std::vector<std::string> CalcDependencyLists::RecalcList(const std::vector<std::string>& changed,
                                                         bool includeIndependent) const {
  std::set<std::string> affected(changed.begin(), changed.end());
  for (const std::string& field : changed) {
    for (const Entry& entry : ListOf(field)) affected.insert(entry.dependent);
  }
  std::vector<std::string> recalc;
  for (const Entry& entry : ListOf(SpecialKey(kCalculationList))) {
    const CalcDependencyField* field = FieldOf(entry.dependent);
    if (entry.kind == kRelationship || (field != nullptr && field->storageKind == 4)) continue;
    if (affected.count(entry.dependent) || (includeIndependent && entry.kind == kWhole)) {
      recalc.push_back(entry.dependent);
    }
  }
  return recalc;
}

}  // namespace tabulo::core
