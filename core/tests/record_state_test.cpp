// The record core over documents with real fields: the backup reserve is
// zero-filled, the flags, notice queue and globals of a document with fields
// are set up at opening, and restarting the core forgets the edit count and
// the host locks. (Record sets' own tests of the core: record_core_test.)
#include "records/record_core.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "key_schema.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

class RecordState : public testing::EditingTest {
 protected:
  std::string Stored(int16_t slot, const uint8_t* key) {
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(slot, key, bytes, &length)) return "missing";
    return length ? testing::Hex(bytes, length) : bytes[0] == 2 ? "/" : "-";
  }
};

TEST_F(RecordState, TheBackupReserveIsZeroFilledWhateverWasWrittenBefore) {
  // An earlier request of the same size filled with other bytes.
  const std::vector<uint8_t> earlier(kBackupReserveBytes, 0xEE);
  EXPECT_EQ(StorePutData(file_, KeyOfByte(99), earlier.data(), kBackupReserveBytes), 0);
  EXPECT_EQ(WriteBackupReserve(file_), 0);
  const std::string zeros(size_t(kBackupReserveBytes) * 2, '0');
  for (uint8_t n : {1, 2}) {
    StoreKey key;
    KeyJoin3(key, KeyOfByte(2), KeyOfByte(3), KeyOfByte(n));
    EXPECT_EQ(Stored(file_, key), zeros) << int(n);
  }
}

TEST_F(RecordState, FlagsQueueAndGlobalsAreSetUpAtOpening) {
  MakeField("Picture", kStandardField, kContainerType);
  Bytes global = MakeField("Global", kGlobalField, kTextType);
  const uint8_t creation[] = {6, 1, 14, 1, 0, 1, 7};  // a creation dependent [14][0][7]
  EXPECT_EQ(StorePutKey(file_, creation), 0);
  const uint8_t queued[] = {4, 1, 200, 1, 5};
  const uint8_t notice[] = {1, 1};
  EXPECT_EQ(StorePut(scratch_, queued, notice), 0);
  // A global value kept in the local slot; the state slot is another file.
  StoreKey globalKey;
  MakeFieldValueKey(nullptr, global.data(), 1, globalKey);
  StoreKey path;
  KeyJoin3(path, KeyOfByte(3), KeyOfByte(8), globalKey);
  const uint8_t value[] = {5, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(StorePut(file_, path, value), 0);
  doc_.stateSlot = NewFile("state.TQ5");
  doc_.readHook = [](RecordSet**, FieldRef*, FieldValue*, int16_t*) { return true; };
  OpenDocRecordState(&doc_);
  EXPECT_EQ(doc_.readHook, nullptr);
  EXPECT_EQ(doc_.recordStateFlags, kStateHasFieldOptions | kStateHasContainerFields | kStateHasStandardContainers |
                                       kStateHasCreationDependents);
  EXPECT_EQ(Stored(scratch_, queued), "missing");
  EXPECT_EQ(Stored(doc_.stateSlot, path), "68656C6C6F");
  CloseDocRecordState(&doc_);
  EXPECT_EQ(StoreCloseFile(doc_.stateSlot), 0);
  doc_.stateSlot = file_;
}

TEST_F(RecordState, StartingTheRecordCoreEmptiesItsTables) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  EXPECT_EQ(GlobalEditCount(), 1);
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), set->currentKey);
  ASSERT_EQ(HostLockHolder(&doc_, dataKey), doc_.userTag);
  StopRecordCore();
  StartRecordCore();
  doc_.firstRecordSet = nullptr;
  EXPECT_EQ(RecordSetOpenCount(), 0);
  EXPECT_EQ(GlobalEditCount(), 0);
  EXPECT_EQ(HostLockHolder(&doc_, dataKey), 0);
}

}  // namespace
}  // namespace tabulo::core
