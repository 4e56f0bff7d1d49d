// The stored records against the bytes Python's struct packs from the same
// values: each conversion gives the stored form, converting back gives the
// machine form, and the accessors put exactly those bytes into a file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "expected_records.h"
#include "storage_fixture.h"
#include "stored_values.h"

namespace tabulo::shell {
namespace {

// The tests compare records in machine byte order with their big-endian stored form, first through
// the conversions alone and then through the accessors that write to a storage file. The Sample
// functions build machine-order records, which are converted in place and compared as byte
// vectors. The storage tests read values back both through the accessors and directly from the
// store, to see the bytes actually kept. The spelling settings come last, with their rules on
// which bytes survive a put and when a value is deleted.
std::vector<uint8_t> BytesOf(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

StoredWindowRecord SampleWindowRecord() {
  StoredWindowRecord r{};
  // The length byte does not count itself: 33 for a record of 34 bytes, just as the settings
  // record has 53 for 54.
  r.length = 33;
  r.sortState = 7;
  r.viewBytes[0] = 0x12;
  r.viewBytes[1] = 0x34;
  int16_t rect[4] = {10, 20, 300, 400}, copy[4] = {-1, -2, 30000, -30000};
  std::memcpy(r.rect, rect, sizeof rect);
  std::memcpy(r.rectCopy, copy, sizeof copy);
  r.docFlags = 0x02210283;
  r.formatByte2 = 1;
  r.formatByte3 = 2;
  r.formatWord0 = 6;
  r.scrollOrigin[0] = 50;
  r.scrollOrigin[1] = 40;
  r.formatByte4 = 9;
  r.formatByte5 = 8;
  return r;
}

DocInfoRecord SampleInfoRecord() {
  DocInfoRecord r;
  // The 59 longs make up the 236 bytes of the record. Each gets a different value, so a long that
  // was skipped or put in the wrong place would show.
  for (uint32_t i = 0; i < 59; ++i) r.longs[i] = i * 0x01020304u + 0x7F;
  return r;
}

DocSettingsRecord SampleSettingsRecord() {
  DocSettingsRecord r{};
  r.length = 53;
  r.flags = 0x0013;
  for (int k = 0; k < 3; ++k) {
    uint8_t key[6] = {2, 1, uint8_t(4 + k), 0, 0, 0};
    std::memcpy(r.keys[k], key, 6);
  }
  for (int i = 0; i < 32; ++i) r.rest[i] = uint8_t(i);
  return r;
}

std::vector<uint8_t> SampleCatalogRecord() {
  std::vector<uint8_t> r(kCatalogEntrySize, 0);
  // Offsets such as 2, 6 and 10 are not aligned for a 32-bit value, so the numbers are copied in
  // bytewise and not stored through a cast pointer.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&r[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&r[at], &v, 2); };
  r[0] = 125;
  r[1] = 1;
  put32(2, 0xA1B2C3D4);
  put32(6, 2);
  put32(10, 3);
  put16(14, 0x0405);
  // The word at 16 is the number of items that follow, and the conversion goes by it.
  put16(16, 3);
  const char* types[3] = {"PICT", "TEXT", "EPSF"};
  uint32_t values[3] = {0x11223344, 7, 0xFFFFFFFE};
  for (int i = 0; i < 3; ++i) {
    // An item takes 8 bytes from offset 18 on: four characters, which keep their order, and a
    // long, which is turned. The longs therefore lie at 22, 30 and 38.
    std::memcpy(&r[18 + 8 * i], types[i], 4);
    put32(22 + 8 * i, values[i]);
  }
  return r;
}

TEST(StoredRecords, ConversionsGiveThePythonBytesAndBack) {
  StoredWindowRecord window = SampleWindowRecord();
  SwapDocWindowRecord(&window);
  EXPECT_EQ(BytesOf(&window, 34), BytesOf(kExpectedWindowRecord, 34));
  // Turning the bytes a second time restores the record, so this conversion needs no direction.
  SwapDocWindowRecord(&window);
  StoredWindowRecord original = SampleWindowRecord();
  EXPECT_EQ(BytesOf(&window, 34), BytesOf(&original, 34));

  DocInfoRecord info = SampleInfoRecord();
  SwapDocInfoRecord(&info);
  EXPECT_EQ(BytesOf(&info, 236), BytesOf(kExpectedInfoRecord, 236));

  DocSettingsRecord settings = SampleSettingsRecord();
  SwapDocSettingsRecord(&settings);
  EXPECT_EQ(BytesOf(&settings, 54), BytesOf(kExpectedSettingsRecord, 54));

  std::vector<uint8_t> catalog = SampleCatalogRecord();
  // The catalog conversion needs a direction because the item count is itself converted. It must
  // be read in machine order, which means before it is turned on the way to the file and after it
  // is turned on the way back.
  SwapCatalogEntryRecord(catalog.data(), SwapDirection::kToStored);
  EXPECT_EQ(catalog, BytesOf(kExpectedCatalogRecord, 126));
  SwapCatalogEntryRecord(catalog.data(), SwapDirection::kToMachine);
  EXPECT_EQ(catalog, SampleCatalogRecord());
}

TEST(StoredRecords, CatalogConversionTouchesOnlyTheCountedItems) {
  // Bytes 0x11.. everywhere; count 3 in machine order: only longs at 22, 30, 38 turn.
  std::vector<uint8_t> r(kCatalogEntrySize);
  // Each byte holds its own offset, so any byte that moves can be told from its neighbours.
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(i);
  uint16_t three = 3;
  std::memcpy(&r[16], &three, 2);
  std::vector<uint8_t> before = r;
  SwapCatalogEntryRecord(r.data(), SwapDirection::kToStored);
  for (size_t at = 0; at < r.size(); ++at) {
    // The head has longs at 2, 6 and 10 and words at 14 and 16. The first two bytes are single
    // values and stay.
    bool headLong = at >= 2 && at < 14, headWord = at >= 14 && at < 18;
    bool itemLong = (at >= 22 && at < 26) || (at >= 30 && at < 34) || (at >= 38 && at < 42);
    if (!headLong && !headWord && !itemLong) {
      EXPECT_EQ(r[at], before[at]) << "byte " << at;
    }
  }
  EXPECT_EQ(r[22], before[25]);
  // Offset 46 is 18 + 3 * 8 + 4, the long of a fourth item, which a count of 3 leaves out.
  EXPECT_EQ(r[46], before[46]);  // a fourth item stays as it is
}

TEST(StoredRecords, ADamagedCatalogCountStopsAtTheRecordsEnd) {
  std::vector<uint8_t> r(kCatalogEntrySize + 16, 0xEE);
  uint16_t huge = 0xFFFF;
  std::memcpy(&r[16], &huge, 2);
  SwapCatalogEntryRecord(r.data(), SwapDirection::kToStored);
  for (size_t at = kCatalogEntrySize; at < r.size(); ++at) EXPECT_EQ(r[at], 0xEE);
}

TEST(StoredRecords, PackLongValueAndLayoutObjectsByType) {
  uint8_t packed[6];
  // The packed form is six bytes: 5, 4 and then the long in big-endian order. The storage test
  // below expects the same bytes for a value that starts with 5 and 4.
  PackLongValue(0x01020304, packed);
  EXPECT_EQ(BytesOf(packed, 6), BytesOf(kExpectedStoredLong, 6));

  struct Case {
    uint8_t type;
    std::vector<int> converted;  // offsets of the words and longs beyond the head
  };
  for (const Case& c : {Case{5, {}}, Case{0, {30, 32}}, Case{2, {30}}, Case{9, {40, 44, 46}}}) {
    uint8_t r[50];
    // Neighbouring bytes differ, so a turned word always changes at its even offset, and looking
    // at every second byte is enough to find it.
    for (int i = 0; i < 50; ++i) r[i] = uint8_t(i + 100);
    r[16] = c.type;
    uint8_t before[50];
    std::memcpy(before, r, 50);
    SwapLayoutObjectRecord(r);
    std::vector<int> changed;
    for (int i = 24; i < 50; i += 2)
      if (r[i] != before[i]) changed.push_back(i);
    std::vector<int> expected;
    for (int at : c.converted) {
      expected.push_back(at);
      // The value at 40 is a long. Its bytes 140, 141, 142, 143 become 143, 142, 141, 140, so
      // offset 42 changes as well.
      if (at == 40) expected.push_back(42);
    }
    EXPECT_EQ(changed, expected) << "type " << int(c.type);
    EXPECT_EQ(r[0], before[1]);
    EXPECT_EQ(r[16], c.type);
  }
}

class StoredValueAccess : public core::testing::StorageTest {};

TEST_F(StoredValueAccess, AccessorsStoreTheStoredBytesAndLeaveTheCallersValue) {
  int16_t slot = NewFile("values.TQ5");
  const uint8_t windowKey[] = {2, 1, 40}, infoKey[] = {2, 1, 41}, longKey[] = {2, 1, 42}, missing[] = {2, 1, 43};

  StoredWindowRecord window = SampleWindowRecord();
  EXPECT_EQ(PutStoredWindowRecord(slot, windowKey, window), 0);
  // The accessor has to convert a copy: the caller's record is still in machine order after the
  // put and can be used further.
  StoredWindowRecord unchanged = SampleWindowRecord();
  EXPECT_EQ(BytesOf(&window, 34), BytesOf(&unchanged, 34));
  uint8_t raw[256];
  // Reading straight from the store goes around the conversion in GetStoredWindowRecord and shows
  // the bytes as they are kept. If both accessors left out the conversion, a round trip alone
  // would not reveal it.
  ASSERT_TRUE(core::StoreGet(slot, windowKey, raw));
  EXPECT_EQ(BytesOf(raw, 34), BytesOf(kExpectedWindowRecord, 34));
  StoredWindowRecord read{};
  ASSERT_TRUE(GetStoredWindowRecord(slot, windowKey, &read));
  EXPECT_EQ(BytesOf(&read, 34), BytesOf(&unchanged, 34));

  EXPECT_EQ(PutStoredInfoRecord(slot, infoKey, SampleInfoRecord()), 0);
  uint8_t data[236];
  ASSERT_TRUE(core::StoreGetRecord(slot, infoKey, data, 236));
  EXPECT_EQ(BytesOf(data, 236), BytesOf(kExpectedInfoRecord, 236));

  uint8_t value[6] = {5, 4};
  uint32_t number = 0x01020304;
  std::memcpy(value + 2, &number, 4);
  EXPECT_EQ(PutStoredLong(slot, longKey, value), 0);
  ASSERT_TRUE(core::StoreGet(slot, longKey, raw));
  EXPECT_EQ(BytesOf(raw, 6), BytesOf(kExpectedStoredLong, 6));
  uint8_t back[6] = {};
  ASSERT_TRUE(GetStoredLong(slot, longKey, back));
  EXPECT_EQ(BytesOf(back, 6), BytesOf(value, 6));

  uint8_t untouched[4] = {9, 9, 9, 9};
  // A missing key gives false and leaves the caller's buffer alone, so a default placed there
  // beforehand stays valid.
  EXPECT_FALSE(GetStoredShort(slot, missing, untouched));
  EXPECT_EQ(BytesOf(untouched, 4), (std::vector<uint8_t>{9, 9, 9, 9}));
}

// Stores a zeroed value of the given size with 7 in its first byte, by which a reader can
// recognise it. The put does not take over the handle, so it is disposed of here.
void PutLarge(int16_t slot, const uint8_t* key, int32_t size) {
  XHandle handle = _XNewHandleClear(XSize(size));
  (*handle)[0] = 7;
  EXPECT_EQ(core::StoreBigPut(slot, key, handle, size), 0);
  XDisposeHandle(handle);
}

TEST_F(StoredValueAccess, SpellingSettingsArePutIntoTheStoredValueAndReadBack) {
  DocRecord record;
  // Both slots name the same file here, so reading and writing meet the same value. The test after
  // this one gives them different files.
  record.writeSlot = record.ownSlot = NewFile("spellput.TQ5");
  SpellingSettings settings = DefaultSpellingSettings();
  EXPECT_FALSE(GetStoredSpellSettings(record, kSpellSettingsKey, &settings));
  EXPECT_EQ(settings.typingCheck, 8);  // untouched without a value
  // A new value is 1570 bytes, zero where the settings put nothing.
  settings.typingCheck = 6;
  settings.dialogPlacement = {10, 20, 110, 220};
  SetDictionary(&settings.mainDictionary, "English.dic", "C:\\Dict\\");
  EXPECT_EQ(PutStoredSpellSettings(record, kSpellSettingsKey, settings), 0);
  XHandle handle = nullptr;
  int32_t length = 0;
  ASSERT_EQ(core::StoreBigGet(record.writeSlot, kSpellSettingsKey, &handle, &length), 0);
  EXPECT_EQ(length, kSpellSettingsSize);
  EXPECT_EQ(uint8_t((*handle)[8]), 0);
  EXPECT_EQ(uint8_t((*handle)[9]), 6);  // big-endian
  EXPECT_EQ(uint8_t((*handle)[100]), 0);
  // Bytes the settings do not own survive the next put.
  (*handle)[100] = 0x42;
  EXPECT_EQ(core::StoreBigPut(record.writeSlot, kSpellSettingsKey, handle, length), 0);
  XDisposeHandle(handle);
  handle = nullptr;  // a given handle would be filled again
  settings.typingCheck = 7;
  EXPECT_EQ(PutStoredSpellSettings(record, kSpellSettingsKey, settings), 0);
  ASSERT_EQ(core::StoreBigGet(record.writeSlot, kSpellSettingsKey, &handle, &length), 0);
  EXPECT_EQ(length, kSpellSettingsSize);  // not the size of the handle it was read into
  EXPECT_EQ(uint8_t((*handle)[100]), 0x42);
  XDisposeHandle(handle);
  SpellingSettings back = DefaultSpellingSettings();
  ASSERT_TRUE(GetStoredSpellSettings(record, kSpellSettingsKey, &back));
  EXPECT_EQ(back.typingCheck, 7);
  EXPECT_EQ(back.dialogPlacement.right, 220);
  EXPECT_EQ(DictionaryName(back.mainDictionary), "English.dic");
  EXPECT_STREQ(back.mainDictionary.folder, "C:\\Dict\\");
}

TEST_F(StoredValueAccess, SpellingSettingsAreDeletedOnlyWhenReadAndTooShort) {
  const uint8_t key[] = {2, 1, 50};
  DocRecord record;
  record.writeSlot = record.ownSlot = NewFile("spelling.TQ5");
  // Whole settings are returned and kept.
  PutLarge(record.writeSlot, key, kSpellSettingsSize);
  XHandle handle = ReadSpellSettingsHandle(record, key);
  ASSERT_NE(handle, nullptr);
  // The handle may be larger than the value read into it, so only a lower bound is checked. The
  // caller owns the handle and disposes of it.
  EXPECT_GE(XGetHandleSize(handle), XSize(kSpellSettingsSize));
  EXPECT_EQ((*handle)[0], 7);
  XDisposeHandle(handle);
  EXPECT_TRUE(core::StoreKeyExists(record.writeSlot, key));
  // 1569 bytes: read, too short, deleted.
  PutLarge(record.writeSlot, key, kSpellSettingsSize - 1);
  // A value one byte too short cannot hold whole settings. The read gives null and removes it, so
  // the key is gone afterwards.
  EXPECT_EQ(ReadSpellSettingsHandle(record, key), nullptr);
  EXPECT_FALSE(core::StoreKeyExists(record.writeSlot, key));
  // Missing everywhere: nothing to read, nothing made.
  EXPECT_EQ(ReadSpellSettingsHandle(record, key), nullptr);
  EXPECT_FALSE(core::StoreKeyExists(record.writeSlot, key));
  // Missing under the writeSlot: read through the ownSlot.
  DocRecord guest;
  // The guest writes to a new, empty file while its ownSlot is the first record's file, so a value
  // can be found only through the ownSlot.
  guest.writeSlot = NewFile("requests.TQ5");
  guest.ownSlot = record.writeSlot;
  // The short value was already deleted above, so the key may be missing, and IgnoreMissing turns
  // that result into success.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(guest.ownSlot, key)), kEngineNoErr);
  PutLarge(guest.ownSlot, key, kSpellSettingsSize + 10);
  handle = ReadSpellSettingsHandle(guest, key);
  ASSERT_NE(handle, nullptr);
  EXPECT_GE(XGetHandleSize(handle), XSize(kSpellSettingsSize + 10));
  XDisposeHandle(handle);
  EXPECT_TRUE(core::StoreKeyExists(guest.ownSlot, key));
  // A short value read through the ownSlot is deleted under the writeSlot only.
  PutLarge(guest.ownSlot, key, 20);
  // The value is too short and null is returned, but the deletion goes to the writeSlot, where the
  // key does not exist. The 20 bytes in the other file therefore remain.
  EXPECT_EQ(ReadSpellSettingsHandle(guest, key), nullptr);
  EXPECT_TRUE(core::StoreKeyExists(guest.ownSlot, key));
}

}  // namespace
}  // namespace tabulo::shell
