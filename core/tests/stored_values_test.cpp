// Stored forms of field values, read back as the bytes the file holds: the
// 255/256-byte boundary between a key's own value and a large value, styled
// text, values longer than one entry can hold, and that nothing but the
// value's own bytes reaches the file when buffers are reused.
#include "values/stored_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editing_fixture.h"
#include "key_schema.h"
#include "scraps.h"
#include "test_support.h"
#include "values/style_byte_order.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

// Gives each test a cursor, node_, on a sub-tree of its own under key byte 5. Write and Read go
// through the field value functions, while Raw and Entries look at the stored bytes directly, so a
// fault shared by writing and reading still shows.
class FieldValueStorage : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    node_ = 0;
    StoreNewCursor(&node_);
    ASSERT_TRUE(StoreDescendOrMake(file_, KeyOfByte(5), node_));
  }

  // Every entry below `key` in the node, one level: key hex and value hex
  // ("/" for a sub-tree, "-" for a key without value).
  std::vector<std::pair<std::string, std::string>> Entries(const uint8_t* key) {
    std::vector<std::pair<std::string, std::string>> out;
    int16_t inner = 0;
    StoreNewCursor(&inner);
    // A key without a sub-tree gives an empty list, the same as a sub-tree without entries. Tests
    // that must tell them apart ask Raw as well.
    if (StoreDescend(node_, key, inner)) {
      StoreKey entry;
      uint8_t bytes[kMaxStoreData];
      uint16_t length = 0;
      StoreSeekFirst(inner);
      while (StoreNextData(inner, entry, bytes, &length)) {
        // A zero length has two meanings, and the first data byte separates them: 2 stands for a
        // sub-tree, anything else for a key without a value.
        std::string shown = length ? testing::Hex(bytes, length) : bytes[0] == 2 ? "/" : "-";
        out.emplace_back(testing::KeyHex(entry), shown);
      }
    }
    StoreFreeCursor(inner);
    return out;
  }

  std::string Raw(const uint8_t* key) {
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(node_, key, bytes, &length)) return "missing";
    return length ? testing::Hex(bytes, length) : bytes[0] == 2 ? "/" : "-";
  }

  void Write(const uint8_t* key, const std::string& text, uint16_t styleInfo = 0, XHandle runs = nullptr,
             XHandle paragraphs = nullptr) {
    uint8_t buffer[kShortValueBytes];
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    // The bytes are set before the style fields. A long text does not fit the buffer and lives in
    // value.handle, which is released here after writing; the run and paragraph handles stay the
    // caller's to dispose of.
    FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    value.styleInfo = styleInfo;
    value.styleRuns = runs;
    value.paragraphStyles = paragraphs;
    EXPECT_EQ(WriteValueToKey(&doc_, node_, key, &value), kEngineNoErr);
    XDisposeHandle(value.handle);
  }

  std::string Read(const uint8_t* key, FieldValue* styles = nullptr) {
    XHandle handle = _XNewHandle(0);
    FieldValue value;
    FieldValueInit(&value, nullptr, handle, 0);
    ReadValueFromKey(&doc_, node_, key, &value);
    std::string text(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length));
    // The styles pass to the caller, who must call FieldValueDispose on the copy. Its text handle
    // is disposed of just below, so only the style handles may be used after the return.
    if (styles) *styles = value;
    else FieldValueDispose(&value);
    XDisposeHandle(handle);
    return text;
  }

  int16_t node_ = 0;
};

const uint8_t kValueKey[3] = {2, 1, 7};

TEST_F(FieldValueStorage, At255BytesTheValueIsTheKeysOwnAndFrom256ALargeValue) {
  // The last length that one count byte can express, and the first that it cannot.
  std::string short255(255, 'a'), long256(256, 'b');
  Write(kValueKey, short255);
  EXPECT_EQ(Raw(kValueKey), testing::Hex(reinterpret_cast<const uint8_t*>(short255.data()), 255));
  EXPECT_EQ(Read(kValueKey), short255);
  Write(kValueKey, long256);
  EXPECT_EQ(Raw(kValueKey), "/");
  EXPECT_EQ(Read(kValueKey), long256);
  // The chunks and the length entry are all the sub-tree holds.
  auto entries = Entries(kValueKey);
  ASSERT_FALSE(entries.empty());
  // The length entry's key ends in 0xFF and so sorts behind the chunks, whose keys start at
  // 020101. The last four of its five bytes are the length, big-endian: 0x00000100 is 256.
  EXPECT_EQ(entries.back().first, "0201FF");
  EXPECT_EQ(entries.back().second, "0000000100");
}

// One style run in host order: start 0, line height 12, ascent 9, font 3,
// face 1, size 12, black.
XHandle OneRun() {
  const uint16_t fields[] = {12, 9, 3, 1, 12, 0, 0, 0};
  std::vector<uint8_t> bytes(2 + kStyleRunBytes, 0);
  uint16_t count = 1;
  std::memcpy(bytes.data(), &count, 2);
  // The run starts behind the two-byte count, and its first four bytes are the start, left at 0,
  // so the fields begin at 2 + 4 = 6. Eight fields of two bytes bring the run to 20 bytes.
  std::memcpy(bytes.data() + 6, fields, sizeof fields);
  XHandle handle = nullptr;
  _XPtrToHand(bytes.data(), &handle, XSize(bytes.size()));
  return handle;
}

std::string HexOf(XHandle handle) {
  return testing::Hex(reinterpret_cast<const uint8_t*>(*handle), size_t(XGetHandleSize(handle)));
}

TEST_F(FieldValueStorage, AStyledShortTextIsALargeValueWithBigEndianRunsAndDescriptor) {
  XHandle runs = OneRun(), paragraphs = nullptr;
  XParaScrapEntry entry;
  entry.start = 0;
  std::vector<uint8_t> scrap = WriteParaScrap({entry});
  ASSERT_TRUE(_XPtrToHand(scrap.data(), &paragraphs, XSize(scrap.size())));
  // Taken before the write, so that the comparison at the end is with the original bytes and not
  // with what the write may have left in the handle.
  const std::string paragraphsInHostOrder = HexOf(paragraphs);
  Write(kValueKey, "ten bytes!", 0x0102, runs, paragraphs);
  EXPECT_EQ(Raw(kValueKey), "/");
  StoreKey runsKey, descriptorKey, paragraphKey;
  // Both style entries hang below the value's own key: the runs in chunks under kNumberKeyFF00,
  // and the descriptor under byte 0 in that same sub-tree. This is why a styled text needs a
  // sub-tree even at ten bytes.
  KeyJoin2(runsKey, kValueKey, kNumberKeyFF00);
  KeyJoin3(descriptorKey, kValueKey, kNumberKeyFF00, KeyOfByte(0));
  KeyJoin2(paragraphKey, kValueKey, kNumberKeyFF01);
  // styleInfo 0x0102 has the low byte 0x02, stored as 0x82, and the high byte 0x01.
  EXPECT_EQ(Raw(descriptorKey), "8201") << "low byte with 0x80, then the high byte";
  std::string storedRuns;
  for (const auto& entry : Entries(runsKey))
    if (entry.first == "020101") storedRuns = entry.second;  // the first chunk
  EXPECT_EQ(storedRuns, "0001" "00000000" "000C" "0009" "0003" "0001" "000C" "0000" "0000" "0000")
      << "the run table is stored big-endian";
  // A freshly built run table serves as the model, because the handle given to Write is the one
  // being checked for changes.
  XHandle model = OneRun();
  const std::string runsInHostOrder = HexOf(model);
  XDisposeHandle(model);
  EXPECT_EQ(HexOf(runs), runsInHostOrder) << "the caller's runs stay in host order";
  FieldValue read;
  EXPECT_EQ(Read(kValueKey, &read), "ten bytes!");
  EXPECT_EQ(read.styleInfo, 0x0102);
  ASSERT_NE(read.styleRuns, nullptr);
  ASSERT_NE(read.paragraphStyles, nullptr);
  // The two style parts come back in different states: the runs still in the file's byte order,
  // the paragraph styles already in host order. A reader has to look at the flags and swap the
  // runs before using their numbers.
  EXPECT_EQ(read.runsNative, 0);
  EXPECT_EQ(read.paragraphNative, 1);
  EXPECT_EQ(HexOf(read.styleRuns), storedRuns);
  EXPECT_TRUE(SwapStyleRuns(read.styleRuns, false));
  EXPECT_EQ(HexOf(read.styleRuns), runsInHostOrder);
  EXPECT_EQ(HexOf(read.paragraphStyles), paragraphsInHostOrder);
  FieldValueDispose(&read);
  // Rewritten without styles it is the key's own value again, styles gone.
  Write(kValueKey, "plain");
  EXPECT_EQ(Raw(kValueKey), "706C61696E");
  EXPECT_EQ(Raw(descriptorKey), "missing");
  XDisposeHandle(runs);
  XDisposeHandle(paragraphs);
}

TEST_F(FieldValueStorage, DamagedRunsAreNotStored) {
  XHandle runs = OneRun();
  // Five runs would need 2 + 5 * 20 = 102 bytes, and the handle holds 22. The count is checked
  // against the handle's size, the styles are dropped with their descriptor, and the text is still
  // stored.
  uint16_t count = 5;  // more runs than the handle holds
  std::memcpy(*runs, &count, 2);
  Write(kValueKey, "styled", 0x0001, runs);
  StoreKey runsKey, descriptorKey;
  KeyJoin2(runsKey, kValueKey, kNumberKeyFF00);
  KeyJoin3(descriptorKey, kValueKey, kNumberKeyFF00, KeyOfByte(0));
  EXPECT_EQ(Raw(runsKey), "missing");
  EXPECT_EQ(Raw(descriptorKey), "missing");
  EXPECT_EQ(Read(kValueKey), "styled");
  EXPECT_FALSE(SwapStyleRuns(runs, true));
  XDisposeHandle(runs);
}

TEST_F(FieldValueStorage, ValuesLongerThanOneEntryRoundTripThroughChunks) {
  for (int length : {800, 801, 900, 988, 989, 5000, 70000}) {
    std::string text;
    // Neighbouring letters differ by 7 modulo 26 and the length shifts the start, so 800 begins
    // with U and 801 with V. A chunk that is missing or out of place then usually changes the
    // text. 70000 also exceeds what a 16-bit length can hold.
    for (int i = 0; i < length; ++i) text += char('A' + (i * 7 + length) % 26);
    Write(kValueKey, text);
    EXPECT_EQ(Read(kValueKey), text) << length;
  }
}

TEST_F(FieldValueStorage, AShorterValueLeavesNothingOfALongerOneInTheFile) {
  std::string first(2000, 'x'), second(300, 'y');
  Write(kValueKey, first);
  Write(kValueKey, second);
  int64_t stored = 0;
  for (const auto& entry : Entries(kValueKey)) {
    if (entry.first == "0201FF") EXPECT_EQ(entry.second, "000000012C");
    else stored += int64_t(entry.second.size() / 2);
  }
  EXPECT_EQ(stored, 300) << "chunk bytes of the second value only";
  // A buffer that held a long text and then a short one writes only the short one.
  uint8_t buffer[kShortValueBytes];
  // The fill makes stray bytes visible: if more than the three counted bytes were written, EE
  // would follow 616263 in the file. buffer[0] is the length and the text starts at buffer[1].
  std::memset(buffer, 0xEE, sizeof buffer);
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 3);
  buffer[0] = 3;
  buffer[1] = 'a';
  buffer[2] = 'b';
  buffer[3] = 'c';
  EXPECT_EQ(WriteValueToKey(&doc_, node_, kValueKey, &value), kEngineNoErr);
  EXPECT_EQ(Raw(kValueKey), "616263");
  EXPECT_EQ(Entries(kValueKey).size(), 0u) << "the large value's sub-tree is gone";
}

TEST_F(FieldValueStorage, EmptyValueDeletesAndAMissingKeyReadsEmpty) {
  Write(kValueKey, std::string(400, 'z'));
  Write(kValueKey, "");
  EXPECT_EQ(Raw(kValueKey), "missing");
  // The buffer starts with an old value of five bytes, so the read has to reset both the length in
  // the value and the length byte in the buffer. Leaving them alone for a missing key would show
  // the old text.
  uint8_t buffer[kShortValueBytes] = {5, 1, 2, 3, 4, 5};
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 5);
  ReadValueFromKey(&doc_, node_, kValueKey, &value);
  EXPECT_EQ(value.length, 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(FieldValueStorage, ALargeValueReadIntoABufferAloneKeepsItsFirst255Bytes) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += char('a' + i % 26);
  Write(kValueKey, text);
  uint8_t buffer[kShortValueBytes];
  FieldValue value;
  // With no handle to grow, the buffer is the only place for the text. Its count byte can express
  // 255 at most, so the other 345 of the 600 bytes are left out and value.length reports what was
  // kept.
  FieldValueInit(&value, buffer, nullptr, 0);
  ReadValueFromKey(&doc_, node_, kValueKey, &value);
  EXPECT_EQ(value.length, 255);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), text.substr(0, 255));
  FieldValueDispose(&value);
}

}  // namespace
}  // namespace tabulo::core
