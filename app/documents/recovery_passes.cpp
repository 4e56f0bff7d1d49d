// The consistency passes over a rebuilt file (recovery_passes.h).
#include "recovery_passes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/byte_order.h"
#include "core/xcore.h"
#include "fields/field_area.h"
#include "fields/field_definitions.h"
#include "indexes/index_work_records.h"
#include "node_cursor.h"
#include "recovery_layout_objects.h"
#include "recovery_library.h"
#include "storage_facade.h"
#include "store_entries.h"
#include "store_key.h"
#include "stored_values.h"

namespace tabulo::documents {
namespace {

using core::NodeCursor;
using core::StoreKey;

constexpr size_t kValueBytes = 1024;
constexpr int kLongestFieldName = core::kMaxFieldNameLength;

// Keys of node 2 and below it.
const uint8_t kCurrentLayoutKey[] = {4, 1, 2, 1, 1};
const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};
const uint8_t kCreationVersionKey[] = {4, 1, 2, 1, 5};
const uint8_t kLastVersionKey[] = {4, 1, 2, 1, 8};
const uint8_t kOptionsRecordKey[] = {4, 1, 2, 1, 24};
const uint8_t kWindowRecordKey[] = {4, 1, 2, 1, 6};
const uint8_t kInfoRecordKey[] = {4, 1, 2, 1, 252};
const uint8_t kFieldListKey[] = {4, 1, 3, 1, 5};
const uint8_t kFieldNameIndexKey[] = {4, 1, 3, 1, 1};
const uint8_t kFieldClassListsKey[] = {4, 1, 3, 1, 2};
const uint8_t kFieldCountKey[] = {4, 1, 3, 1, 4};
const uint8_t kFieldBeyondListKey[] = {4, 1, 3, 1, 8};
const uint8_t kLayoutListKey[] = {4, 1, 4, 1, 5};
const uint8_t kLayoutIdIndexKey[] = {4, 1, 4, 1, 3};
const uint8_t kLayoutStateKey[] = {4, 1, 4, 1, 1};
const uint8_t kScriptListKey[] = {4, 1, 17, 1, 5};
const uint8_t kScriptIdIndexKey[] = {4, 1, 17, 1, 3};
const uint8_t kScriptNamesKey[] = {4, 1, 17, 1, 1};
const uint8_t kFindRequestsKey[] = {4, 1, 6, 1, 5};
const uint8_t kFileMarkerKey[] = {3, 2, 0xFF, 0xFE};
// The work area of the field ids records hold values for, kept in the file
// while the passes run (a large file's ids need not fit in memory).
const uint8_t kFieldsMetKey[] = {5, 4, 'F', 'l', 'd', 's'};

// Root keys: deleted (13 and 24 are made again by the passes), made to exist.
constexpr uint8_t kDroppedRootKeys[] = {9, 8, 7, 13, 14, 24, 61};
constexpr uint8_t kEmptyRootKeys[] = {10, 11, 12};
constexpr uint8_t kRecordsRoot = 5, kRecordListRoot = 13, kFieldsRoot = 3, kLayoutsRoot = 4, kScriptsRoot = 17,
                  kNumberedTableRoot = 25, kIndexMarkerRoot = 1;
constexpr uint8_t kValuesEndKey = 252;
// Catalogs checked by their objects' entries: file references,
// relationships, value lists; the nodes below a catalog's prefix.
constexpr uint8_t kFileReferencesCatalog = 32;
constexpr uint8_t kCheckedCatalogs[] = {251, kFileReferencesCatalog, 33};
constexpr uint8_t kCatalogObjectsNode = 5, kCatalogEntrySubKey = 1, kCatalogPositionsNode = 3, kCatalogNamesNode = 31;
constexpr int kLargestTableNumber = 5000, kLargestTableStep = 100;
constexpr int kSmallestWindowSide = 20;

// Sub-keys of a layout and of a field.
constexpr uint8_t kNameSubKey = 1, kRecordSubKey = 2, kFormulaSubKey = 5, kCompiledSubKey = 6;
constexpr uint8_t kLayoutPartsSubKey = 10, kLayoutDroppedSubKey = 15, kScriptStepsSubKey = 5;
constexpr uint8_t kLayoutStylesSubKey = 3, kLayoutObjectsSubKey = 4, kPartObjectsSubKey = 4;
// The settings a script keeps for its Import Records and Export Records
// steps, and the codes of those steps.
constexpr uint8_t kScriptImportOrderSubKey = 11, kScriptExportOrderSubKey = 12;
constexpr uint8_t kImportStep = '#', kExportStep = '$';
constexpr uint8_t kLayoutMadeSubKeys[] = {3, 5, 4};
// A stored part record: 31 bytes, as the layout's reader takes them.
constexpr uint16_t kStoredPartBytes = 31;
constexpr size_t kSummaryRecordMin = 19, kSummaryRecordMax = 34;

using Entry = StoreEntry;

std::vector<Entry> Entries(int16_t node) { return StoreEntries(node); }

const uint8_t* ByteKey(uint8_t number) { return core::KeyOfByte(number); }

bool IsByteKey(const uint8_t* key, uint8_t number) { return key[0] == 2 && key[1] == 1 && key[2] == number; }

// A well-formed serial id holding a sub-tree: an entry of a list of objects.
// The node's own counter [0] is not an entry.
bool IsObjectEntry(const Entry& entry) {
  return entry.subTree && core::KeyIsSerial(entry.key) && !IsByteKey(entry.key, 0);
}

std::vector<uint8_t> LengthPrefixed(const std::string& text) {
  size_t length = std::min<size_t>(text.size(), 255);
  std::vector<uint8_t> value(length + 1);
  value[0] = uint8_t(length);
  std::memcpy(value.data() + 1, text.data(), length);
  return value;
}

[[nodiscard]] int16_t PutText(int16_t node, const uint8_t* key, const std::string& text) {
  return core::StorePut(node, key, LengthPrefixed(text).data());
}

bool Exists(int16_t node, const uint8_t* key) { return core::StoreKeyExists(node, key); }

[[nodiscard]] int16_t PutBig(int16_t node, const uint8_t* key, const std::vector<uint8_t>& bytes) {
  XHandle handle = _XNewHandle(XSize(bytes.size()));
  if (handle == nullptr) return kErrMemFull;
  if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  int16_t error = core::StoreBigPut(node, key, handle, int32_t(bytes.size()));
  XDisposeHandle(handle);
  return error;
}

void MakeNode(int16_t parent, const uint8_t* key) { NodeCursor made(parent, key, NodeCursor::Missing::kCreate); }

// The key of a field's name in the name index: one segment of the name with
// its case changed and its blanks collapsed.
void FoldedNameKey(const std::string& name, uint8_t* key) {
  uint8_t typed[256], folded[256];
  typed[0] = uint8_t(std::min<size_t>(name.size(), 255));
  std::memcpy(typed + 1, name.data(), typed[0]);
  core::FoldFieldName(typed, folded);
  key[0] = uint8_t(folded[0] + 1);
  std::memcpy(key + 1, folded, size_t(folded[0]) + 1);
}

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), key[0] + 1); }

class Passes {
 public:
  Passes(int16_t slot, const RebuildCounts& counts, const RecoveryDefaults& texts, RecoveryProgress& progress)
      : fSlot(slot), fCounts(counts), fTexts(texts), fProgress(progress) {
    fReport.blocks = counts.blocks;
  }

  RecoveryReport Run() {
    Written(core::StorePutKey(fSlot, kFileMarkerKey));
    Written(IgnoreMissing(core::StoreDelete(fSlot, kFieldsMetKey)));
    fFieldsMet = NodeCursor(fSlot, kFieldsMetKey, NodeCursor::Missing::kCreate);
    fLibrary = std::make_unique<LibraryTally>(fSlot);
    Settings();
    if (GoingOn()) Records();
    if (GoingOn()) Layouts();
    if (GoingOn()) Fields();
    if (GoingOn()) Scripts();
    if (GoingOn()) NumberedTable();
    if (GoingOn()) Catalogs();
    if (GoingOn()) Indexes();
    if (GoingOn()) Finish();
    fReport.aborted = fAborted;
    return fReport;
  }

 private:
  bool GoingOn() const { return !fAborted; }
  // A write the disk refused ends the recovery as a cancel does: what was
  // rebuilt so far is not offered as the whole file.
  void Written(int16_t error) {
    if (error != kEngineNoErr) fAborted = true;
  }
  bool Poll() {
    if (!fAborted && !fProgress.GoOn()) fAborted = true;
    return !fAborted;
  }

  // Document settings: usage counters, texts, keys the passes rebuild.
  void Settings() {
    uint8_t info[59 * 4];
    uint16_t length = 0;
    if (core::StoreGetData(fSlot, kInfoRecordKey, info, &length) && length == sizeof info) {
      WriteBig32(info + 9 * 4, ReadBig32(info + 9 * 4) + 1);
      if (!Exists(fSlot, kOrderlyCloseKey)) WriteBig32(info + 8 * 4, ReadBig32(info + 8 * 4) + 1);
      Written(core::StorePutData(fSlot, kInfoRecordKey, info, sizeof info));
    }
    WindowRecord();
    Written(IgnoreMissing(core::StoreDelete(fSlot, kOrderlyCloseKey)));
    for (const uint8_t* key : {kCreationVersionKey, kLastVersionKey})
      if (!Exists(fSlot, key)) Written(PutText(fSlot, key, fTexts.versionText));
    for (uint8_t number : kDroppedRootKeys) Written(IgnoreMissing(core::StoreDelete(fSlot, ByteKey(number))));
    MakeNode(fSlot, kFindRequestsKey);
    for (uint8_t number : kEmptyRootKeys) MakeNode(fSlot, ByteKey(number));
    uint8_t options[kValueBytes];
    if (core::StoreGetData(fSlot, kOptionsRecordKey, options, &length)) {
      // Offsets count the stored length byte as 0.
      bool sound = length >= 22 && options[3] < 6 && options[9] < 6 && options[15] < 6 && options[21] < 32;
      if (!sound) Written(IgnoreMissing(core::StoreDelete(fSlot, kOptionsRecordKey)));
    }
  }

  // Whether the field's definition is stored and makes it a container.
  bool IsContainerField(const uint8_t* field) {
    NodeCursor fields(fSlot, kFieldListKey);
    if (!fields.open()) return false;
    NodeCursor entry(fields.slot(), field);
    uint8_t definition[kValueBytes];
    uint16_t length = 0;
    return entry.open() && core::StoreGetData(entry.slot(), ByteKey(kRecordSubKey), definition, &length) &&
           length == sizeof(TFieldDefinition) && definition[1] == core::kContainerType;
  }

  // The window record starts again from a new document's, keeping of the
  // stored one its view word, whether the file is kept exclusive (bit 0 of
  // its flags) and its rectangle when that is larger than 20 pixels each way.
  void WindowRecord() {
    shell::StoredWindowRecord fresh{}, stored{};
    shell::MakeDefaultWindowRecord(fTexts.window, &fresh);
    if (shell::GetStoredWindowRecord(fSlot, kWindowRecordKey, &stored)) {
      std::memcpy(fresh.viewBytes, stored.viewBytes, sizeof fresh.viewBytes);
      fresh.docFlags = (fresh.docFlags & ~uint32_t(1)) | (stored.docFlags & 1);
      const int height = stored.rect[2] - stored.rect[0], width = stored.rect[3] - stored.rect[1];
      if (height > kSmallestWindowSide && width > kSmallestWindowSide) {
        std::memcpy(fresh.rect, stored.rect, sizeof fresh.rect);
        std::memcpy(fresh.rectCopy, stored.rect, sizeof fresh.rectCopy);
      }
    }
    Written(shell::PutStoredWindowRecord(fSlot, kWindowRecordKey, fresh));
  }

  // The values of one record (or of the entry [3][8], examined alike).
  void ExamineValues(int16_t parent, const uint8_t* id) {
    NodeCursor record(parent, id);
    if (!record.open()) return;
    std::vector<const uint8_t*> dropped;
    std::vector<Entry> values = Entries(record.slot());
    int32_t kept = 0;
    for (const Entry& value : values) {
      if (core::KeyOrder(value.key, ByteKey(kValuesEndKey)) >= 0) break;
      StoreKey field;
      core::KeyCopy(field, value.key);
      core::KeyNormSerial(field);
      bool sound = value.key[0] >= 2 && core::KeyIsSerial(field) && value.key[0] - field[0] <= 2 &&
                   (!value.value.empty() || value.subTree);
      // A container value names a library object by its id.
      if (sound && IsContainerField(field)) {
        std::vector<uint8_t> id(1, uint8_t(value.value.size()));
        id.insert(id.end(), value.value.begin(), value.value.end());
        sound = !value.subTree && fLibrary->Exists(id.data());
        if (sound) fLibrary->CountRecordUse(id.data());
      }
      if (sound) {
        Written(core::StorePut(fFieldsMet.slot(), field, field));
        ++kept;
      } else {
        dropped.push_back(value.key);
        ++fReport.fieldValuesDeleted;
      }
    }
    for (const uint8_t* key : dropped) Written(IgnoreMissing(core::StoreDelete(record.slot(), key)));
    fLargestRecord = std::max(fLargestRecord, kept);
  }

  // Records: malformed entries go, the all-records list is made afresh.
  void Records() {
    fProgress.Step(kRecoveringRecords, fCounts.records);
    NodeCursor fields(fSlot, ByteKey(kFieldsRoot), NodeCursor::Missing::kCreate);
    if (Exists(fields.slot(), ByteKey(8))) ExamineValues(fields.slot(), ByteKey(8));
    NodeCursor records(fSlot, ByteKey(kRecordsRoot), NodeCursor::Missing::kCreate);
    NodeCursor list(fSlot, ByteKey(kRecordListRoot), NodeCursor::Missing::kCreate);
    std::vector<Entry> entries = Entries(records.slot());
    StoreKey last;
    core::KeyClear(last);
    for (const Entry& entry : entries) {
      if (!Poll()) return;
      if (IsByteKey(entry.key, 0) && !entry.subTree) continue;  // the records' counter, set below
      if (IsObjectEntry(entry)) {
        ExamineValues(records.slot(), entry.key);
        Written(core::StorePutKey(list.slot(), entry.key));
        core::KeyCopy(last, entry.key);
      } else {
        Written(IgnoreMissing(core::StoreDelete(records.slot(), entry.key)));
        ++fReport.recordEntriesDeleted;
      }
    }
    if (last[0] != 0) Written(core::StorePut(records.slot(), ByteKey(0), last));
    else Written(IgnoreMissing(core::StoreDelete(records.slot(), ByteKey(0))));
  }

  // A layout entry made whole: name, record, parts.
  void RepairLayout(int16_t layouts, const uint8_t* id) {
    NodeCursor layout(layouts, id, NodeCursor::Missing::kCreate);
    int16_t node = layout.slot();
    if (!Exists(node, ByteKey(kNameSubKey))) Written(PutText(node, ByteKey(kNameSubKey), fTexts.layoutName));
    if (!Exists(node, ByteKey(kRecordSubKey))) {
      uint8_t record[14] = {};
      WriteBig16(record, 15);
      for (int i = 0; i < 4; ++i) WriteBig16(record + 6 + 2 * i, 36);
      Written(core::StorePutData(node, ByteKey(kRecordSubKey), record, sizeof record));
    }
    for (uint8_t sub : kLayoutMadeSubKeys) MakeNode(node, ByteKey(sub));
    NodeCursor parts(node, ByteKey(kLayoutPartsSubKey));
    if (!parts.open()) {
      Written(IgnoreMissing(core::StoreDelete(node, ByteKey(kLayoutPartsSubKey))));
      parts = NodeCursor(node, ByteKey(kLayoutPartsSubKey), NodeCursor::Missing::kCreate);
    }
    for (const Entry& part : Entries(parts.slot())) {
      if (IsByteKey(part.key, 0) && !part.subTree) continue;  // the parts' counter
      bool sound = false;
      if (part.subTree) {
        NodeCursor inside(parts.slot(), part.key);
        uint8_t bytes[kValueBytes];
        uint16_t length = 0;
        sound = core::StoreGetData(inside.slot(), ByteKey(kRecordSubKey), bytes, &length) && length >= kStoredPartBytes;
      }
      if (!sound) Written(IgnoreMissing(core::StoreDelete(parts.slot(), part.key)));
    }
    CheckObjects(node, parts.slot());
    Written(IgnoreMissing(core::StoreDelete(node, ByteKey(kLayoutDroppedSubKey))));
  }

  // A layout's objects: those that name nothing valid go; the pictures kept
  // are tallied as layout references; the layout is saved when it changed,
  // its parts naming the objects they held by their new numbers.
  void CheckObjects(int16_t layout, int16_t parts) {
    XHandle handle = nullptr;
    int32_t length = 0;
    if (core::StoreBigGet(layout, ByteKey(kLayoutObjectsSubKey), &handle, &length) != 0 || handle == nullptr) {
      XDisposeHandle(handle);
      return;
    }
    const std::vector<uint8_t> stored(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
    XDisposeHandle(handle);
    NodeCursor styles(layout, ByteKey(kLayoutStylesSubKey));
    LayoutObjectChecks checks;
    checks.styleExists = [&](const uint8_t* key) { return styles.open() && Exists(styles.slot(), key); };
    checks.libraryObjectExists = [&](const uint8_t* id) { return fLibrary->Exists(id); };
    const CheckedLayoutObjects checked = CheckLayoutObjects(stored.data(), stored.size(), checks);
    for (const std::vector<uint8_t>& picture : checked.pictures) fLibrary->CountLayoutUse(picture.data());
    if (checked.deleted == 0) return;
    Written(PutBig(layout, ByteKey(kLayoutObjectsSubKey), checked.objects));
    for (const Entry& part : Entries(parts)) {
      NodeCursor inside(parts, part.key);
      handle = nullptr;  // a handle given to the read is filled, not made
      if (!inside.open() || core::StoreBigGet(inside.slot(), ByteKey(kPartObjectsSubKey), &handle, &length) != 0 ||
          handle == nullptr) {
        XDisposeHandle(handle);
        continue;
      }
      const std::vector<uint8_t> list(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
      XDisposeHandle(handle);
      Written(PutBig(inside.slot(), ByteKey(kPartObjectsSubKey), RenumberPartObjects(list, checked.newIndex)));
    }
  }

  // Keeps an id index's entries whose object exists; the whole index goes
  // when it does not list every object (the core makes it again at open).
  void CheckIdIndex(const uint8_t* indexKey, int16_t objects, size_t objectCount) {
    NodeCursor index(fSlot, indexKey);
    if (!index.open()) return;
    size_t listed = 0;
    for (const Entry& entry : Entries(index.slot())) {
      // An entry's value is the object's id, a key without its length byte.
      std::vector<uint8_t> id(1, uint8_t(entry.value.size()));
      id.insert(id.end(), entry.value.begin(), entry.value.end());
      if (core::KeyIsWellFormed(id.data()) && id[0] > 0 && Exists(objects, id.data())) ++listed;
      else Written(IgnoreMissing(core::StoreDelete(index.slot(), entry.key)));
    }
    if (listed != objectCount) Written(IgnoreMissing(core::StoreDelete(fSlot, indexKey)));
  }

  void Layouts() {
    fProgress.Step(kRecoveringLayouts, fCounts.layouts);
    Written(IgnoreMissing(core::StoreDelete(fSlot, ByteKey(24))));
    Written(IgnoreMissing(core::StoreDelete(fSlot, kLayoutStateKey)));
    NodeCursor area(fSlot, ByteKey(kLayoutsRoot), NodeCursor::Missing::kCreate);
    NodeCursor layouts(fSlot, kLayoutListKey, NodeCursor::Missing::kCreate);
    StoreKey last;
    core::KeyClear(last);
    size_t count = 0;
    for (const Entry& entry : Entries(layouts.slot())) {
      if (!Poll()) return;
      if (IsObjectEntry(entry)) {
        RepairLayout(layouts.slot(), entry.key);
        core::KeyCopy(last, entry.key);
        ++count;
      } else {
        Written(IgnoreMissing(core::StoreDelete(layouts.slot(), entry.key)));
      }
    }
    CheckIdIndex(kLayoutIdIndexKey, layouts.slot(), count);
    if (count == 0) {
      // A file without a layout gets one, and it becomes the current one.
      StoreKey id;
      core::KeyClear(id);
      core::KeyIncSerial(id);
      RepairLayout(layouts.slot(), id);
      NodeCursor index(fSlot, kLayoutIdIndexKey, NodeCursor::Missing::kCreate);
      Written(core::StorePut(index.slot(), id, id));
      core::KeyCopy(last, id);
      uint8_t current[16];
      std::memcpy(current, id, size_t(id[0]) + 1);
      Written(core::StorePut(fSlot, kCurrentLayoutKey, current));
      Written(IgnoreMissing(core::StoreDelete(fSlot, kOptionsRecordKey)));
    }
    Written(core::StorePut(area.slot(), ByteKey(0), last));
  }

  // A name free in the index: the name itself, then the name with a letter
  // "a" to "z" after it, then with a number, so that no two fields share one.
  std::string UniqueName(int16_t index, const std::string& name) {
    auto taken = [&](const std::string& candidate) {
      StoreKey key;
      FoldedNameKey(candidate, key);
      return Exists(index, key);
    };
    if (!taken(name)) return name;
    std::string base = name.size() > size_t(kLongestFieldName - 2) ? name.substr(0, kLongestFieldName - 2) : name;
    for (char letter = 'a'; letter <= 'z'; ++letter)
      if (!taken(base + letter)) return base + letter;
    for (int number = 1;; ++number) {
      std::string suffix = std::to_string(number);
      std::string stem = name.substr(0, std::min(name.size(), size_t(kLongestFieldName) - suffix.size()));
      if (!taken(stem + suffix)) return stem + suffix;
    }
  }

  void IndexFieldName(int16_t index, const std::string& name, const uint8_t* id) {
    StoreKey key;
    FoldedNameKey(name, key);
    Written(core::StorePut(index, key, id));
  }

  void Fields() {
    fProgress.Step(kRecoveringFields, 2 * fLargestRecord + 1);
    core::FieldDocument document{fSlot, fSlot, fTexts.language, 0, false, false};
    NodeCursor fields(fSlot, kFieldListKey, NodeCursor::Missing::kCreate);
    int32_t recreated = 0, renamed = 0, redefined = 0, reformulated = 0;
    // Fields whose values records hold but whose definition was lost.
    for (const Entry& met : Entries(fFieldsMet.slot())) {
      if (!Poll()) return;
      const uint8_t* id = met.key;
      if (Exists(fields.slot(), id)) continue;
      MakeNode(fields.slot(), id);
      ++recreated;
    }
    std::vector<Entry> entries = Entries(fields.slot());
    StoreKey last;
    core::KeyClear(last);
    int nameNumber = 0;
    struct Named {
      StoreKey id;
      std::string name;
    };
    std::vector<Named> named;
    for (const Entry& entry : entries) {
      if (!Poll()) return;
      if (!IsObjectEntry(entry)) {
        Written(IgnoreMissing(core::StoreDelete(fields.slot(), entry.key)));
        continue;
      }
      NodeCursor field(fields.slot(), entry.key);
      uint8_t bytes[kValueBytes];
      uint16_t length = 0;
      std::string name;
      if (core::StoreGet(field.slot(), ByteKey(kNameSubKey), bytes)) name.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
      if (name.empty()) {
        name = fTexts.fieldName + std::to_string(++nameNumber);
        ++renamed;
      }
      if (name.size() > size_t(kLongestFieldName)) name.resize(kLongestFieldName);
      TFieldDefinition definition{};
      bool defined = core::StoreGetData(field.slot(), ByteKey(kRecordSubKey), bytes, &length) &&
                     length == sizeof(TFieldDefinition);
      core::GetFieldDef(&document, entry.key, &definition);
      if (!defined) {
        // A standard text field in the language of the program.
        definition = TFieldDefinition{};
        definition.storageKind = core::kStandardField;
        definition.dataType = core::kTextType;
        definition.indexLanguage = fTexts.language;
        definition.access = 1;
        definition.repetitions = 1;
        Written(core::PutFieldDef(&document, entry.key, definition));
        ++redefined;
      }
      if (definition.storageKind == core::kStoredCalculation || definition.storageKind == core::kUnstoredCalculation) {
        bool replaced = false;
        if (!Exists(field.slot(), ByteKey(kFormulaSubKey))) {
          Written(PutText(field.slot(), ByteKey(kFormulaSubKey), fTexts.formula));
          replaced = true;
        }
        if (!Exists(field.slot(), ByteKey(kCompiledSubKey))) {
          Written(core::StorePutData(field.slot(), ByteKey(kCompiledSubKey), nullptr, 0));
          replaced = true;
        }
        reformulated += replaced ? 1 : 0;
      } else if (definition.storageKind == core::kSummaryField) {
        bool sound = core::StoreGetData(field.slot(), ByteKey(kFormulaSubKey), bytes, &length) &&
                     length >= kSummaryRecordMin && length <= kSummaryRecordMax;
        if (!sound) {
          uint8_t summary[kSummaryRecordMin] = {1};
          Written(core::StorePutData(field.slot(), ByteKey(kFormulaSubKey), summary, sizeof summary));
          ++reformulated;
        }
      }
      if (definition.indexOptions & 1) fReindex = true;
      Named one;
      core::KeyCopy(one.id, entry.key);
      one.name = name;
      named.push_back(one);
      core::KeyCopy(last, entry.key);
    }
    fReport.fieldsRepaired = std::max({recreated, renamed, redefined, reformulated});
    Written(IgnoreMissing(core::StoreDelete(fSlot, kFieldClassListsKey)));
    Written(IgnoreMissing(core::StoreDelete(fSlot, kFieldCountKey)));
    NodeCursor area(fSlot, ByteKey(kFieldsRoot), NodeCursor::Missing::kCreate);
    if (last[0] != 0) Written(core::StorePut(area.slot(), ByteKey(0), last));
    Written(IgnoreMissing(core::StoreDelete(fSlot, kFieldNameIndexKey)));
    NodeCursor index(fSlot, kFieldNameIndexKey, NodeCursor::Missing::kCreate);
    for (const Named& field : named) {
      std::string unique = UniqueName(index.slot(), field.name);
      IndexFieldName(index.slot(), unique, field.id);
      NodeCursor node(fields.slot(), field.id);
      Written(PutText(node.slot(), ByteKey(kNameSubKey), unique));
    }
    Written(core::CheckFieldLists(&document));
  }

  // The import and export orders a script keeps go when none of its steps
  // imports or exports.
  void DropUnusedStepSettings(int16_t scripts, const uint8_t* id) {
    NodeCursor script(scripts, id);
    NodeCursor steps(script.slot(), ByteKey(kScriptStepsSubKey));
    bool imports = false, exports = false;
    if (steps.open())
      for (const Entry& step : Entries(steps.slot())) {
        const uint8_t code = step.value.empty() ? 0 : step.value[0];
        imports = imports || code == kImportStep;
        exports = exports || code == kExportStep;
      }
    if (!imports) Written(IgnoreMissing(core::StoreDelete(script.slot(), ByteKey(kScriptImportOrderSubKey))));
    if (!exports) Written(IgnoreMissing(core::StoreDelete(script.slot(), ByteKey(kScriptExportOrderSubKey))));
  }

  void Scripts() {
    if (!Exists(fSlot, ByteKey(kScriptsRoot))) return;
    fProgress.Step(kRecoveringScripts, fCounts.scripts + 1);
    Written(IgnoreMissing(core::StoreDelete(fSlot, kScriptNamesKey)));
    NodeCursor scripts(fSlot, kScriptListKey, NodeCursor::Missing::kCreate);
    StoreKey last;
    core::KeyClear(last);
    size_t count = 0;
    for (const Entry& entry : Entries(scripts.slot())) {
      if (!Poll()) return;
      bool sound = IsObjectEntry(entry);
      if (sound) {
        NodeCursor script(scripts.slot(), entry.key);
        sound = Exists(script.slot(), ByteKey(kNameSubKey)) && Exists(script.slot(), ByteKey(kScriptStepsSubKey));
      }
      if (!sound) {
        Written(IgnoreMissing(core::StoreDelete(scripts.slot(), entry.key)));
        continue;
      }
      DropUnusedStepSettings(scripts.slot(), entry.key);
      core::KeyCopy(last, entry.key);
      ++count;
    }
    CheckIdIndex(kScriptIdIndexKey, scripts.slot(), count);
    if (count == 0) {
      Written(IgnoreMissing(core::StoreDelete(fSlot, ByteKey(kScriptsRoot))));
      return;
    }
    NodeCursor area(fSlot, ByteKey(kScriptsRoot));
    Written(core::StorePut(area.slot(), ByteKey(0), last));
  }

  // The numbered table keeps entries of one number segment from 0 to 5000,
  // each no more than 100 above the one before, with a value.
  void NumberedTable() {
    NodeCursor table(fSlot, ByteKey(kNumberedTableRoot));
    if (!table.open()) return;
    int32_t previous = -1;
    for (const Entry& entry : Entries(table.slot())) {
      bool number = entry.key[0] == 3 && entry.key[1] == 2;
      int32_t value = number ? core::KeyToNumber(entry.key) : -1;
      bool sound = number && value >= 0 && value <= kLargestTableNumber &&
                   (previous < 0 || value <= previous + kLargestTableStep) && !entry.value.empty();
      if (sound) previous = value;
      else Written(IgnoreMissing(core::StoreDelete(table.slot(), entry.key)));
    }
  }

  // The catalogs: the library objects first, kept while something refers
  // to them; then file references, relationships and value lists, where an
  // object without its entry record goes and the named kinds keep position
  // and name entries of existing objects only, every object getting both.
  void Catalogs() {
    const bool checked = fLibrary->CheckCatalog([this] { return Poll(); });
    Written(fLibrary->refused());
    if (!checked) return;
    for (uint8_t prefix : kCheckedCatalogs) {
      if (!Poll()) return;
      NodeCursor catalog(fSlot, ByteKey(prefix));
      if (!catalog.open()) continue;
      NodeCursor objects(catalog.slot(), ByteKey(kCatalogObjectsNode));
      if (!objects.open()) {
        Written(IgnoreMissing(core::StoreDelete(fSlot, ByteKey(prefix))));
        continue;
      }
      std::vector<std::string> kept;
      for (const Entry& entry : Entries(objects.slot())) {
        if (!Poll()) return;
        bool sound = IsObjectEntry(entry);
        if (sound) {
          NodeCursor object(objects.slot(), entry.key);
          sound = Exists(object.slot(), ByteKey(kCatalogEntrySubKey));
        }
        if (sound) kept.push_back(KeyText(entry.key));
        else Written(IgnoreMissing(core::StoreDelete(objects.slot(), entry.key)));
      }
      if (prefix != kFileReferencesCatalog) CheckNamedObjects(catalog.slot(), kept);
    }
  }

  void CheckNamedObjects(int16_t catalog, const std::vector<std::string>& objects) {
    const std::set<std::string> existing(objects.begin(), objects.end());
    std::set<std::string> placed;
    NodeCursor positions(catalog, ByteKey(kCatalogPositionsNode), NodeCursor::Missing::kCreate);
    uint32_t next = 0;
    for (const Entry& entry : Entries(positions.slot())) {
      // An entry's value is the object's id, a key without its length byte.
      std::string id(1, char(entry.value.size()));
      id.append(entry.value.begin(), entry.value.end());
      const bool sound = entry.key[0] == 5 && !entry.value.empty() && existing.count(id) && !placed.count(id);
      if (!sound) {
        Written(IgnoreMissing(core::StoreDelete(positions.slot(), entry.key)));
        continue;
      }
      placed.insert(id);
      next = std::max(next, core::KeyToLong(entry.key) + 1);
    }
    NodeCursor names(catalog, ByteKey(kCatalogNamesNode), NodeCursor::Missing::kCreate);
    std::set<std::string> named;
    for (const Entry& entry : Entries(names.slot())) {
      const std::string id = KeyText(entry.key);
      if (existing.count(id) && !entry.value.empty() && entry.value[0] > 0) named.insert(id);
      else Written(IgnoreMissing(core::StoreDelete(names.slot(), entry.key)));
    }
    int nameNumber = 0;
    for (const std::string& text : objects) {
      const uint8_t* id = reinterpret_cast<const uint8_t*>(text.data());
      if (!placed.count(text)) {
        StoreKey number;
        Written(core::StorePut(positions.slot(), core::KeyFromLong(number, next++), id));
      }
      if (!named.count(text)) Written(PutText(names.slot(), id, fTexts.fieldName + std::to_string(++nameNumber)));
    }
  }

  // The marker of sound indexes, and every record indexed again when a
  // field asked for it.
  void Indexes() {
    Written(IgnoreMissing(core::StoreDelete(fSlot, ByteKey(kIndexMarkerRoot))));
    Written(core::StorePutKey(fSlot, ByteKey(kIndexMarkerRoot)));
    if (!fReindex) return;
    fProgress.Step(kRecoveringIndexes, fCounts.records);
    NodeCursor records(fSlot, ByteKey(kRecordsRoot));
    if (!records.open()) return;
    for (const Entry& entry : Entries(records.slot())) {
      if (!Poll()) return;
      if (IsObjectEntry(entry)) core::StoreInvertRecord(fSlot, entry.key, false);
    }
  }

  void Finish() {
    fProgress.Step(kRecoveryFinishing, 3);
    if (!Poll()) return;
    fFieldsMet = NodeCursor();
    Written(IgnoreMissing(core::StoreDelete(fSlot, kFieldsMetKey)));
    Written(fLibrary->Drop());
    if (!Poll()) return;
    Written(core::StoreCompressFile(fSlot));
    Poll();
  }

  int16_t fSlot;
  RebuildCounts fCounts;
  const RecoveryDefaults& fTexts;
  RecoveryProgress& fProgress;
  RecoveryReport fReport;
  bool fAborted = false;
  bool fReindex = false;
  int32_t fLargestRecord = 0;
  NodeCursor fFieldsMet;
  std::unique_ptr<LibraryTally> fLibrary;
};

}  // namespace

RecoveryReport RunRecoveryPasses(int16_t slot, const RebuildCounts& counts, const RecoveryDefaults& texts,
                                 RecoveryProgress& progress) {
  return Passes(slot, counts, texts, progress).Run();
}

}  // namespace tabulo::documents
