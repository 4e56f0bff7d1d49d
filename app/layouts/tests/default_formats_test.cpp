// The stored default formats: the 460-byte record's bytes for the built-in
// defaults and for changed ones (offsets and byte order written out here
// from the record's description, not from the encoder), the round trip,
// item sets by format code, the item copy, NormalizePenFormat, and the
// loading and saving against a real store: a file without a record gets
// the built-in one stored, a guest copies its host's into its own slot and
// leaves the host's alone, and an item save without a record writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "default_formats.h"
#include "storage_facade.h"
#include "storage_fixture.h"

namespace tabulo::layout {
namespace {

using core::testing::StorageTest;

uint16_t Big16(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }

TEST(DefaultFormatsRecord, BuiltInDefaultsAtTheirOffsets) {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  uint8_t bytes[kStoredDefaultFormatsSize];
  EncodeDefaultFormats(f, bytes);
  EXPECT_EQ(Big16(bytes + 2), 12);       // size
  EXPECT_EQ(Big16(bytes + 8), 0x0009);   // left, single spacing
  EXPECT_EQ(Big16(bytes + 290), 0x0100); // numbers as entered
  EXPECT_EQ(Big16(bytes + 308), 2);      // two decimals
  EXPECT_EQ(bytes[290 + 14], 0xFF);      // negatives in red: red, green, blue bytes
  EXPECT_EQ(Big16(bytes + 376), 15);     // time flags
  EXPECT_EQ(Big16(bytes + 410), 5);      // picture format
  const uint8_t pen[6] = {2, 1, 0, 0, 0, 0}, fill[6] = {1, 0, 0xFF, 0xFF, 0xFF, 0};
  const uint8_t baseline[6] = {7, 1, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(bytes + 412, pen, 6));
  EXPECT_EQ(0, std::memcmp(bytes + 418, fill, 6));
  EXPECT_EQ(0, std::memcmp(bytes + 424, baseline, 6));
  EXPECT_EQ(0, std::memcmp(bytes + 430, fill, 6));
  EXPECT_EQ(Big16(bytes + 450), 1);      // one repetition
  // The paragraph's line spacing, 1.0 as a big-endian 16.16 value at 2 + 12.
  EXPECT_EQ(Big16(bytes + 18 + 2 + 12), 1);
  EXPECT_EQ(Big16(bytes + 18 + 2 + 14), 0);
}

TEST(DefaultFormatsRecord, ChangedValuesRoundTrip) {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  f.text.font = 0x0102;
  f.fill = GraphicFormat{2, 4, {0x12, 0x34, 0x56, 0}};
  f.repetitions = -3;
  f.portalRows = 7;
  f.fieldOptions = 0x0809;
  f.displayKind = 5;
  f.borderFlags = 0x41;
  const uint8_t list[6] = {2, 1, 9, 0, 0, 0};
  std::memcpy(f.valueList, list, 6);
  uint8_t bytes[kStoredDefaultFormatsSize];
  EncodeDefaultFormats(f, bytes);
  EXPECT_EQ(Big16(bytes + 0), 0x0102);
  const uint8_t fill[6] = {2, 4, 0x12, 0x34, 0x56, 0};
  EXPECT_EQ(0, std::memcmp(bytes + 418, fill, 6));
  EXPECT_EQ(Big16(bytes + 450), 0xFFFD);
  EXPECT_EQ(Big16(bytes + 438), 7);
  EXPECT_EQ(Big16(bytes + 446), 0x0809);
  EXPECT_EQ(bytes[448], 5);
  EXPECT_EQ(bytes[452], 0x41);
  EXPECT_EQ(0, std::memcmp(bytes + 454, list, 6));
  DefaultFormats back;
  DecodeDefaultFormats(bytes, &back);
  EXPECT_EQ(0, std::memcmp(&back, &f, sizeof f));
}

TEST(DefaultFormatsRecord, OverlongKeysReadAsNone) {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  uint8_t bytes[kStoredDefaultFormatsSize];
  EncodeDefaultFormats(f, bytes);
  bytes[454] = 9;
  bytes[440] = 200;
  DefaultFormats back;
  DecodeDefaultFormats(bytes, &back);
  EXPECT_EQ(back.valueList[0], 0);
  EXPECT_EQ(back.portalRelation[0], 0);
}

TEST(FormatItems, CodesChooseTheirItems) {
  const struct {
    int code;
    std::vector<int> items;
  } cases[] = {{5, {11}}, {9, {11}}, {44, {11}}, {11, {11}}, {10, {10}}, {12, {25}}, {21, {25}}, {25, {25}},
               {22, {24, 25}}, {24, {24, 25}}, {27, {27}}, {34, {34}}, {35, {35}}, {1, {}}, {36, {}}, {43, {}}};
  for (const auto& c : cases) {
    const FormatItemSet set = DefaultItemsForCode(c.code);
    for (int code = 0; code < 48; ++code) {
      const bool wanted = std::find(c.items.begin(), c.items.end(), code) != c.items.end();
      EXPECT_EQ(set.Has(code), wanted) << "code " << c.code << " item " << code;
    }
  }
  FormatItemSet set;
  set.Add(35);
  set.Add(11);
  set.Add(2);
  EXPECT_EQ(set.words[0], 1u << 3);   // codes 32 to 47 first
  EXPECT_EQ(set.words[1], 0u);
  EXPECT_EQ(set.words[2], (1u << 11) | (1u << 2));
}

TEST(FormatItems, CopyTakesOnlyTheChosenItems) {
  DefaultFormats from, to;
  FillBuiltInDefaultFormats(&from);
  FillBuiltInDefaultFormats(&to);
  from.fill.pattern = 2;
  from.text.size = 24;
  from.pictureFormat = 9;
  FormatItemSet set;
  set.Add(11);
  CopyDefaultFormatItems(from, set, &to);
  EXPECT_EQ(to.fill.pattern, 2);
  EXPECT_EQ(to.text.size, 12);
  EXPECT_EQ(to.pictureFormat, 5);
}

TEST(NormalizePenFormat, AnEffectNeedsAPenAndAFill) {
  const struct {
    GraphicFormat pen, fill;
    uint8_t penPattern, penWidth, fillPattern;
  } cases[] = {
      {{2, 0, {}}, {1, 1, {}}, 1, 1, 2},  // solid pen of width 0, no fill, embossed
      {{2, 2, {}}, {1, 4, {}}, 2, 2, 2},  // a drawn pen stays
      {{2, 0, {}}, {1, 0, {}}, 2, 0, 1},  // no effect: nothing changes
      {{5, 0, {}}, {3, 2, {}}, 5, 1, 3},  // a patterned pen keeps its pattern
  };
  for (const auto& c : cases) {
    GraphicFormat pen = c.pen, fill = c.fill;
    NormalizePenFormat(&pen, &fill);
    EXPECT_EQ(pen.pattern, c.penPattern);
    EXPECT_EQ(pen.width, c.penWidth);
    EXPECT_EQ(fill.pattern, c.fillPattern);
  }
}

class StoredDefaultsTest : public StorageTest {};

TEST_F(StoredDefaultsTest, MissingRecordGetsTheBuiltInOneStored) {
  const int16_t slot = NewFile("defaults.TQ5");
  DefaultFormats loaded;
  ASSERT_EQ(LoadDefaultFormats(slot, slot, &loaded), 0);
  DefaultFormats builtIn;
  FillBuiltInDefaultFormats(&builtIn);
  EXPECT_EQ(0, std::memcmp(&loaded, &builtIn, sizeof builtIn));
  uint8_t bytes[600];
  uint16_t length = 0;
  ASSERT_TRUE(core::StoreGetData(slot, kDefaultFormatsKey, bytes, &length));
  EXPECT_EQ(length, kStoredDefaultFormatsSize);
  // An item save writes that item alone over the stored record.
  DefaultFormats changed = loaded;
  changed.fill.pattern = 2;
  changed.text.size = 30;
  FormatItemSet set;
  set.Add(11);
  ASSERT_TRUE(SaveDefaultFormatItems(slot, changed, set));
  DefaultFormats again;
  ASSERT_EQ(LoadDefaultFormats(slot, slot, &again), 0);
  EXPECT_EQ(again.fill.pattern, 2);
  EXPECT_EQ(again.text.size, 12);
}

TEST_F(StoredDefaultsTest, AGuestCopiesItsHostsRecordAndChangesOnlyItsOwn) {
  const int16_t host = NewFile("host.TQ5"), guest = NewFile("guest.TQ5");
  DefaultFormats hostFormats;
  FillBuiltInDefaultFormats(&hostFormats);
  hostFormats.pen.width = 6;
  ASSERT_EQ(StoreDefaultFormats(host, hostFormats), 0);
  DefaultFormats loaded;
  ASSERT_EQ(LoadDefaultFormats(guest, host, &loaded), 0);
  EXPECT_EQ(loaded.pen.width, 6);
  loaded.pen.width = 8;
  FormatItemSet set;
  set.Add(11);
  ASSERT_TRUE(SaveDefaultFormatItems(guest, loaded, set));
  DefaultFormats hostNow, guestNow;
  ASSERT_EQ(LoadDefaultFormats(host, host, &hostNow), 0);
  ASSERT_EQ(LoadDefaultFormats(guest, host, &guestNow), 0);
  EXPECT_EQ(hostNow.pen.width, 6);
  EXPECT_EQ(guestNow.pen.width, 8);
}

TEST_F(StoredDefaultsTest, AnItemSaveWithoutARecordWritesNothing) {
  const int16_t slot = NewFile("none.TQ5");
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  FormatItemSet set;
  set.Add(11);
  EXPECT_FALSE(SaveDefaultFormatItems(slot, f, set));
  EXPECT_FALSE(core::StoreKeyExists(slot, kDefaultFormatsKey));
}

}  // namespace
}  // namespace tabulo::layout
