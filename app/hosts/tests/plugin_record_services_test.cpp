// The record set services a plug-in walks records with, over services.TQ5:
// an empty set given the list of all records, a walk through it both ways
// against the stored list, the values of a number and a date carried to a
// document with other formats, a stored file reference's path as the
// program resolves it, and a storage cursor freed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "node_cursor.h"
#include "records/record_set.h"
#include "records/record_walk.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "typed_services_fixture.h"
#include "values/field_value.h"

namespace tabulo::hosts {
namespace {

using RecordServicesTest = TypedServicesTest;

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), key[0] + 1); }

TEST_F(RecordServicesTest, AnEmptySetTakesAListAndIsWalkedBothWays) {
  auto openEmpty = Service<bool QV_SERVICE_CALL(core::DocRecord*, core::RecordSet**)>(224);
  auto close = Service<void QV_SERVICE_CALL(core::RecordSet**)>(228);
  auto count = Service<uint32_t QV_SERVICE_CALL(core::RecordSet*)>(252);
  auto setList = Service<bool QV_SERVICE_CALL(core::RecordSet*, const uint8_t*)>(260);
  auto goToIndex = Service<bool QV_SERVICE_CALL(core::RecordSet*, int32_t)>(236);
  auto currentKey = Service<void QV_SERVICE_CALL(core::RecordSet*, uint8_t*)>(244);
  auto begin = Service<bool QV_SERVICE_CALL(core::RecordSet*, core::RecordWalk*)>(264);
  auto step = Service<bool QV_SERVICE_CALL(core::RecordSet*, core::RecordWalk*, int32_t)>(268);
  auto end = Service<void QV_SERVICE_CALL(core::RecordSet*, core::RecordWalk*)>(272);

  // The record keys as the file lists them.
  std::vector<std::string> stored;
  core::NodeCursor list(doc_.mainSlot, core::kAllRecordsListKey);
  core::StoreKey id;
  for (bool more = list.open() && list.First(id); more; more = list.Next(id)) stored.push_back(KeyText(id));
  ASSERT_EQ(stored.size(), 5u);

  core::RecordSet* set = nullptr;
  EXPECT_FALSE(openEmpty(nullptr, &set));
  EXPECT_EQ(set, nullptr);
  ASSERT_TRUE(openEmpty(&doc_, &set));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(count(set), 0u);
  EXPECT_FALSE(goToIndex(set, 1));
  ASSERT_TRUE(setList(set, core::kAllRecordsListKey));
  EXPECT_EQ(count(set), stored.size());
  ASSERT_TRUE(goToIndex(set, 1));

  uint8_t key[32];
  std::vector<std::string> forward, backward;
  core::RecordWalk walk{};
  ASSERT_TRUE(begin(set, &walk));
  currentKey(set, key);
  forward.push_back(KeyText(key));
  while (step(set, &walk, 1)) {
    currentKey(set, key);
    forward.push_back(KeyText(key));
  }
  end(set, &walk);
  EXPECT_EQ(forward, stored);

  // From the last record back, two at a time.
  ASSERT_TRUE(begin(set, &walk));
  currentKey(set, key);
  backward.push_back(KeyText(key));
  while (step(set, &walk, -2)) {
    currentKey(set, key);
    backward.push_back(KeyText(key));
  }
  end(set, &walk);
  EXPECT_EQ(backward, (std::vector<std::string>{stored[4], stored[2], stored[0]}));
  close(&set);
  EXPECT_EQ(set, nullptr);
}

TEST_F(RecordServicesTest, ValuesAreCarriedIntoAnotherDocumentsFormats) {
  auto translateText = Service<void QV_SERVICE_CALL(const core::DocRecord*, const core::DocRecord*, uint8_t, bool,
                                                    uint8_t*)>(296);
  auto translateValue = Service<void QV_SERVICE_CALL(core::DocRecord*, uint8_t, bool, core::FieldValue*)>(292);
  // The other document writes numbers with a point and dates month first with slashes.
  TFileFormatRec usFormats = formats_;
  usFormats.thousandsSeparator = ',';
  usFormats.decimalSeparator = '.';
  usFormats.dateOrder = 0;
  usFormats.dateSeparator = '/';
  core::DocRecord other = doc_;
  other.formats = &usFormats;

  struct Case {
    uint8_t dataType;
    const char* from;
    const char* to;
  } cases[] = {{2, "1234,5", "1234.5"}, {3, "31.12.2000", "12/31/2000"}, {1, "31.12.2000", "31.12.2000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    uint8_t text[256];
    Pascal(c.from, text);
    translateText(&doc_, &other, c.dataType, false, text);
    EXPECT_EQ(Text(text), c.to);

    uint8_t buffer[256];
    Pascal(c.from, buffer);
    core::FieldValue value{};
    core::FieldValueInit(&value, buffer, nullptr, buffer[0]);
    value.document = &doc_;
    translateValue(&other, c.dataType, false, &value);
    EXPECT_EQ(Text(buffer), c.to);
    EXPECT_EQ(value.document, &other);
    core::FieldValueDispose(&value);
  }
}

TEST_F(RecordServicesTest, AStoredFileReferenceResolvedToAFullPath) {
  auto pathOf = Service<bool QV_SERVICE_CALL(core::DocRecord*, int16_t, const uint8_t*, char*)>(628);
  const uint8_t key[] = {2, 0x81, 0x07};
  char path[2048];
  std::memset(path, 'x', sizeof path);
  // Unresolved: false and an empty path.
  EXPECT_FALSE(pathOf(&doc_, 2, key, path));
  EXPECT_EQ(path[0], 0);
  application_.resolvedPath = "C:\\Data\\Pictures\\Sunset.jpg";
  ASSERT_TRUE(pathOf(&doc_, 2, key, path));
  EXPECT_STREQ(path, "C:\\Data\\Pictures\\Sunset.jpg");
  EXPECT_EQ(application_.windowCalls.back(), "resolve 2 " + std::string("\x81\x07"));
  // A path too long for the program's file names is not cut.
  application_.resolvedPath = "C:\\" + std::string(300, 'a');
  EXPECT_FALSE(pathOf(&doc_, 2, key, path));
  EXPECT_EQ(path[0], 0);
  EXPECT_FALSE(pathOf(nullptr, 2, key, path));
  const uint8_t empty[] = {0};
  EXPECT_FALSE(pathOf(&doc_, 2, empty, path));
}

TEST_F(RecordServicesTest, AFreedStorageCursorCountsAsFreeAgain) {
  auto freeCursor = Service<void QV_SERVICE_CALL(int16_t)>(100);
  const int before = core::FreeSlotCount();
  int16_t taken = 0;
  core::StoreNewCursor(&taken);
  ASSERT_EQ(core::FreeSlotCount(), before - 1);
  freeCursor(taken);
  EXPECT_EQ(core::FreeSlotCount(), before);
}

}  // namespace
}  // namespace tabulo::hosts
