// The recovery passes over a file with faults put in on purpose: malformed
// record entries and values go and are counted, fields that lost their
// definition or name get defaults, fields named alike end distinct, a file
// without layouts gets one, catalog objects without their entry go and named
// ones get a place and a name, an indexed field brings the indexing step, and
// a stop leaves the caller a file to delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "key_listing.h"
#include "key_schema.h"
#include "new_document_keys.h"
#include "recovery_passes.h"
#include "storage_fixture.h"

namespace tabulo::documents {
namespace {

class CountingProgress : public RecoveryProgress {
 public:
  void Step(RecoveryStep step, int32_t range) override { steps.emplace_back(step, range); }
  bool GoOn() override { return ++polls <= stopAfter; }
  std::vector<std::pair<int, int32_t>> steps;
  int polls = 0;
  int stopAfter = 1 << 30;
};

RecoveryTexts Texts() { return RecoveryTexts{"Pro 5.0", "Layout", "Field ", "Recovered", 0}; }

const uint8_t kRecordsKey[] = {2, 1, 5};
const uint8_t kLayoutsKey[] = {4, 1, 4, 1, 5};

class Recovery : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    file_ = NewFile("Recovered.TQ5");
    WriteInitialKeys(file_);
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
    core::StorePut(slot, key, value.data());
  }
  void Field(uint8_t id, const std::string& name, bool defined) {
    const uint8_t key[] = {2, 1, id};
    int16_t field = Path(core::kFieldListKey, key);
    if (!name.empty()) PutText(field, core::KeyOfByte(1), name);
    if (defined) {
      core::FieldDocument document{file_, file_, 0, 0, false, false};
      TFieldDefinition definition{1, 1, 0, 0, 0, 1, 0, 0, 1};
      core::PutFieldDef(&document, key, definition);
    }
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
  core::StorePut(Node(file_, kRecordsKey), plainEntry, plainValue);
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
  core::StorePut(index, first, one);
  core::StorePut(index, second, two);
  const uint8_t nine[] = {2, 1, 9};
  core::StorePut(index, third, nine);
  CountingProgress progress;
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  std::string keys = core::ListKeys(file_);
  EXPECT_NE(keys.find("[4][3][00 01] = 0101"), std::string::npos) << keys;
  EXPECT_NE(keys.find("[4][3][00 02] = 0102"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("[4][3][00 03]"), std::string::npos) << keys;
  EXPECT_NE(keys.find("[4][0] = 0102"), std::string::npos) << keys;  // the last layout's id
  // An index that leaves a layout out goes whole; the core makes it again.
  core::StoreDelete(file_, indexKey);
  index = Node(file_, indexKey);
  core::StorePut(index, first, one);
  RunRecoveryPasses(file_, RebuildCounts{}, Texts(), progress);
  EXPECT_FALSE(core::StoreKeyExists(file_, indexKey));
}

TEST_F(Recovery, TheNumberedTableKeepsOrderlyNumbersWithValues) {
  const uint8_t tableKey[] = {2, 1, 25};
  int16_t table = Node(file_, tableKey);
  const uint8_t value[] = {1, 'v'}, empty[] = {0};
  auto number = [](uint16_t n, uint8_t* key) { core::KeyFromNumber(key, n); return key; };
  uint8_t key[8];
  for (uint16_t n : {0, 50, 120, 300, 6000}) core::StorePut(table, number(n, key), value);
  core::StorePut(table, number(130, key), empty);
  core::StorePut(table, core::KeyOfByte(7), value);  // not a number segment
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
    core::StorePut(node, withEntry ? core::KeyOfByte(1) : stray, entry);
  };
  auto position = [&](const uint8_t* catalog, uint32_t n, const uint8_t* id) {
    core::StoreKey number;
    core::StorePut(Path(catalog, positionsKey), core::KeyFromLong(number, n), id);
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
  core::StorePut(Node(file_, references), counter, counterValue);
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
  core::PutFieldDef(&document, key, definition);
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

}  // namespace
}  // namespace tabulo::documents
