// Import of scripts: the ids drawn first so that scripts imported together
// find each other, then each script's steps translated and stored.
#include "import_scripts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "calc/calc_record_source.h"
#include "calc_compiler.h"
#include "calc_formula_record.h"
#include "calc_packed_record.h"
#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "export_order.h"
#include "fields/field_area.h"
#include "kept_settings.h"
#include "node_cursor.h"
#include "rules/related_formula_document.h"
#include "relations/relationships.h"
#include "script_list_rules.h"
#include "sorting/sort_specs.h"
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

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// The keys of the entries right below `node` of the slot, in key order.
std::vector<std::string> ChildKeys(int16_t slot, const uint8_t* node) {
  std::vector<std::string> keys;
  StoreKey child;
  NodeCursor entries(slot, node);
  for (bool more = entries.open() && entries.First(child); more; more = entries.Next(child)) keys.push_back(KeyText(child));
  return keys;
}

const uint8_t* KeyBytes(const std::string& key) { return reinterpret_cast<const uint8_t*>(key.data()); }

class StepTranslation {
 public:
  StepTranslation(DocRecord* source, DocRecord* target, const std::map<ScriptKey, ScriptKey>& ids,
                  const ScriptKey& from)
      : source_(source), target_(target), ids_(ids), from_(from), sourceFields_(FieldDocumentOf(source)),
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
    // A step that restores a kept setting the script does not keep leaves
    // that reference unresolved; the imported script keeps the setting
    // empty.
    const uint8_t code = step->code();
    if (flags & 0x40) {
      using scripts_dialog::KeptSetting;
      const bool find = code == 22 || code == 28, sort = code == 39, import = code == 35, exported = code == 36;
      const KeptSetting setting = find     ? KeptSetting::kFind
                                  : sort   ? KeptSetting::kSort
                                  : import ? KeptSetting::kImport
                                           : KeptSetting::kExport;
      if ((find || sort || import || exported) && !scripts_dialog::ScriptKeepsSetting(source_, from_.data(), setting)) {
        emptySettings_[size_t(setting)] = true;
        unresolved = true;
      }
    }
    if ((flags & scripts_dialog::kStepTextAttached) && !step->attached.empty()) Item(step);
    scripts_dialog::SetStepRecordLength(step);
  }

  // The settings the script keeps below its entry, carried to the target's
  // script `made`: the page setup and the other settings of [2] as they
  // are; the find requests [6], the sort order [10], the import order [11]
  // and the export order [12] with their fields found by name in the
  // target (each reference through FieldRef). The first error.
  int16_t KeptSettings(const ScriptKey& made) {
    StoreKey from, to;
    KeyJoin3(from, KeyOfByte(17), KeyOfByte(5), from_.data());
    KeyJoin3(to, KeyOfByte(17), KeyOfByte(5), made.data());
    for (uint8_t setting : {2, 6, 10, 11, 12}) {
      StoreKey source, target;
      KeyJoin2(source, from, KeyOfByte(setting));
      KeyJoin2(target, to, KeyOfByte(setting));
      if (StoreKeyExists(source_->mainSlot, source) &&
          !StoreCopyTree(source_->mainSlot, source, target_->mainSlot, target, false))
        return kErrDamagedPath;
    }
    if (const int16_t error = FindRequests(to)) return error;
    if (const int16_t error = SortOrder(to)) return error;
    if (const int16_t error = ImportOrder(to)) return error;
    if (const int16_t error = ExportOrder(to)) return error;
    for (size_t n = 0; n < emptySettings_.size(); ++n)
      if (emptySettings_[n])
        if (const int16_t error = scripts_dialog::KeepEmptySetting(target_, made.data(), scripts_dialog::KeptSetting(n)))
          return error;
    return kEngineNoErr;
  }

 private:
  // A field key of the source (one segment) as the target's; empty when
  // the target has none of its name, type and kind.
  std::string FieldKey(const uint8_t* fieldKey) {
    uint8_t value[kStoreKeyBytes] = {}, relationship[kStoreKeyBytes] = {}, field[kStoreKeyBytes] = {};
    uint16_t repetition = 1;
    if (fieldKey[0] == 0 || !MakeFieldValueKey(nullptr, fieldKey, 1, value)) return Unresolved();
    const std::string key = FieldRef(KeyText(value));
    if (key.empty()) return key;
    std::memcpy(value, key.data(), key.size());
    return SplitFieldValueKey(value, relationship, field, &repetition) ? KeyText(field) : Unresolved();
  }

  // Each request's criteria under the target's field keys; a criterion on
  // a field the target lacks is dropped, one on a related field kept when
  // its relationship has the same name in both files.
  int16_t FindRequests(const uint8_t* script) {
    const int16_t slot = target_->mainSlot;
    StoreKey list;
    KeyJoin3(list, script, KeyOfByte(6), KeyOfByte(5));
    for (const std::string& request : ChildKeys(slot, list)) {
      StoreKey at;
      KeyJoin2(at, list, KeyBytes(request));
      // All the request's criteria are read before any is written again:
      // two fields may trade their keys between the files.
      std::vector<std::pair<std::string, std::string>> criteria;
      for (const std::string& term : ChildKeys(slot, at)) {
        if (KeyCompare(KeyBytes(term), KeyOfByte(0))) continue;  // the omit mark
        StoreKey full;
        KeyJoin2(full, at, KeyBytes(term));
        uint8_t criterion[kMaxStoreData] = {};
        uint16_t length = 0;
        if (!StoreGetData(slot, full, criterion, &length)) {
          // A related field's criterion: kept when its relationship has the
          // same name in both files.
          uint8_t here[256] = {}, there[256] = {};
          if (GetRelationName(source_, KeyBytes(term), here) && GetRelationName(target_, KeyBytes(term), there) &&
              PascalText(here) == PascalText(there))
            continue;
          unresolved = true;
        } else {
          criteria.emplace_back(FieldRef(term), std::string(reinterpret_cast<const char*>(criterion), length));
        }
        if (const int16_t error = IgnoreMissing(StoreDelete(slot, full))) return error;
      }
      for (const auto& [key, criterion] : criteria) {
        if (key.empty()) continue;
        StoreKey full;
        KeyJoin2(full, at, KeyBytes(key));
        if (const int16_t error = StorePutData(slot, full, criterion.data(), int32_t(criterion.size()))) return error;
      }
    }
    return kEngineNoErr;
  }

  // Each entry's field (and its relationship) as the target's, its value
  // list found by name; entries left without a field are dropped when the
  // order is written again.
  int16_t SortOrder(const uint8_t* script) {
    StoreKey path;
    KeyJoin2(path, script, KeyOfByte(10));
    XHandle handle = nullptr;
    if (!ReadSortSpecs(target_->mainSlot, path, false, &handle)) {
      if (handle != nullptr) XDisposeHandle(handle);
      return kEngineNoErr;
    }
    const size_t count = size_t(XGetHandleSize(handle)) / sizeof(SortSpec);
    for (size_t n = 0; n < count; ++n) {
      SortSpec& spec = reinterpret_cast<SortSpec*>(*handle)[n];
      uint8_t value[kStoreKeyBytes] = {}, relationship[kStoreKeyBytes] = {}, field[kStoreKeyBytes] = {};
      uint16_t repetition = 1;
      const std::string key =
          MakeFieldValueKey(spec.relationshipKey[0] ? spec.relationshipKey : nullptr, spec.fieldKey, 1, value)
              ? FieldRef(KeyText(value))
              : Unresolved();
      if (!key.empty()) std::memcpy(value, key.data(), key.size());
      if (key.empty() || !SplitFieldValueKey(value, relationship, field, &repetition) || field[0] > 5) {
        spec.fieldKey[0] = 0;
        unresolved = true;
      } else {
        std::memcpy(spec.fieldKey, field, size_t(field[0]) + 1);
      }
      if (spec.options & kSortByValueList) ValueList(&spec);
    }
    const bool written = WriteSortSpecs(handle, target_->mainSlot, path, &targetFields_);
    XDisposeHandle(handle);
    if (!written) unresolved = true;
    return kEngineNoErr;
  }

  // The entry's value list named as in the source, among the target's.
  void ValueList(SortSpec* spec) {
    uint8_t name[256] = {}, key[kStoreKeyBytes] = {};
    if (spec->valueListKey[0] != 0 && CatalogGetNameEntryEx(source_, kCatalogValueLists, spec->valueListKey, name) &&
        name[0] != 0) {
      ChangeCaseCollapseBlanks(name);
      if (CatalogFindByName(target_, kCatalogValueLists, name, key) && key[0] <= 5) {
        std::memcpy(spec->valueListKey, key, size_t(key[0]) + 1);
        return;
      }
    }
    spec->options &= uint8_t(~kSortByValueList);
    spec->valueListKey[0] = 0;
    unresolved = true;
  }

  // The columns' fields as the target's (a column without one, left out,
  // as it is), then every field of the target that no column names as a
  // column left out, after the last.
  int16_t ImportOrder(const uint8_t* script) {
    const int16_t slot = target_->mainSlot;
    StoreKey path;
    KeyJoin2(path, script, KeyOfByte(11));
    if (!StoreKeyExists(slot, path)) return kEngineNoErr;
    std::vector<std::string> named;
    StoreKey last{};
    for (const std::string& column : ChildKeys(slot, path)) {
      StoreKey at;
      KeyJoin2(at, path, KeyBytes(column));
      KeyCopy(last, KeyBytes(column));
      uint8_t value[256] = {};
      // A mark byte, then the field's key.
      if (!StoreGet(slot, at, value) || value[0] < 2 || value[2] == 0 || value[2] + 2 > value[0]) continue;
      const std::string key = FieldKey(value + 2);
      uint8_t written[256] = {uint8_t(2 + (key.empty() ? 0 : uint8_t(key[0]))), value[1]};
      if (!key.empty()) std::memcpy(written + 2, key.data(), key.size());
      if (const int16_t error = StorePut(slot, at, written)) return error;
      if (!key.empty()) named.push_back(key);
    }
    StoreKey fields;
    KeyJoin2(fields, KeyOfByte(3), KeyOfByte(5));
    for (const std::string& field : ChildKeys(slot, fields)) {
      if (std::find(named.begin(), named.end(), field) != named.end() || field.size() > 250) continue;
      if (!KeyIncSerial(last)) break;
      StoreKey at;
      KeyJoin2(at, path, last);
      uint8_t value[256] = {uint8_t(1 + field.size()), 0};
      std::memcpy(value + 2, field.data(), field.size());
      if (const int16_t error = StorePut(slot, at, value)) return error;
    }
    return kEngineNoErr;
  }

  // Each exported field (and the break field of a summary listed per
  // break) as the target's: a related field kept when the target has a
  // relationship of its name, an entry whose field the target lacks
  // dropped; then the group-by fields.
  int16_t ExportOrder(const uint8_t* script) {
    const int16_t slot = target_->mainSlot;
    StoreKey order, groups;
    KeyJoin3(order, script, KeyOfByte(12), KeyOfByte(1));
    KeyJoin3(groups, script, KeyOfByte(12), KeyOfByte(2));
    for (const std::string& entry : ChildKeys(slot, order)) {
      StoreKey at;
      KeyJoin2(at, order, KeyBytes(entry));
      uint8_t value[256] = {};
      exchange::PackedFieldRef parts;
      bool kept = StoreGet(slot, at, value) &&
                  exchange::SplitPackedFieldRef(std::string(reinterpret_cast<const char*>(value + 1), value[0]), &parts);
      if (kept && !parts.relationshipName.empty()) {
        uint8_t relation[kStoreKeyBytes] = {};
        kept = FindRelationByName(target_, parts.relationshipName, relation);
      } else if (kept) {
        parts.fieldKey = FieldKey(KeyBytes(parts.fieldKey));
        kept = !parts.fieldKey.empty();
      }
      if (kept && !parts.breakFieldKey.empty()) {
        parts.breakFieldKey = FieldKey(KeyBytes(parts.breakFieldKey));
        kept = !parts.breakFieldKey.empty();
      }
      const std::string packed = kept ? exchange::PackFieldRef(parts) : std::string();
      if (!kept || packed.size() > 255) {
        unresolved = true;
        if (const int16_t error = IgnoreMissing(StoreDelete(slot, at))) return error;
        continue;
      }
      uint8_t written[256] = {uint8_t(packed.size())};
      std::memcpy(written + 1, packed.data(), packed.size());
      if (const int16_t error = StorePut(slot, at, written)) return error;
    }
    return GroupBy(groups);
  }

  // Each group-by entry (a field value key) as the target's: a related
  // field kept when its relationship has the same name in both files, one
  // the target lacks dropped.
  int16_t GroupBy(const uint8_t* groups) {
    const int16_t slot = target_->mainSlot;
    for (const std::string& entry : ChildKeys(slot, groups)) {
      StoreKey at;
      KeyJoin2(at, groups, KeyBytes(entry));
      uint8_t value[256] = {};
      const std::string key =
          StoreGet(slot, at, value) && value[0] > 0 ? FieldRef(KeyText(value)) : Unresolved();
      if (key.empty()) {
        if (const int16_t error = IgnoreMissing(StoreDelete(slot, at))) return error;
        continue;
      }
      uint8_t written[256] = {};
      std::memcpy(written, key.data(), key.size());
      if (const int16_t error = StorePut(slot, at, written)) return error;
    }
    return kEngineNoErr;
  }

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
        // A replace by a calculation: its formula, stored from byte 268 with
        // its length at 8, compiled again in the target.
        if (ByteAt(item, 1) == 2 && item.size() >= kReplaceCalcAt) {
          const uint32_t length = uint32_t(uint16_t(Big16At(item, 8))) << 16 | uint16_t(Big16At(item, 10));
          std::string packed = length <= item.size() - kReplaceCalcAt ? item.substr(kReplaceCalcAt, length) : "";
          if (packed.empty() || !Calculation(&packed)) {
            packed.clear();
            unresolved = true;
          }
          item = item.substr(0, kReplaceCalcAt) + packed;
          for (int n = 0; n < 4; ++n) item[size_t(8 + n)] = char(uint32_t(packed.size()) >> (24 - 8 * n));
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
    PackedCalc packed;
    packed.resultType = calc.resultType;
    packed.text = compiled.storedText;
    packed.code = compiled.code;
    const std::vector<uint8_t> record = PackCalcRecord(packed);
    item->assign(record.begin(), record.end());
    return true;
  }

  static constexpr size_t kReplaceCalcAt = 268;
  DocRecord* source_;
  DocRecord* target_;
  const std::map<ScriptKey, ScriptKey>& ids_;
  const ScriptKey from_;
  FieldDocument sourceFields_, targetFields_;
  std::vector<std::string> layouts_;
  // The settings steps restore that the source script does not keep.
  std::array<bool, scripts_dialog::kKeptSettingCount> emptySettings_{};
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
    StepTranslation translation(source, target, ids, from);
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
    if ((outcome.error = translation.KeptSettings(made)) != 0) return outcome;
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
