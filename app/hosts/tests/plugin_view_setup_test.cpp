// The view setup record: defaults, the upgrade of a version-0 record, saving,
// the copy of its sort order, its stored bytes in a real database file, and
// the plug-in marks kept below it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editing_fixture.h"
#include "host_application_double.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "plugin_view_setup.h"
#include "plugin_view_setup_storage.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"

namespace tabulo::hosts {
namespace {

using Record = std::vector<uint8_t>;

class MemoryStorage : public ViewSetupStorage {
 public:
  bool ReadStored(uint8_t record[kViewSetupSize]) override {
    if (stored.empty()) return false;
    std::memcpy(record, stored.data(), kViewSetupSize);
    return true;
  }
  int16_t WriteStored(const uint8_t record[kViewSetupSize]) override {
    stored.assign(record, record + kViewSetupSize);
    return 0;
  }
  bool FirstMenuLayout(uint8_t key[6]) override {
    if (layout.empty()) return false;
    std::memcpy(key, layout.data(), layout.size());
    return true;
  }
  bool WorkingSortOrderExists() override { return working; }
  void CopySortOrderToWorking() override { ++copies; }
  Record stored;
  Record layout = {2, 1, 4};
  bool working = false;
  int copies = 0;
};

Record Get(ViewSetupStorage& storage) {
  Record record(kViewSetupSize, 0xEE);
  GetViewSetup(storage, record.data());
  return record;
}

TEST(ViewSetup, DefaultsWithoutAStoredRecord) {
  MemoryStorage storage;
  EXPECT_EQ(Get(storage), (Record{22, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
  storage.layout.clear();  // no layout shown in the menu: the form view stays empty
  EXPECT_EQ(Get(storage), (Record{22, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
}

TEST(ViewSetup, VersionZeroRecordsAreBroughtUpToDate) {
  MemoryStorage storage;
  storage.stored = {0, 0, 2, 0, 2, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(Get(storage), (Record{22, 1, 2, 0, 2, 1, 9, 0, 0, 0, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
  storage.stored = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(Get(storage), (Record{22, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
  // A current record is given as it is.
  storage.stored = {22, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  EXPECT_EQ(Get(storage), storage.stored);
}

TEST(ViewSetup, SortOrderIsCopiedOnlyWhenTheWorkingOneIsMissing) {
  MemoryStorage storage;
  CopyViewSortOrder(storage);
  storage.working = true;
  CopyViewSortOrder(storage);
  EXPECT_EQ(storage.copies, 1);
}

class StoredViewSetupTest : public core::testing::EditingTest {};

TEST_F(StoredViewSetupTest, RecordIsStoredBelowTheViewSetupPath) {
  testing::HostApplicationDouble application;
  application.firstMenuLayout = {2, 1, 5};
  CoreViewSetupStorage storage(&doc_, &application);
  EXPECT_EQ(Get(storage)[22], 4);
  const Record saved = {22, 1, 2, 0, 2, 1, 3, 0, 0, 0, 2, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
  ASSERT_EQ(SaveViewSetup(storage, saved.data()), 0);
  EXPECT_EQ(Get(storage), saved);
  // The working sort order comes from the view setup's once.
  EXPECT_FALSE(storage.WorkingSortOrderExists());
  {
    core::NodeCursor path(doc_.localSlot, core::kViewSetupPathKey);
    ASSERT_TRUE(path.open());
    const uint8_t entry[3] = {2, 1, 1};
    core::NodeCursor sort(path.slot(), core::kDocumentSortOrderKey, core::NodeCursor::Missing::kCreate);
    ASSERT_TRUE(sort.open());
    ASSERT_EQ(core::StorePutData(sort.slot(), entry, "AB", 2), 0);
  }
  CopyViewSortOrder(storage);
  EXPECT_TRUE(storage.WorkingSortOrderExists());
}

TEST_F(StoredViewSetupTest, APlugInsMarkIsAKeyBelowTheViewSetupPath) {
  const uint8_t web[6] = {5, 4, 'Q', 'W', 'E', 'B'}, other[6] = {5, 4, 'Q', 'O', 'D', 'B'};
  const uint8_t shortKey[3] = {2, 1, 'Q'};
  EXPECT_FALSE(HasPlugInMark(&doc_, web));  // no view setup path yet
  {
    core::NodeCursor path(doc_.localSlot, core::kViewSetupPathKey, core::NodeCursor::Missing::kCreate);
    ASSERT_TRUE(path.open());
    ASSERT_EQ(core::StorePutKey(path.slot(), web), 0);
    ASSERT_EQ(core::StorePutKey(path.slot(), shortKey), 0);
  }
  EXPECT_TRUE(HasPlugInMark(&doc_, web));
  EXPECT_FALSE(HasPlugInMark(&doc_, other));
  EXPECT_FALSE(HasPlugInMark(&doc_, shortKey));  // not a plug-in's key
  EXPECT_FALSE(HasPlugInMark(nullptr, web));
  // A mark at the file's top is not one.
  ASSERT_EQ(core::StorePutKey(doc_.localSlot, other), 0);
  EXPECT_FALSE(HasPlugInMark(&doc_, other));
}

TEST_F(StoredViewSetupTest, MarksAreStoredAndDeletedBelowTheViewSetupPath) {
  const uint8_t web[6] = {5, 4, 'Q', 'W', 'E', 'B'}, other[6] = {5, 4, 'Q', 'O', 'D', 'B'};
  ASSERT_EQ(SetPlugInMark(&doc_, web, false), 0);  // nothing to delete
  EXPECT_FALSE(HasPlugInMark(&doc_, web));
  ASSERT_EQ(SetPlugInMark(&doc_, web, true), 0);
  ASSERT_EQ(SetPlugInMark(&doc_, other, true), 0);
  EXPECT_TRUE(HasPlugInMark(&doc_, web));
  {
    // A key without a value, where the view setup record lies too.
    core::NodeCursor path(doc_.localSlot, core::kViewSetupPathKey);
    ASSERT_TRUE(path.open());
    uint8_t bytes[8] = {};
    uint16_t length = sizeof bytes;
    EXPECT_TRUE(core::StoreGetData(path.slot(), web, bytes, &length));
    EXPECT_EQ(length, 0);
  }
  ASSERT_EQ(SetPlugInMark(&doc_, web, false), 0);
  EXPECT_FALSE(HasPlugInMark(&doc_, web));
  EXPECT_TRUE(HasPlugInMark(&doc_, other));
}

// A guest's working storage takes the plug-in marks of the hosted file when
// its password may set up sharing; without that privilege it holds none and
// the hosted file keeps its own; a local file (one storage) is left alone.
TEST_F(StoredViewSetupTest, AtOpeningTheWorkingStorageTakesTheMarksItMayHave) {
  const uint8_t web[6] = {5, 4, 'Q', 'W', 'E', 'B'}, other[6] = {5, 4, 'Q', 'O', 'D', 'B'};
  const uint8_t stale[6] = {5, 4, 'Q', 'O', 'L', 'D'};
  struct Case {
    const char* name;
    bool separate, guest, privileged;
    bool webWorking, otherWorking, staleWorking;
  };
  const std::vector<Case> cases = {
      {"guest with 0x200", true, true, true, true, true, true},
      {"guest without 0x200", true, true, false, false, false, false},
      {"one storage, guest without 0x200", false, true, false, true, true, false},
      {"separate storage, not a guest", true, false, false, true, true, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TearDown();
    SetUp();
    ASSERT_EQ(SetPlugInMark(&doc_, web, true), 0);
    ASSERT_EQ(SetPlugInMark(&doc_, other, true), 0);
    core::DocRecord opened = doc_;
    if (each.separate) {
      opened.localSlot = scratch_;
      ASSERT_EQ(SetPlugInMark(&opened, stale, true), 0);
    }
    ASSERT_EQ(SyncPlugInMarks(&opened, each.guest, each.privileged), 0);
    EXPECT_EQ(HasPlugInMark(&opened, web), each.webWorking);
    EXPECT_EQ(HasPlugInMark(&opened, other), each.otherWorking);
    EXPECT_EQ(HasPlugInMark(&opened, stale), each.staleWorking);
    // The storage the marks come from is never changed by the open.
    EXPECT_TRUE(HasPlugInMark(&doc_, web));
    EXPECT_TRUE(HasPlugInMark(&doc_, other));
    if (each.separate) {
      EXPECT_FALSE(HasPlugInMark(&doc_, stale));
    }
  }
}

}  // namespace
}  // namespace tabulo::hosts
