// Import of scripts: the ids drawn first so that scripts imported together
// find each other, then each script's steps translated and stored.
#include "import_scripts.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "calc/calc_record_source.h"
#include "calc_compiler.h"
#include "calc_formula_record.h"
#include "fields/field_area.h"
#include "node_cursor.h"
#include "rules/related_formula_document.h"
#include "relations/relationships.h"
#include "script_list_rules.h"
#include "step_calc.h"
#include "step_items.h"
#include "storage_facade.h"
#include "store_key.h"
#include "stored_steps.h"
#include "values/field_ref.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;
using scripts_dialog::ScriptKey;

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The layouts' names below [4][1][L][1] of the document's main slot.
std::vector<std::string> LayoutNames(DocRecord* document) {
  std::vector<std::string> names;
  StoreKey list, layout;
  KeyJoin2(list, KeyOfByte(4), KeyOfByte(1));
  NodeCursor entries(document->mainSlot, list);
  for (bool more = entries.open() && entries.First(layout); more; more = entries.Next(layout)) {
    StoreKey nameKey;
    KeyJoin2(nameKey, layout, KeyOfByte(1));
    uint8_t value[kMaxStoreData] = {};
    if (StoreGet(entries.slot(), nameKey, value)) names.push_back(PascalText(value));
  }
  return names;
}

class StepTranslation {
 public:
  StepTranslation(DocRecord* source, DocRecord* target, const std::map<ScriptKey, ScriptKey>& ids)
      : source_(source), target_(target), ids_(ids), sourceFields_(FieldDocumentOf(source)),
        targetFields_(FieldDocumentOf(target)), layouts_(LayoutNames(target)) {}

  bool unresolved = false;

  // A field value key (length byte first, at most 16 bytes) of the source
  // as the target's; empty when the target has no field of that name, type
  // and kind.
  std::string FieldRef(const std::string& key) {
    if (key.empty()) return key;
    uint8_t valueKey[kStoreKeyBytes] = {}, relationship[kStoreKeyBytes] = {}, fieldKey[kStoreKeyBytes] = {};
    std::memcpy(valueKey, key.data(), std::min(key.size(), sizeof valueKey));
    uint16_t repetition = 1;
    if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) return Unresolved();
    if (relationship[0] != 0) {
      // A related field: the relationship of that key must carry the same
      // name in both files.
      uint8_t here[256] = {}, there[256] = {};
      if (!GetRelationName(source_, relationship, here) || !GetRelationName(target_, relationship, there) ||
          PascalText(here) != PascalText(there))
        return Unresolved();
      return key;
    }
    uint8_t name[256] = {}, targetKey[kStoreKeyBytes] = {};
    if (!GetFieldName(&sourceFields_, fieldKey, name) || name[0] == 0) return Unresolved();
    if (IsFieldNameFree(&targetFields_, name, targetKey)) return Unresolved();
    uint8_t targetName[256] = {};
    uint8_t kind = 0, type = 0, targetKind = 0, targetType = 0;
    GetFieldTypeAndKind(&sourceFields_, fieldKey, &kind, &type);
    GetFieldTypeAndKind(&targetFields_, targetKey, &targetKind, &targetType);
    if (!GetFieldName(&targetFields_, targetKey, targetName) || PascalText(name) != PascalText(targetName) ||
        kind != targetKind || type != targetType)
      return Unresolved();
    uint8_t made[kStoreKeyBytes] = {};
    if (!MakeFieldValueKey(nullptr, targetKey, repetition, made) || made[0] >= scripts_dialog::kFieldRefSlot)
      return Unresolved();
    return std::string(reinterpret_cast<const char*>(made), size_t(made[0]) + 1);
  }

  void Translate(ScriptStep* step) {
    uint32_t flags = step->flags();
    uint8_t* block = step->record.data() + 6;
    if ((flags & scripts_dialog::kStepFileRef) && step->record[22] > 0) OtherFile(step);
    if (flags & 0x8000) {
      uint8_t here[256] = {}, there[256] = {};
      if (block[0] == 0 || !GetRelationName(source_, block, here) || !GetRelationName(target_, block, there) ||
          PascalText(here) != PascalText(there))
        EmptyBlock(block);
    }
    if (flags & 0x1) {
      const std::string key = FieldRef(std::string(reinterpret_cast<const char*>(block), size_t(std::min<uint8_t>(block[0], 15)) + 1));
      SetBlock(block, key);
    } else if ((flags & 0x4) && block[0] > 0) {
      const std::string name = PascalText(block);
      if (std::find(layouts_.begin(), layouts_.end(), name) == layouts_.end()) EmptyBlock(block);
    }
    if (step->code() == 1 && (flags & 0x10) && !(flags & scripts_dialog::kStepFileRef)) {
      const auto found = ids_.find(scripts_dialog::ToScriptKey(block));
      if (found == ids_.end()) EmptyBlock(block);
      else SetBlock(block, std::string(reinterpret_cast<const char*>(found->second.data()), size_t(found->second[0]) + 1));
    }
    const uint8_t code = step->code();
    if ((flags & 0x40) && (code == 22 || code == 28 || code == 35 || code == 36 || code == 39)) unresolved = true;
    if ((flags & scripts_dialog::kStepTextAttached) && !step->attached.empty()) Item(step);
    scripts_dialog::SetStepRecordLength(step);
  }

 private:
  std::string Unresolved() {
    unresolved = true;
    return std::string();
  }
  void EmptyBlock(uint8_t* block) {
    block[0] = 0;
    unresolved = true;
  }
  static void SetBlock(uint8_t* block, const std::string& key) {
    if (key.empty()) {
      block[0] = 0;
      return;
    }
    std::memcpy(block, key.data(), std::min<size_t>(key.size(), 16));
  }

  // The other file named again among the target's references.
  void OtherFile(ScriptStep* step) {
    uint8_t* reference = step->record.data() + 22;
    std::string name;
    uint8_t made[kStoreKeyBytes] = {};
    if (reference[0] > 6 || !ResolveFileReference(source_, reference, &name) ||
        !StoreFileReference(target_, name, made) || made[0] > 6) {
      reference[0] = 0;
      step->SetFlags(step->flags() & ~scripts_dialog::kStepFileRef);
      unresolved = true;
      return;
    }
    std::memcpy(reference, made, size_t(made[0]) + 1);
  }

  // A field reference slot of an item, translated in place.
  void ItemField(std::string* item, size_t at) {
    if (at + scripts_dialog::kFieldRefSlot > item->size()) return;
    const uint8_t length = std::min<uint8_t>(uint8_t((*item)[at]), 15);
    if (length == 0) return;
    const std::string key = FieldRef(item->substr(at, size_t(length) + 1));
    std::fill_n(item->begin() + long(at), scripts_dialog::kFieldRefSlot, '\0');
    std::copy(key.begin(), key.end(), item->begin() + long(at));
  }
  static uint8_t ByteAt(const std::string& item, size_t at) { return at < item.size() ? uint8_t(item[at]) : 0; }
  static int16_t Big16At(const std::string& item, size_t at) {
    return int16_t(ByteAt(item, at) << 8 | ByteAt(item, at + 1));
  }

  void Item(ScriptStep* step) {
    std::string& item = step->attached;
    switch (step->code()) {
      case 57:
        // A target from a field: its reference from byte 20, its length at 18.
        if (ByteAt(item, 9) != 0 && item.size() >= scripts_dialog::kOpenDocItemBytes) {
          const size_t length = std::min<size_t>({size_t(uint16_t(Big16At(item, 18))), 16, item.size() - 20});
          const std::string key = length > 0 ? FieldRef(item.substr(20, std::min<size_t>(length, size_t(ByteAt(item, 20)) + 1)))
                                             : std::string();
          item = item.substr(0, 20) + key + std::string(2, '\0');
          item[18] = 0;
          item[19] = char(key.size());
        }
        break;
      case 62:
        if (ByteAt(item, 0) == 1) ItemField(&item, 2);
        break;
      case 63:
        for (size_t at : {size_t(0), size_t(274), size_t(548)})
          if (ByteAt(item, at) == 1) ItemField(&item, at + 2);
        if (item.size() >= scripts_dialog::kMailItemBytes && Big16At(item, 844) == -1) ItemField(&item, 828);
        break;
      case 64:
        if (item.size() >= scripts_dialog::kDDEItemBytes) {
          if (Big16At(item, 0) == 0) ItemField(&item, 2);
          if (Big16At(item, 132) == 0) ItemField(&item, 134);
          if (Big16At(item, 264) == 0) ItemField(&item, 266);
        }
        break;
      case 65:
      case 111:
        if (ByteAt(item, 272) != 0) ItemField(&item, 0);
        break;
      case 68: case 72: case 76: case 77:
        if (!Calculation(&item)) {
          item.clear();
          unresolved = true;
        }
        break;
      case 91:
        // A replace by a calculation keeps its formula from byte 268.
        if (ByteAt(item, 1) == 2) {
          item.resize(std::min<size_t>(item.size(), 268));
          unresolved = true;
        }
        break;
      default: break;
    }
  }

  // A step calculation: its formula as the source shows it, compiled
  // again in the target; false when it does not compile there.
  bool Calculation(std::string* item) {
    StepCalc calc;
    if (!UnpackStepCalc(*item, &calc)) return false;
    const std::string text = fields_dialog::FormulaDisplayText(source_, calc.text, calc.code);
    RelatedFormulaDocument formulas(target_, &targetFields_, *CalcDocumentFormats(target_));
    const CalcCompileOutcome compiled = CompileFormulaText(formulas, text, nullptr);
    if (!compiled.compiled) return false;
    auto big = [](uint32_t n) { return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)}; };
    const uint32_t length = uint32_t(compiled.storedText.size()), codeLength = uint32_t(compiled.code.size());
    *item = std::string{char(calc.resultType), 0} + big(length) + big(0) + big(codeLength) + big(length) +
            compiled.storedText + std::string(compiled.code.begin(), compiled.code.end());
    return true;
  }

  DocRecord* source_;
  DocRecord* target_;
  const std::map<ScriptKey, ScriptKey>& ids_;
  FieldDocument sourceFields_, targetFields_;
  std::vector<std::string> layouts_;
};

// The names of the target's scripts, those being imported (not named yet) left out.
std::vector<std::string> TargetNames(DocRecord* target) {
  std::vector<std::string> names;
  for (const ScriptKey& id : scripts_dialog::StoredScriptOrder(target)) {
    const std::string name = scripts_dialog::ScriptName(target, id.data());
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// After a stop: the entries drawn for scripts left unimported deleted, and
// the Perform Script steps of the imported ones that name them emptied
// (those scripts stored again, their items written anew). *cleared tells
// whether a reference was emptied; the first write error.
int16_t DropUnimported(DocRecord* target, const std::vector<ScriptKey>& imported, const std::vector<ScriptKey>& left,
                       bool* cleared) {
  *cleared = false;
  for (const ScriptKey& id : imported) {
    std::vector<ScriptStep> steps = scripts_dialog::ReadScriptSteps(target, id.data());
    bool changed = false;
    for (ScriptStep& step : steps) {
      uint8_t* block = step.record.data() + 6;
      if (step.code() != 1 || !(step.flags() & 0x10) || (step.flags() & scripts_dialog::kStepFileRef) || block[0] == 0 ||
          std::find(left.begin(), left.end(), scripts_dialog::ToScriptKey(block)) == left.end())
        continue;
      block[0] = 0;
      scripts_dialog::SetStepRecordLength(&step);
      changed = true;
    }
    if (!changed) continue;
    *cleared = true;
    StoreKey items;
    KeyJoin3(items, KeyOfByte(17), KeyOfByte(5), id.data());
    KeyAppend(items, KeyOfByte(7));
    if (const int16_t error = IgnoreMissing(StoreDelete(target->mainSlot, items))) return error;
    scripts_dialog::CStepListDataSpec rows(target);
    for (const ScriptStep& step : steps) rows.AppendRow(std::string(), step);
    if (const int16_t error = rows.SaveSteps(id.data(), true)) return error;
  }
  scripts_dialog::CScriptListDataSpec list(target);
  if (!list.Fill()) return kErrDamagedPath;
  std::vector<int> rows;
  for (int row = 0; row < list.RowCount(); ++row)
    if (std::find(left.begin(), left.end(), list.RowAt(row).key) != left.end()) rows.push_back(row);
  return list.DeleteSelectedRows(rows);
}

}  // namespace

ScriptImport ImportScripts(DocRecord* source, DocRecord* target, const std::vector<ScriptKey>& chosen,
                           const std::string& suffix, const ImportProgress& progress) {
  ScriptImport outcome;
  if (source == target) {
    outcome.error = kImportFromItselfAlert;
    return outcome;
  }
  // The ids first: a script that performs another imported with it finds
  // the other's new id.
  std::map<ScriptKey, ScriptKey> ids;
  std::vector<std::pair<ScriptKey, ScriptKey>> order;
  for (const ScriptKey& id : chosen) {
    if (!scripts_dialog::ScriptExists(source, id.data()) || ids.count(id)) continue;
    const int32_t flags = scripts_dialog::ScriptFlags(source, id.data());
    ScriptKey made{};
    if ((outcome.error = scripts_dialog::CreateScript(target, std::string(), flags > 0 && (flags & 1), &made)) != 0)
      return outcome;
    ids[id] = made;
    order.emplace_back(id, made);
  }
  StoredScriptSteps stored;
  for (const auto& [from, made] : order) {
    StepTranslation translation(source, target, ids);
    scripts_dialog::CStepListDataSpec steps(target);
    int32_t number = -1;
    ScriptStep step;
    int16_t check = 0;
    while (stored.StepAfter(source, from, number, &number, &step, &check)) {
      if (check != 0) {
        // A damaged step or one of no known code: its code alone.
        const uint8_t code = step.code() >= 1 && step.code() <= 114 ? step.code() : 0;
        step = ScriptStep();
        step.record[1] = code;
        scripts_dialog::SetStepRecordLength(&step);
        translation.unresolved = true;
      } else if (step.flags() & scripts_dialog::kStepTextAttached) {
        std::string item;
        if (stored.FindStepItem(source, from, StepItemKey(step), &item)) step.attached = item;
        translation.Translate(&step);
      } else {
        translation.Translate(&step);
      }
      steps.AppendRow(std::string(), step);
      step = ScriptStep();
    }
    if (steps.RowCount() > 0 && (outcome.error = steps.SaveSteps(made.data(), true)) != 0) return outcome;
    const std::string name = scripts_dialog::ImportedScriptName(scripts_dialog::ScriptName(source, from.data()), suffix,
                                                                TargetNames(target));
    if ((outcome.error = scripts_dialog::RenameScript(target, made.data(), name)) != 0) return outcome;
    outcome.unresolved = outcome.unresolved || translation.unresolved;
    outcome.made.push_back(made);
    if (progress && !progress(outcome.made.size(), order.size()) && outcome.made.size() < order.size()) {
      std::vector<ScriptKey> left;
      for (size_t n = outcome.made.size(); n < order.size(); ++n) left.push_back(order[n].second);
      bool cleared = false;
      outcome.cancelled = true;
      outcome.error = DropUnimported(target, outcome.made, left, &cleared);
      outcome.unresolved = outcome.unresolved || cleared;
      return outcome;
    }
  }
  return outcome;
}

}  // namespace tabulo::scripts
