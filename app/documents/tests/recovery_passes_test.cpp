// The recovery passes over a file with faults put in on purpose: malformed
// record entries and values go and are counted, fields that lost their
// definition or name get defaults, fields named alike end distinct, a file
// without layouts gets one, catalog objects without their entry go and named
// ones get a place and a name, an indexed field brings the indexing step, a
// stop leaves the caller a file to delete, library objects are kept by the
// references records and layouts hold and counted by them, layout objects
// naming nothing valid go, and a script keeps the import and export orders
// only of the steps it has, and the window record starts again from a new
// document's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/item_list.h"
#include "core/byte_order.h"
#include "core/xcore.h"
#include "fields/field_area.h"
#include "key_listing.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "layout_store_writer.h"
#include "new_document_keys.h"
#include "recovery_passes.h"
#include "storage_fixture.h"
#include "stored_values.h"
#include "store_entries.h"

namespace tabulo::documents {
namespace {

class CountingProgress : public RecoveryProgress {
 public:
  void Step(RecoveryStep step, int32_t range) override {
    steps.emplace_back(step, range);
    if (step == stopAtStep) stopAfter = polls;
  }
  bool GoOn() override { return ++polls <= stopAfter; }
  std::vector<std::pair<int, int32_t>> steps;
  int polls = 0;
  int stopAfter = 1 << 30;
  int stopAtStep = -1;  // the user stops at the first poll of this step
};

RecoveryDefaults Texts() {
  RecoveryDefaults texts{"Pro 5.0", "Layout", "Field ", "Recovered", 0};
  texts.window.clientRect = {0, 0, 400, 600};
  return texts;
}

const uint8_t kRecordsKey[] = {2, 1, 5};
const uint8_t kLayoutsKey[] = {4, 1, 4, 1, 5};

class Recovery : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    file_ = NewFile("Recovered.TQ5");
    ASSERT_EQ(WriteInitialKeys(file_), 0);
  }

  int16_t Node(int16_t parent, const uint8_t* key) {
    int16_t node = 0;
    core::StoreNewCursor(&node);
    EXPECT_TRUE(core::StoreDescendOrMake(parent, key, node));
    nodes_.push_back(node);
    return node;
  }
  int16_t Path(const uint8_t* areaKey, const uint8_t* key) { return Node(Node(file_, areaKey), key); }
  static void PutText(int16_t slot, const uint8_t* key, const std::string& text) {
    std::vector<uint8_t> value(1, uint8_t(text.size()));
    value.insert(value.end(), text.begin(), text.end());
    ASSERT_EQ(core::StorePut(slot, key, value.data()), 0);
  }
  void Field(uint8_t id, const std::string& name, bool defined, uint8_t dataType = core::kTextType) {
    const uint8_t key[] = {2, 1, id};
    int16_t field = Path(core::kFieldListKey, key);
    if (!name.empty()) PutText(field, core::KeyOfByte(1), name);
    if (defined) {
      core::FieldDocument document{file_, file_, 0, 0, false, false};
      TFieldDefinition definition{1, dataType, 0, 0, 0, 1, 0, 0, 1};
      ASSERT_EQ(core::PutFieldDef(&document, key, definition), 0);
    }
  }
  // A record's value of a field, as its bytes.
  void Value(uint8_t record, uint8_t field, const std::vector<uint8_t>& bytes) {
    const uint8_t recordKey[] = {2, 1, record}, valueKey[] = {2, 1, field};
    ASSERT_EQ(core::StorePutData(Path(kRecordsKey, recordKey), valueKey, bytes.data(), uint16_t(bytes.size())), 0);
  }
  // A library object: its entry record names one picture item; without the
  // entry only the item's data is there.
  void LibraryObject(uint8_t id, uint32_t checksum, bool withEntry) {
    const uint8_t key[] = {2, 1, id}, objects[] = {4, 1, 31, 1, 5}, pictureKey[] = {2, 1, 2}, picture[] = {2, 'p', 'i'};
    int16_t object = Path(objects, key);
    ASSERT_EQ(core::StorePut(object, pictureKey, picture), 0);
    if (!withEntry) return;
    core::ItemList list;
    core::ItemListClear(&list);
    list.itemCount = 1;
    list.items[0].type = core::FourCharCode("PICT");
    list.items[0].size = 2;
    list.checksum = checksum;
    list.useCount = 7;  // counts the damage left wrong
    uint8_t entry[core::kEntryRecordLimit];
    core::ItemListToEntry(&list, entry);
    ASSERT_EQ(core::StorePut(object, core::KeyOfByte(1), entry), 0);
  }
  bool LibraryEntry(uint8_t id, core::ItemList* list) {
    const uint8_t key[] = {2, 1, id}, objects[] = {4, 1, 31, 1, 5};
    uint8_t entry[256] = {};
    return core::StoreKeyExists(Node(file_, objects), key) && core::StoreGet(Path(objects, key), core::KeyOfByte(1), entry) &&
           core::ItemListFromEntry(entry, entry[0] + 1, list);
  }
  std::vector<uint8_t> Big(int16_t node, const uint8_t* key) {
    XHandle handle = nullptr;
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    if (core::StoreBigGet(node, key, &handle, &length) == 0 && handle != nullptr)
      bytes.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
    XDisposeHandle(handle);
    return bytes;
  }
  void PutBig(int16_t node, const uint8_t* key, const std::vector<uint8_t>& bytes) {
    XHandle handle = _XNewHandle(XSize(bytes.size()));
    std::memcpy(*handle, bytes.data(), bytes.size());
    ASSERT_EQ(core::StoreBigPut(node, key, handle, int32_t(bytes.size())), 0);
    XDisposeHandle(handle);
  }
  // A record with a text value for each of the fields named.
  void Record(uint8_t id, const std::vector<uint8_t>& fields) {
    const uint8_t key[] = {2, 1, id};
    int16_t record = Path(kRecordsKey, key);
    for (uint8_t field : fields) {
      const uint8_t valueKey[] = {2, 1, field};
      PutText(record, valueKey, "value " + std::to_string(id) + "." + std::to_string(field));
    }
  }
  std::string NameOf(uint8_t id) {
    const uint8_t key[] = {2, 1, id};
    int16_t field = Path(core::kFieldListKey, key);
    uint8_t value[300] = {};
    if (!core::StoreGet(field, core::KeyOfByte(1), value)) return "";
    return std::string(reinterpret_cast<char*>(value + 1), value[0]);
  }
  void TearDown() override {
    for (int16_t node : nodes_) core::StoreFreeCursor(node);
    StorageTest::TearDown();
  }

  int16_t file_ = 0;
  std::vector<int16_t> nodes_;
};

TEST_F(Recovery, MalformedEntriesGoAndAreCounted) {
  Field(1, "Customer", true);
  Field(2, "City", true);
  Record(1, {1, 2});
  Record(2, {1});
  Record(3, {2});
  // A value under a key that is no field id (a four-byte serial cut short).
  const uint8_t record2[] = {2, 1, 2}, badValueKey[] = {3, 2, 0xE0, 0x01};
  PutText(Path(kRecordsKey, record2), badValueKey, "stray");
  // A record entry that is a plain value, not a record.
  const uint8_t plainEntry[] = {2, 1, 9}, plainValue[] = {1, 'x'};
  ASSERT_EQ(core::StorePut(Node(file_, kRecordsKey), plainEntry, plainValue), 0);
  CountingProgress progress;
  RecoveryReport report = RunRecoveryPasses(file_, RebuildCounts{7, 4, 0, 0}, Texts(), progress);
  EXPECT_FALSE(report.aborted);
  EXPECT_EQ(report.blocks, 7);
  EXPECT_EQ(report.recordEntriesDeleted, 1);
  EXPECT_EQ(report.fieldValuesDeleted, 1);
  EXPECT_EQ(report.fieldsRepaired, 0);
  std::string keys = core::ListKeys(file_);
  for (const char* kept : {"[5][1]/", "[5][2]/", "[5][3]/", "[13][1]", "[13][2]", "[13][3]"})
    EXPECT_NE(keys.find(kept), std::string::npos) << kept << "\n" << keys;
  EXPECT_EQ(keys.find("[5][9]"), std::string::npos);
  EXPECT_EQ(keys.find("[E0 01]"), std::string::npos);
  // The steps in order, with the ranges of the rebuild's counts.
  std::vector<int> steps;
  for (const auto& step : progress.steps) steps.push_back(step.first);
  EXPECT_EQ(steps, (std::vector<int>{kRecoveringRecords, kRecoveringLayouts, kRecoveringFields, kRecoveryFinishing}));
  EXPECT_EQ(progress.steps[0].second, 4);
  EXPECT_EQ(progress.steps[2].second, 2 * 2 + 1);  // the largest record holds two values
}

TEST_F(Recovery, LostDefinitionsAndNamesGetDefaultsAndNamesEndDistinct) {
  Field(1, "Customer", true);
  Field(2, "customer", true);   // alike once the case is folded
  Field(3, "CUSTOMER ", true);  // alike once the blanks are cut too
  Field(4, "", false);          // neither name nor definition
  Record(1, {1, 2, 3, 4, 6});   // field 6 lost its whole entry
  CountingProgress progress;
  RecoveryReport report = RunRecoveryPasses(file_, RebuildCounts{3, 1, 0, 0}, Texts(), progress);
  EXPECT_EQ(report.fieldsRepaired, 2);  // two definitions made
  EXPECT_EQ(NameOf(1), "Customer");
  EXPECT_EQ(NameOf(2), "customera");
  EXPECT_EQ(NameOf(3), "CUSTOMER a");
  EXPECT_EQ(NameOf(4), "Field 1");
  EXPECT_EQ(NameOf(6), "Field 2");
  core::FieldDocument document{file_, file_, 0, 0, false, false};
  TFieldDefinition definition{};
  const uint8_t six[] = {2, 1, 6};
  EXPECT_FALSE(core::GetFieldDef(&document, six, &definition));  // stored now
  EXPECT_EQ(definition.storageKind, core::kStandardField);
  EXPECT_EQ(definition.dataType, core::kTextType);
}

TEST_F(Recovery, NamesPastTheLetterZGetNumbers) {
  // Twenty-eight fields of one name: the letters "a" to "z" serve 26 of the
  // 27 that follow the first, a number the last.
  for (uint8_t id = 1; id <= 28; ++id) Field(id, id == 28 ? "amount" : "Amount", true);
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  std::vector<std::string> folded;
  for (uint8_t id = 1; id <= 28; ++id) {
    std::string name = NameOf(id);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    folded.push_back(name);
  }
  EXPECT_EQ(NameOf(1), "Amount");
  EXPECT_EQ(NameOf(2), "Amounta");
  EXPECT_EQ(NameOf(27), "Amountz");
  EXPECT_EQ(NameOf(28), "amount1");
  std::sort(folded.begin(), folded.end());
  EXPECT_EQ(std::adjacent_find(folded.begin(), folded.end()), folded.end());
}

TEST_F(Recovery, AFileWithoutLayoutsGetsOneThatIsCurrent) {
  Field(1, "Customer", true);
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  std::string keys = core::ListKeys(file_);
  EXPECT_NE(keys.find("[4][5][1]/"), std::string::npos) << keys;
  const uint8_t current[] = {4, 1, 2, 1, 1};
  uint8_t value[300] = {};
  ASSERT_TRUE(core::StoreGet(file_, current, value));
  EXPECT_EQ(std::vector<uint8_t>(value, value + 3), (std::vector<uint8_t>{2, 1, 1}));
  const uint8_t one[] = {2, 1, 1};
  uint8_t name[300] = {};
  ASSERT_TRUE(core::StoreGet(Path(kLayoutsKey, one), core::KeyOfByte(1), name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Layout");
}

TEST_F(Recovery, LayoutIndexKeepsExistingLayoutsOrGoesWhole) {
  const uint8_t one[] = {2, 1, 1}, two[] = {2, 1, 2};
  Path(kLayoutsKey, one);
  Path(kLayoutsKey, two);
  const uint8_t indexKey[] = {4, 1, 4, 1, 3};
  int16_t index = Node(file_, indexKey);
  // Order numbers to layout ids: 1 and 2 exist, 9 does not.
  const uint8_t first[] = {3, 2, 0, 1}, second[] = {3, 2, 0, 2}, third[] = {3, 2, 0, 3};
  ASSERT_EQ(core::StorePut(index, first, one), 0);
  ASSERT_EQ(core::StorePut(index, second, two), 0);
  const uint8_t nine[] = {2, 1, 9};
  ASSERT_EQ(core::StorePut(index, third, nine), 0);
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  std::string keys = core::ListKeys(file_);
  EXPECT_NE(keys.find("[4][3][00 01] = 0101"), std::string::npos) << keys;
  EXPECT_NE(keys.find("[4][3][00 02] = 0102"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("[4][3][00 03]"), std::string::npos) << keys;
  EXPECT_NE(keys.find("[4][0] = 0102"), std::string::npos) << keys;  // the last layout's id
  // An index that leaves a layout out goes whole; the core makes it again.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(file_, indexKey)), kEngineNoErr);
  index = Node(file_, indexKey);
  ASSERT_EQ(core::StorePut(index, first, one), 0);
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  EXPECT_FALSE(core::StoreKeyExists(file_, indexKey));
}

TEST_F(Recovery, TheNumberedTableKeepsOrderlyNumbersWithValues) {
  const uint8_t tableKey[] = {2, 1, 25};
  int16_t table = Node(file_, tableKey);
  const uint8_t value[] = {1, 'v'}, empty[] = {0};
  auto number = [](uint16_t n, uint8_t* key) { core::KeyFromNumber(key, n); return key; };
  uint8_t key[8];
  for (uint16_t n : {0, 50, 120, 300, 6000}) ASSERT_EQ(core::StorePut(table, number(n, key), value), 0);
  ASSERT_EQ(core::StorePut(table, number(130, key), empty), 0);
  ASSERT_EQ(core::StorePut(table, core::KeyOfByte(7), value), 0);  // not a number segment
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  std::string keys = core::ListKeys(file_);
  for (const char* kept : {"[25][00 00]", "[25][00 32]", "[25][00 78]"})
    EXPECT_NE(keys.find(kept), std::string::npos) << kept << "\n" << keys;
  for (const char* gone : {"[25][01 2C]", "[25][17 70]", "[25][00 82]", "[25][7]"})
    EXPECT_EQ(keys.find(gone), std::string::npos) << gone << "\n" << keys;
}

TEST_F(Recovery, CatalogObjectsNeedTheirEntryAndNamedOnesAPlaceAndAName) {
  const uint8_t relationships[] = {2, 1, 251}, valueLists[] = {2, 1, 33}, references[] = {2, 1, 32};
  const uint8_t objectsKey[] = {2, 1, 5}, positionsKey[] = {2, 1, 3}, namesKey[] = {2, 1, 31};
  const uint8_t one[] = {2, 1, 1}, two[] = {2, 1, 2}, stray[] = {2, 1, 9}, entry[] = {3, 'e', 'n', 't'};
  const uint8_t counter[] = {2, 1, 0}, counterValue[] = {1, 2};
  auto object = [&](const uint8_t* catalog, const uint8_t* id, bool withEntry) {
    int16_t node = Node(Path(catalog, objectsKey), id);
    ASSERT_EQ(core::StorePut(node, withEntry ? core::KeyOfByte(1) : stray, entry), 0);
  };
  auto position = [&](const uint8_t* catalog, uint32_t n, const uint8_t* id) {
    core::StoreKey number;
    ASSERT_EQ(core::StorePut(Path(catalog, positionsKey), core::KeyFromLong(number, n), id), 0);
  };
  // Relationships: the second lost its entry; its place and name go, the
  // first keeps its place and gets a name.
  object(relationships, one, true);
  object(relationships, two, false);
  position(relationships, 0, two);
  position(relationships, 3, one);
  PutText(Path(relationships, namesKey), two, "Gone");
  // Value lists: both sound, the second has no place yet.
  object(valueLists, one, true);
  object(valueLists, two, true);
  position(valueLists, 4, one);
  PutText(Path(valueLists, namesKey), one, "Colours");
  PutText(Path(valueLists, namesKey), two, "Sizes");
  // File references without an object area at all.
  ASSERT_EQ(core::StorePut(Node(file_, references), counter, counterValue), 0);
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{3, 0, 0, 0}, Texts(), progress);
  auto idAt = [&](const uint8_t* catalog, uint32_t n) {
    core::StoreKey number;
    uint8_t id[256] = {};
    if (!core::StoreGet(Path(catalog, positionsKey), core::KeyFromLong(number, n), id)) return -1;
    return id[0] == 2 ? int(id[2]) : -2;
  };
  auto nameOf = [&](const uint8_t* catalog, const uint8_t* id) {
    uint8_t name[256] = {};
    if (!core::StoreGet(Path(catalog, namesKey), id, name)) return std::string("-");
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
  };
  const std::string keys = core::ListKeys(file_);
  EXPECT_EQ(keys.find("[251][5][2]"), std::string::npos) << keys;
  EXPECT_NE(keys.find("[251][5][1]"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("[32]"), std::string::npos) << keys;
  EXPECT_EQ(idAt(relationships, 0), -1);
  EXPECT_EQ(idAt(relationships, 3), 1);
  EXPECT_EQ(nameOf(relationships, one), "Field 1");
  EXPECT_EQ(nameOf(relationships, two), "-");
  EXPECT_EQ(idAt(valueLists, 4), 1);
  EXPECT_EQ(idAt(valueLists, 5), 2);
  EXPECT_EQ(nameOf(valueLists, one), "Colours");
  EXPECT_EQ(nameOf(valueLists, two), "Sizes");
}

TEST_F(Recovery, AFieldThatAsksForItIndexesEveryRecordAgain) {
  Field(1, "Customer", false);
  const uint8_t key[] = {2, 1, 1};
  core::FieldDocument document{file_, file_, 0, 0, false, false};
  TFieldDefinition definition{1, 1, 1, 0, 0, 1, 0, 0, 1};  // indexed text
  ASSERT_EQ(core::PutFieldDef(&document, key, definition), 0);
  Record(1, {1});
  Record(2, {1});
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{3, 2, 0, 0}, Texts(), progress);
  ASSERT_FALSE(progress.steps.empty());
  std::vector<int> steps;
  for (const auto& step : progress.steps) steps.push_back(step.first);
  EXPECT_EQ(steps, (std::vector<int>{kRecoveringRecords, kRecoveringLayouts, kRecoveringFields, kRecoveringIndexes,
                                     kRecoveryFinishing}));
  EXPECT_EQ(progress.steps[3].second, 2);
}

TEST_F(Recovery, AStopDuringTheRecordsEndsThePasses) {
  Field(1, "Customer", true);
  for (uint8_t id = 1; id <= 10; ++id) Record(id, {1});
  CountingProgress progress;
  progress.stopAfter = 3;
  RecoveryReport report = RunRecoveryPasses(file_, RebuildCounts{1, 10, 0, 0}, Texts(), progress);
  EXPECT_TRUE(report.aborted);
  ASSERT_EQ(progress.steps.size(), 1u);
  EXPECT_EQ(progress.steps[0].first, kRecoveringRecords);
  EXPECT_EQ(progress.polls, 4);
}

TEST_F(Recovery, FieldIdsMetInRecordsAreKeptInTheFileWhileThePassesRun) {
  Field(1, "Customer", true);
  // Field 4 lost its entry; field 2 is defined and holds no value.
  Field(2, "City", true);
  Record(1, {1, 4});
  Record(2, {1});
  const std::string area = "[46 6C 64 73]";
  CountingProgress stopped;
  stopped.stopAtStep = kRecoveringFields;
  RecoveryReport report = RunRecoveryPasses(file_, RebuildCounts{1, 2, 0, 0}, Texts(), stopped);
  ASSERT_TRUE(report.aborted);
  // Stopped as the fields pass begins: the work area lists each field id
  // the records hold a value for, once, with the id as its value.
  std::string keys = core::ListKeys(file_);
  std::vector<std::string> listed;
  for (size_t at = keys.find(area + "["); at != std::string::npos; at = keys.find(area + "[", at + 1))
    listed.push_back(keys.substr(at, keys.find('\n', at) - at));
  EXPECT_EQ(listed, (std::vector<std::string>{area + "[1] = 0101", area + "[4] = 0104"})) << keys;
  // Run to the end, the field is made again and the work area is gone.
  CountingProgress whole;
  report = RunRecoveryPasses(file_, RebuildCounts{1, 2, 0, 0}, Texts(), whole);
  EXPECT_FALSE(report.aborted);
  EXPECT_EQ(report.fieldsRepaired, 1);
  EXPECT_EQ(NameOf(4), "Field 1");
  keys = core::ListKeys(file_);
  EXPECT_EQ(keys.find(area), std::string::npos) << keys;
}

TEST_F(Recovery, LibraryObjectsAreKeptByTheirReferencesAndCountedByThem) {
  Field(1, "Customer", true);
  Field(2, "Photo", true, core::kContainerType);
  LibraryObject(1, 100, true);   // two records and one layout show it
  LibraryObject(2, 200, true);   // nothing refers to it
  LibraryObject(3, 300, false);  // its entry record was lost
  Record(1, {1});
  Value(1, 2, {1, 1});
  Value(2, 2, {1, 1});
  Value(3, 2, {1, 3});  // names the object without an entry
  Value(4, 2, {1, 9});  // names no object at all
  // A stale content index entry of the object nothing refers to.
  // Made as the library makes its index keys: the checksum, then the id.
  const uint8_t library[] = {2, 1, 31};
  core::StoreKey sum, staleKey;
  core::KeyFromLong(sum, 200);
  ASSERT_TRUE(core::KeyJoin2(staleKey, sum, core::KeyOfByte(2)));
  ASSERT_EQ(core::StorePutKey(Node(Node(file_, library), core::KeyOfByte(1)), staleKey), 0);
  // A layout with Customer, pictures of objects 1 and 9, and Photo, all in its body.
  uint8_t layoutKey[8] = {};
  ASSERT_TRUE(layout::CreateLayoutStorage(file_, "Orders", layoutKey));
  layout::StoredLayoutWriter builder(file_, layoutKey);
  uint8_t style[layout::kStyleBufferSize] = {};
  for (uint8_t type : {layout::kFieldObject, layout::kPictureObject, layout::kPictureObject, layout::kFieldObject}) {
    layout::LayoutObjectRecord record{};
    record.objectType = type;
    record.bounds = {int16_t(10 * builder.records().size()), 0, int16_t(10 * builder.records().size() + 8), 50};
    record.portalIndex = -1;
    const uint8_t field = builder.records().empty() ? 1 : 2;
    const uint8_t fieldKey[] = {2, 1, field};
    if (type == layout::kFieldObject) std::memcpy(record.tail.field.fieldKey, fieldKey, sizeof fieldKey);
    builder.AddObject(record, style, "");
  }
  layout::PartRecord body{};
  body.storedLength = layout::kStoredPartSize;
  body.type = layout::kBody;
  body.height = 200;
  builder.AddPart(body);
  ASSERT_TRUE(builder.Finish());
  core::StoreKey dataKey;
  ASSERT_TRUE(layout::LayoutDataKey(layoutKey, dataKey));
  int16_t data = Node(file_, dataKey);
  const uint8_t* objectsKey = core::KeyOfByte(layout::kObjectArrayItem);
  std::vector<uint8_t> objects = Big(data, objectsKey);
  ASSERT_EQ(objects.size(), 4u * layout::kObjectRecordSize);
  const uint8_t one[] = {2, 1, 1}, nine[] = {2, 1, 9};
  std::memcpy(objects.data() + 1 * layout::kObjectRecordSize + 24, one, 3);
  std::memcpy(objects.data() + 2 * layout::kObjectRecordSize + 24, nine, 3);
  PutBig(data, objectsKey, objects);
  // A part whose record is cut short.
  const uint8_t shortPart[] = {2, 1, 7}, shortRecord[] = {2, 0, 4};
  ASSERT_EQ(core::StorePut(Node(Node(data, core::KeyOfByte(layout::kPartsArea)), shortPart), core::KeyOfByte(2), shortRecord), 0);

  // Stopped as the fields pass begins, the work area "Lib" tallies object 1:
  // three filler bytes, then the references from records and from layouts.
  CountingProgress stopped;
  stopped.stopAtStep = kRecoveringFields;
  RecoveryReport report = RunRecoveryPasses(file_, RebuildCounts{5, 4, 1, 0}, Texts(), stopped);
  ASSERT_TRUE(report.aborted);
  EXPECT_EQ(report.fieldValuesDeleted, 2);
  const std::string during = core::ListKeys(file_);
  std::vector<std::string> tallies;
  for (size_t at = during.find("[4C 69 62]["); at != std::string::npos; at = during.find("[4C 69 62][", at + 1))
    tallies.push_back(during.substr(at, during.find('\n', at) - at));
  uint8_t tally[11] = {};
  const uint32_t records = 2, layouts = 1;
  std::memcpy(tally + 3, &records, 4);
  std::memcpy(tally + 7, &layouts, 4);
  std::string hex;
  for (uint8_t byte : tally) hex += "0123456789ABCDEF"[byte >> 4], hex += "0123456789ABCDEF"[byte & 15];
  EXPECT_EQ(tallies, std::vector<std::string>{"[4C 69 62][1] = " + hex}) << during;
  // Run to the end.
  CountingProgress progress;
  report = RunRecoveryPasses(file_, RebuildCounts{5, 4, 1, 0}, Texts(), progress);
  ASSERT_FALSE(report.aborted);
  core::ItemList list;
  ASSERT_TRUE(LibraryEntry(1, &list));
  EXPECT_EQ(list.useCount, 3u);
  EXPECT_EQ(list.layoutUseCount, 1u);
  EXPECT_FALSE(LibraryEntry(2, &list));
  EXPECT_FALSE(LibraryEntry(3, &list));
  const std::string keys = core::ListKeys(file_);
  for (const char* gone : {"[31][5][2]", "[31][5][3]", "[5][3][2]", "[5][4][2]", "[4C 69 62]"})
    EXPECT_EQ(keys.find(gone), std::string::npos) << gone << "\n" << keys;
  // The content index lists the one object kept, under its checksum.
  std::vector<std::string> index;
  for (size_t at = keys.find("[31][1]"); at != std::string::npos; at = keys.find("[31][1]", at + 1)) {
    const std::string line = keys.substr(at, keys.find('\n', at) - at);
    if (line.back() != '/') index.push_back(line);
  }
  EXPECT_EQ(index, std::vector<std::string>{"[31][1][00 00 00 64][1]"}) << keys;
  // The layout lost the picture of the missing object and the part cut
  // short; its body lists the rest anew.
  objects = Big(Node(file_, dataKey), objectsKey);
  ASSERT_EQ(objects.size(), 3u * layout::kObjectRecordSize);
  std::vector<uint8_t> types;
  for (size_t at = 0; at < objects.size(); at += layout::kObjectRecordSize) types.push_back(objects[at + 16]);
  EXPECT_EQ(types, (std::vector<uint8_t>{layout::kFieldObject, layout::kPictureObject, layout::kFieldObject}));
  int16_t parts = Node(Node(file_, dataKey), core::KeyOfByte(layout::kPartsArea));
  const std::vector<StoreEntry> bodies = StoreEntries(parts);
  ASSERT_EQ(bodies.size(), 1u) << keys;
  EXPECT_EQ(Big(Node(parts, bodies[0].key), core::KeyOfByte(layout::kObjectArrayItem)),
            (std::vector<uint8_t>{0, 0, 0, 1, 0, 2}));
}

TEST_F(Recovery, AScriptKeepsTheImportAndExportOrdersOfItsSteps) {
  const uint8_t scriptsKey[] = {4, 1, 17, 1, 5}, stepsKey[] = {2, 1, 5};
  // Each script's step codes: Import Records is "#", Export Records "$".
  const std::vector<std::vector<uint8_t>> scripts = {{1, '#', 4}, {1, 4}, {'$', '#'}, {}};
  for (uint8_t n = 0; n < scripts.size(); ++n) {
    const uint8_t id[] = {2, 1, uint8_t(n + 1)};
    int16_t script = Path(scriptsKey, id);
    PutText(script, core::KeyOfByte(1), "Script " + std::to_string(n + 1));
    int16_t steps = Node(script, stepsKey);
    uint32_t position = 0;
    for (uint8_t code : scripts[n]) {
      const uint8_t step[] = {5, code, 0, 0, 0, 0};
      core::StoreKey number;
      ASSERT_EQ(core::StorePut(steps, core::KeyFromLong(number, position++), step), 0);
    }
    for (uint8_t order : {11, 12}) PutText(script, core::KeyOfByte(order), "order");
  }
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{1, 0, 0, 4}, Texts(), progress);
  const std::string keys = core::ListKeys(file_);
  auto kept = [&](int script, int order) {
    return keys.find("[17][5][" + std::to_string(script) + "][" + std::to_string(order) + "]") != std::string::npos;
  };
  const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, false}, {true, true}, {false, false}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(kept(n + 1, 11), expected[n].first) << "script " << n + 1 << "\n" << keys;
    EXPECT_EQ(kept(n + 1, 12), expected[n].second) << "script " << n + 1 << "\n" << keys;
    EXPECT_TRUE(kept(n + 1, 5)) << "script " << n + 1;
  }
}

TEST_F(Recovery, TheWindowRecordIsANewDocumentsWithTheStoredPlaceAndExclusiveFlag) {
  struct Case {
    std::string what;
    bool stored;
    shell::XNRect rect;  // top, left, bottom, right
    uint32_t flags;
    shell::XNRect expectedRect;
    uint32_t expectedFlags;
  };
  const shell::XNRect client = {0, 0, 400, 600};
  const std::vector<Case> cases = {
      {"none stored: a new document's", false, {}, 0, client, shell::kNewWindowFlags},
      {"the place and bit 0 kept, other flags not", true, {30, 40, 90, 140}, 0xFFFFFFFE, {30, 40, 90, 140},
       shell::kNewWindowFlags & ~1u},
      {"a window 20 pixels high is not kept", true, {30, 40, 50, 140}, 1, client, shell::kNewWindowFlags},
      {"nor one 20 pixels wide", true, {30, 40, 90, 60}, 0, client, shell::kNewWindowFlags & ~1u},
  };
  const uint8_t key[] = {4, 1, 2, 1, 6};
  for (const Case& test : cases) {
    EXPECT_EQ(IgnoreMissing(core::StoreDelete(file_, key)), kEngineNoErr);
    if (test.stored) {
      shell::StoredWindowRecord stored{};
      stored.length = 33;
      stored.viewBytes[0] = 7;
      stored.viewBytes[1] = 9;
      const int16_t rect[4] = {test.rect.top, test.rect.left, test.rect.bottom, test.rect.right};
      std::memcpy(stored.rect, rect, sizeof rect);
      stored.docFlags = test.flags;
      stored.formatWord0 = 99;
      stored.scrollOrigin[0] = -5;
      EXPECT_EQ(shell::PutStoredWindowRecord(file_, key, stored), 0);
    }
    CountingProgress progress;
    RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
    shell::StoredWindowRecord read{};
    ASSERT_TRUE(shell::GetStoredWindowRecord(file_, key, &read)) << test.what;
    const shell::XNRect& r = test.expectedRect;
    for (const int16_t* rect : {read.rect, read.rectCopy})
      EXPECT_EQ(std::vector<int16_t>(rect, rect + 4), (std::vector<int16_t>{r.top, r.left, r.bottom, r.right}))
          << test.what;
    EXPECT_EQ(read.docFlags, test.expectedFlags) << test.what;
    EXPECT_EQ(read.viewBytes[0], test.stored ? 7 : 0) << test.what;
    EXPECT_EQ(read.formatWord0, 6) << test.what;
    EXPECT_EQ(read.scrollOrigin[0], 50) << test.what;
  }
}

}  // namespace
}  // namespace tabulo::documents
