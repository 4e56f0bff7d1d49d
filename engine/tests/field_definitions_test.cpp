// The field definition store: byte layout on disk, per-file caching by
// serial, write-through, flushing and least-recently-used replacement.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "fields/field_definitions.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;

// Each test starts with an initialised definition store and one new file whose cursor is owner_.
// The FD_ calls go through the cache, while StoreRaw and StoredRaw reach the stored record
// directly, so a difference between the two tells whether an answer came from memory or from the
// file.
class FieldDefinitions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(FD_InitDefinitions(), 1);
    owner_ = CreateFile("fields.tq5", &file_);
  }
  void TearDown() override {
    // Released in the reverse of the set-up order: the file's cursor first, then the store, then
    // the engine beneath both.
    LocalFreeId(owner_);
    FD_DisposeDefinitions();
    EngineTest::TearDown();
  }

  // Counts up from an empty counter, so the key has the engine's own serial form: a byte giving
  // the length of the rest, a byte giving the number of serial bytes, then the serial. Serial 5
  // gives 02 01 05; serial 257 needs two serial bytes.
  static std::string FieldKey(uint32_t serial) {
    uint8_t counter[16] = {0};
    for (uint32_t i = 0; i < serial; ++i) LocalIncSerNum(counter, 1);
    return std::string(reinterpret_cast<char*>(counter), size_t(counter[0]) + 1);
  }

  // Rewrites the stored record behind the cache's back.
  void StoreRaw(int16_t id, const std::string& key, const std::string& record) {
    // substr(2) drops the two leading count bytes, so serial 5 becomes the one-byte path element
    // 05.
    Put(id, {"\x03", "\x05", key.substr(2), "\x02"}, record);
  }
  std::string StoredRaw(int16_t id, const std::string& key) { return Get(id, {"\x03", "\x05", key.substr(2), "\x02"}); }

  NetFileBlock file_ = {};
  int16_t owner_ = 0;
};

// The two flag words are fixed at values whose high and low bytes differ, so a swapped byte order
// shows up in the comparisons. Tests vary only the kind and the repetitions to tell records apart.
TFieldDefinition Sample(uint8_t kind, uint16_t repetitions) {
  return TFieldDefinition{kind, 2, 1, 3, 0, 1, 0x0204, 0x0080, repetitions};
}

TEST_F(FieldDefinitions, RecordsAreStoredBigEndianUnderTheFieldArea) {
  std::string key = FieldKey(5);
  ASSERT_EQ(key, std::string("\x02\x01\x05", 3));
  TFieldDefinition definition = Sample(1, 1);
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(key), &definition));
  // The six single bytes come first in declaration order, then three 16-bit numbers with the high
  // byte first: 0204 as 02 04, 0080 as 00 80 and 1 as 00 01.
  EXPECT_EQ(StoredRaw(owner_, key), std::string("\x01\x02\x01\x03\x00\x01\x02\x04\x00\x80\x00\x01", 12));
  EXPECT_EQ(definition.repetitions, 1);  // the caller's record is left in native order
  TFieldDefinition read = {};
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.repetitions, 1);
  EXPECT_EQ(read.optionFlags, 0x0204);
  EXPECT_EQ(read.validationFlags, 0x0080);
  EXPECT_EQ(read.indexLanguage, 3);
}

TEST_F(FieldDefinitions, MissingDefinitionLeavesTheRecordAlone) {
  // Filled with nines beforehand, so a miss that cleared or overwrote the record would be noticed.
  TFieldDefinition read = Sample(9, 9);
  EXPECT_EQ(FD_GetFieldDefinition(owner_, Bytes(FieldKey(7)), &read), 0);
  EXPECT_EQ(read.storageKind, 9);
}

TEST_F(FieldDefinitions, ReadsAreCachedUntilFlushed) {
  std::string key = FieldKey(3);
  // The length 12 must be given, since a string built from the literal alone would end at its
  // first zero byte, after 01 01. The second byte is the data type that this test changes.
  StoreRaw(owner_, key, std::string("\x01\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  TFieldDefinition read = {};
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.dataType, 1);
  // From here the file says type 4 while the cache still holds type 1.
  StoreRaw(owner_, key, std::string("\x01\x04\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.dataType, 1);  // from the cache
  FD_FlushDefinitions(owner_, Bytes(FieldKey(4)));
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.dataType, 1);  // another field's flush leaves it
  FD_FlushDefinitions(owner_, Bytes(key));
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.dataType, 4);
  StoreRaw(owner_, key, std::string("\x01\x05\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  // Flushing with the all-files cursor and a null key also drops this field's entry, so the next
  // read finds type 5.
  FD_FlushDefinitions(kAllFilesCursor, nullptr);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.dataType, 5);
}

TEST_F(FieldDefinitions, CachedRecordsAreReplacedByPutsAndUncachedOnesAreNotAdded) {
  std::string key = FieldKey(2);
  TFieldDefinition first = Sample(1, 1);
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(key), &first));  // not cached
  // Kind 2 now stands only in the file. Had the put above added its record to the cache, the read
  // below would return kind 1.
  StoreRaw(owner_, key, std::string("\x02\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  TFieldDefinition read = {};
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.storageKind, 2);  // read from the file
  TFieldDefinition second = Sample(3, 4);
  // The read has cached the field, so this put must change both copies: the next read returns kind
  // 3, and the stored record ends in 00 04 for four repetitions.
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(key), &second));
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.storageKind, 3);
  EXPECT_EQ(StoredRaw(owner_, key).substr(10), std::string("\x00\x04", 2));
}

TEST_F(FieldDefinitions, FilesOpenedOneAfterAnotherAreCachedApart) {
  NetFileBlock other = {};
  int16_t second = CreateFile("other.tq5", &other);
  // Both files use the same field key below, so the file serial is what must tell their cache
  // entries apart.
  ASSERT_NE(other.fileSerial, file_.fileSerial);
  std::string key = FieldKey(1);
  TFieldDefinition inFirst = Sample(1, 1), inSecond = Sample(5, 1);
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(key), &inFirst));
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(second, Bytes(key), &inSecond));
  TFieldDefinition read = {};
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.storageKind, 1);
  ASSERT_EQ(FD_GetFieldDefinition(second, Bytes(key), &read), 1);
  EXPECT_EQ(read.storageKind, 5);
  // A null key with one file's cursor flushes that file's definitions alone.
  FD_FlushDefinitions(second, nullptr);
  StoreRaw(owner_, key, std::string("\x04\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(key), &read), 1);
  EXPECT_EQ(read.storageKind, 1);  // the first file's entry survived the second's flush
  LocalFreeId(second);
}

TEST_F(FieldDefinitions, TheLeastRecentlyUsedEntryMakesRoom) {
  std::vector<std::string> keys;
  // One field more than the 256 that the cache holds. These puts add nothing to it, so the order
  // of use is set by the reads that follow.
  for (uint32_t n = 1; n <= 257; ++n) {
    keys.push_back(FieldKey(n));
    TFieldDefinition definition = Sample(1, uint16_t(n));
    EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(keys.back()), &definition));
  }
  TFieldDefinition read = {};
  for (int i = 0; i < 256; ++i) ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(keys[size_t(i)]), &read), 1);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(keys[0]), &read), 1);  // field 1 is now the most recent
  // Change fields 1 and 2 behind the cache, then read the 257th: field 2 (least recent) goes.
  StoreRaw(owner_, keys[0], std::string("\x05\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));
  // Both stored records now say kind 5 while the cached ones say kind 1, so the kind read back
  // shows whether an entry was still cached.
  StoreRaw(owner_, keys[1], std::string("\x05\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 12));

  // The cache is full and field 2 has gone unread the longest, so this read takes its place. Field
  // 1 was read again after field 256 and stays, still with kind 1.
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(keys[256]), &read), 1);
  EXPECT_EQ(read.repetitions, 257);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(keys[0]), &read), 1);
  EXPECT_EQ(read.storageKind, 1);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(keys[1]), &read), 1);
  EXPECT_EQ(read.storageKind, 5);
}

TEST_F(FieldDefinitions, LongFieldKeysSharingTheirFirstBytesStayApart) {
  // Written out by hand, as counting up to serials this large would take far too long. The keys
  // differ only in their last byte, so a cache that compared just the leading bytes would return
  // one field's record for the other.
  std::string a("\x05\x04\xF0\x00\x00\x01", 6), b("\x05\x04\xF0\x00\x00\x02", 6);
  TFieldDefinition inA = Sample(1, 1), inB = Sample(2, 1);
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(a), &inA));
  EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(owner_, Bytes(b), &inB));
  TFieldDefinition read = {};
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(a), &read), 1);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(b), &read), 1);
  EXPECT_EQ(read.storageKind, 2);
  ASSERT_EQ(FD_GetFieldDefinition(owner_, Bytes(a), &read), 1);
  EXPECT_EQ(read.storageKind, 1);
}

}  // namespace
}  // namespace tabulo::engine
