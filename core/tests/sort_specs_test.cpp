// Stored sort orders: entries keep their places' numbers, fields that cannot
// be sorted on are left out, and empty lists are deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fields/field_options.h"
#include "key_schema.h"
#include "sorting/sort_specs.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

// The spec starts zeroed, so bytes not set here stay zero and the tests can compare whole 20-byte
// entries as hex.
SortSpec SpecFor(uint8_t serial, uint8_t options) {
  SortSpec spec{};
  spec.options = options;
  const uint8_t key[3] = {2, 1, serial};  // the field key: one one-byte serial segment
  memcpy(spec.fieldKey, key, 3);
  return spec;
}

// Packs the specs back to back with no count or header, so six specs give 120 bytes. The caller
// disposes the handle.
XHandle HandleOf(const std::vector<SortSpec>& specs) {
  XHandle handle = _XNewHandle(0);
  for (const SortSpec& spec : specs) _XPtrAndHand(&spec, handle, sizeof spec);
  return handle;
}

class SortSpecs : public testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("sorts.tdb");
    document_ = FieldDocument{slot_, slot_, 0, 0, false, false};
  }
  void TearDown() override {
    XDisposeHandle(handle_);
    StorageTest::TearDown();
  }
  // The tests rely on serials following creation order from 1, since SpecFor names a field by its
  // serial alone. The name has to fit in 63 bytes after its length byte.
  void Field(const char* name, uint8_t kind, uint8_t type) {
    uint8_t pascal[64];
    pascal[0] = uint8_t(strlen(name));
    memcpy(pascal + 1, name, pascal[0]);
    TFieldDefinition definition{kind, type, 0, 0, 0, 1, 0, 0, 1};
    FieldEntryOptions options{};
    StoreKey key;
    ASSERT_EQ(CreateField(&document_, pascal, definition, options, key), 0);
  }
  // Gives the raw stored bytes of one entry in list 10, so a test can see a gap that ReadSortSpecs
  // closes up.
  std::string Entry(uint16_t number) {
    StoreKey key;
    KeyJoin2(key, KeyOfByte(10), KeyFromNumber(number_, number));
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(slot_, key, bytes, &length)) return "missing";
    return testing::Hex(bytes, length);
  }

  int16_t slot_ = 0;
  FieldDocument document_{};
  // Starts null, and ReadSortSpecs gets its address so that it can supply the handle. TearDown
  // disposes whatever it holds last.
  XHandle handle_ = nullptr;
  StoreKey number_;
};

TEST_F(SortSpecs, FieldsThatCannotBeSortedOnKeepTheirNumbersFree) {
  Field("Name", kStandardField, kTextType);      // 1
  Field("Setting", kGlobalField, kNumberType);   // 2
  Field("Amount", kStandardField, kNumberType);  // 3
  Field("Picture", kStandardField, kContainerType);
  Field("Total", kSummaryField, kNumberType);
  // Places 1 to 6 in this list become the entry numbers. The last spec names serial 9, which no
  // field has.
  XHandle written = HandleOf({SpecFor(1, 0), SpecFor(2, 0), SpecFor(3, kSortDescending), SpecFor(4, 0),
                              SpecFor(5, kSortBySummary), SpecFor(9, 0)});
  EXPECT_TRUE(WriteSortSpecs(written, slot_, KeyOfByte(10), &document_));
  XDisposeHandle(written);
  // Byte 1 holds the options and the field key starts at byte 2: here options 0, then 02 01 01 for
  // serial 1.
  EXPECT_EQ(Entry(1), "0000020101000000000000000000000000000000");
  EXPECT_EQ(Entry(2), "missing");
  EXPECT_EQ(Entry(3), "0002020103000000000000000000000000000000");
  EXPECT_EQ(Entry(4), "missing");
  EXPECT_EQ(Entry(5), "missing");
  EXPECT_EQ(Entry(6), "missing") << "no such field";
  ASSERT_TRUE(ReadSortSpecs(slot_, KeyOfByte(10), false, &handle_));
  // Two entries of 20 bytes survive. Reading puts entry 3 directly after entry 1, without room for
  // the missing entry 2.
  ASSERT_EQ(XGetHandleSize(handle_), 40);
  EXPECT_EQ(testing::Hex(reinterpret_cast<uint8_t*>(*handle_), 40),
            "0000020101000000000000000000000000000000"
            "0002020103000000000000000000000000000000");
}

TEST_F(SortSpecs, WithoutADocumentEveryEntryIsWrittenAndAShorterListReplacesALonger) {
  XHandle three = HandleOf({SpecFor(1, 0), SpecFor(2, 0), SpecFor(3, 0)});
  EXPECT_TRUE(WriteSortSpecs(three, slot_, KeyOfByte(10), nullptr));
  // Field 7 was never created, yet the entry is stored because no document is given to check it
  // against. A result of 20 bytes rather than 60 shows that the old entries 2 and 3 are gone.
  XHandle one = HandleOf({SpecFor(7, kSortByValueList)});
  EXPECT_TRUE(WriteSortSpecs(one, slot_, KeyOfByte(10), nullptr));
  ASSERT_TRUE(ReadSortSpecs(slot_, KeyOfByte(10), true, &handle_));
  ASSERT_EQ(XGetHandleSize(handle_), 20);
  EXPECT_EQ((*handle_)[1], char(kSortByValueList));
  EXPECT_FALSE(StoreKeyExists(slot_, KeyOfByte(10))) << "read with deletion";
  XDisposeHandle(three);
  XDisposeHandle(one);
}

TEST_F(SortSpecs, EmptyHandlesDeleteTheListAndEmptyListsReadAsNothing) {
  XHandle one = HandleOf({SpecFor(1, 0)});
  EXPECT_TRUE(WriteSortSpecs(one, slot_, KeyOfByte(10), nullptr));
  XHandle empty = _XNewHandle(0);
  EXPECT_FALSE(WriteSortSpecs(empty, slot_, KeyOfByte(10), nullptr));
  EXPECT_FALSE(StoreKeyExists(slot_, KeyOfByte(10)));
  EXPECT_FALSE(WriteSortSpecs(nullptr, slot_, KeyOfByte(10), nullptr));

  // Makes list 10 exist with no entries under it, a different case from the absent list 11 below.
  int16_t list = 0;
  StoreNewCursor(&list);
  ASSERT_TRUE(StoreDescendOrMake(slot_, KeyOfByte(10), list));
  StoreFreeCursor(list);
  // Starts with 20 bytes so that the size check proves a failed read empties a handle already in
  // use.
  handle_ = _XNewHandle(20);
  EXPECT_FALSE(ReadSortSpecs(slot_, KeyOfByte(10), false, &handle_));
  EXPECT_EQ(XGetHandleSize(handle_), 0);
  EXPECT_FALSE(ReadSortSpecs(slot_, KeyOfByte(11), false, &handle_)) << "no such list";
  XDisposeHandle(one);
  XDisposeHandle(empty);
}

}  // namespace
}  // namespace tabulo::core
