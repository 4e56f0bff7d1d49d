// Byte checks of the stored forms: style scrap, paragraph scrap in machine
// and stored order, sub-style and tab spec, against bytes that Python's
// struct module packed from the same values (testdata/make_scrap_bytes.py).
#include "scraps.h"

#include <gtest/gtest.h>

#include <string>

#include "../testdata/scrap_bytes.inc"

namespace {

// Checks the stored scrap forms in both directions: sample values are written and compared with
// reference bytes given as hex text, then read back and compared with the values. The helpers
// build those samples, and the two paragraph entries of SampleEntries serve every paragraph scrap
// test. Further tests damage counts or shorten the length and expect a refusal. The machine-order
// tests read the low byte first, while the stored form has the high byte first.
std::vector<uint8_t> FromHex(const char* hex) {
  std::vector<uint8_t> bytes;
  // Takes two digits at a time, so "0a12" gives 0x0A and 0x12. Testing both characters stops the
  // loop at the closing zero, and a single digit left over is dropped.
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

XTabSpec Tab(int16_t kind, int16_t fill, int16_t alignChar, int16_t reserved, XFixed position) {
  XTabSpec t;
  t.kind = kind;
  t.fill = fill;
  t.alignChar = alignChar;
  t.reserved = reserved;
  t.position = position;
  return t;
}

// The sample values of make_scrap_bytes.py.
std::vector<XParaScrapEntry> SampleEntries() {
  XParaScrapEntry first;
  first.start = 0;
  // The negative values check that signs survive writing, swapping and reading.
  first.format.sub = {0x00120000, -0x00080000, 0x00030000, 0x00018000, 0x00060000, 0x00020000, -1, 0x0121};
  // Positions are 16.16 fixed point, here 72, 144 and 192, already in rising order.
  first.format.tabs.AddTabStop(Tab(1, 0x2E, 0, 0, 0x00480000));
  first.format.tabs.AddTabStop(Tab(3, 0, 0x2C, 7, 0x00900000));
  first.format.tabs.AddTabStop(Tab(2, 0x2D, 0, 0, 0x00C00000));
  XParaScrapEntry second;
  // This entry has no tabs, so the samples cover entries of two different sizes.
  second.start = 17;
  second.format.sub.alignment = kAlignJustify;
  return {first, second};
}

XStyleScrapElement Element(int32_t start, int16_t height, int16_t ascent, int16_t font, uint16_t face, int16_t size,
                           uint16_t red, uint16_t green, uint16_t blue) {
  XStyleScrapElement e;
  e.start = start;
  e.lineHeight = height;
  e.ascent = ascent;
  e.style.font = font;
  e.style.face = face;
  e.style.size = size;
  e.style.red = red;
  e.style.green = green;
  e.style.blue = blue;
  return e;
}

TEST(StyleScrap, WritesTwentyByteElementsInMachineOrder) {
  std::vector<XStyleScrapElement> elements = {Element(0, 13, 9, 3, 0x0140, 12, 0xFFFF, 0, 0x1234),
                                              Element(5, 20, 15, 21, 0x0100, 18, 0, 0, 0)};
  std::vector<uint8_t> bytes = WriteStyleScrap(elements);
  EXPECT_EQ(FromHex(kStyleScrapHex), bytes);
  // A two-byte count and two elements of 20 bytes: 2 + 2 * 20 = 42.
  ASSERT_EQ(42u, bytes.size());

  std::vector<XStyleScrapElement> back;
  ASSERT_TRUE(ReadStyleScrap(bytes.data(), bytes.size(), &back));
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ(5, back[1].start);
  EXPECT_TRUE(back[0].style.IsSame(elements[0].style));
  EXPECT_TRUE(back[1].style.IsSame(elements[1].style));
}

TEST(StyleScrap, RefusesCountsPastTheEnd) {
  std::vector<uint8_t> bytes = FromHex(kStyleScrapHex);
  std::vector<XStyleScrapElement> out;
  // One byte short, so the second element is no longer whole although the count still says two.
  EXPECT_FALSE(ReadStyleScrap(bytes.data(), bytes.size() - 1, &out));
  bytes[0] = 0xFF;  // count -1
  bytes[1] = 0xFF;
  EXPECT_FALSE(ReadStyleScrap(bytes.data(), bytes.size(), &out));
  // A single byte can't even hold the two-byte count.
  EXPECT_FALSE(ReadStyleScrap(bytes.data(), 1, &out));
}

TEST(StyleScrap, ClearingExtendedStylesKeepsTheQuickDrawFace) {
  // The low byte 0xF7 of the face must go and the high byte 0x02 must stay, which leaves 0x0200.
  // The size goes in as 0 and has become 12 by the time it is read back.
  std::vector<XStyleScrapElement> elements = {Element(0, 0, 0, 3, 0x02F7, 0, 0, 0, 0)};
  std::vector<uint8_t> bytes = WriteStyleScrap(elements);
  ASSERT_TRUE(ClearExtendedStyles(bytes.data(), bytes.size()));
  std::vector<XStyleScrapElement> back;
  ASSERT_TRUE(ReadStyleScrap(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(0x0200, back[0].style.face);
  EXPECT_EQ(12, back[0].style.size);
}

TEST(ParaScrap, WritesEntriesAfterTheHeaderWithThirtyFourSpareBytes) {
  std::vector<uint8_t> bytes = WriteParaScrap(SampleEntries());
  EXPECT_EQ(FromHex(kParaScrapMachineHex), bytes);
  // The header takes 4 bytes, the first entry 34 + 3 * 12 = 70 and the entry without tabs 34. With
  // 34 spare bytes at the end that makes 142.
  EXPECT_EQ(size_t(38 + 70 + 34), bytes.size());
}

TEST(ParaScrap, OneEntryWithThreeTabsIs108Bytes) {
  std::vector<XParaScrapEntry> entries = SampleEntries();
  entries.resize(1);
  std::vector<uint8_t> bytes = WriteParaScrap(entries);
  // 4 for the header, 70 for the entry and the same 34 spare bytes, which don't depend on the
  // number of entries.
  EXPECT_EQ(108u, bytes.size());
  // The header holds the number of entries, then the number of tabs over all entries, each with
  // its low byte first.
  EXPECT_EQ(1, bytes[0] | bytes[1] << 8);
  EXPECT_EQ(3, bytes[2] | bytes[3] << 8);
}

TEST(ParaScrap, SwapsToTheStoredFormAndBack) {
  std::vector<uint8_t> bytes = WriteParaScrap(SampleEntries());
  ASSERT_TRUE(SwapParaScrap(bytes.data(), bytes.size(), /*toMachine=*/false));
  EXPECT_EQ(FromHex(kParaScrapStoredHex), bytes);
  // Both swaps work in place on the same buffer, so the second has to undo the first exactly.
  ASSERT_TRUE(SwapParaScrap(bytes.data(), bytes.size(), /*toMachine=*/true));
  EXPECT_EQ(FromHex(kParaScrapMachineHex), bytes);
}

TEST(ParaScrap, ReadsBackWhatWasWritten) {
  std::vector<XParaScrapEntry> entries = SampleEntries();
  std::vector<uint8_t> bytes = WriteParaScrap(entries);
  std::vector<XParaScrapEntry> back;
  ASSERT_TRUE(ReadParaScrap(bytes.data(), bytes.size(), &back));
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ(17, back[1].start);
  EXPECT_TRUE(back[0].format == entries[0].format);
  EXPECT_TRUE(back[1].format == entries[1].format);
}

TEST(ParaScrap, RefusesDamagedCountsWithoutTouchingTheBytes) {
  std::vector<uint8_t> good = WriteParaScrap(SampleEntries());
  struct Damage {
    size_t offset;
    uint8_t value;
  } damages[] = {{0, 0x09}, {32 + 4, 0x15}, {32 + 4, 0xFF}, {1, 0x80}};
  for (const Damage& d : damages) {
    std::vector<uint8_t> bytes = good;
    bytes[d.offset] = d.value;
    std::vector<uint8_t> before = bytes;
    std::vector<XParaScrapEntry> out;
    EXPECT_FALSE(ReadParaScrap(bytes.data(), bytes.size(), &out)) << d.offset;
    EXPECT_FALSE(SwapParaScrap(bytes.data(), bytes.size(), false)) << d.offset;
    // A refused swap may not leave the data half turned, so the counts have to be checked before
    // the first byte is changed.
    EXPECT_EQ(before, bytes);
  }
  std::vector<XParaScrapEntry> out;
  // Header and entries need 4 + 70 + 34 = 108 bytes, and this length gives 107.
  EXPECT_FALSE(ReadParaScrap(good.data(), 38 + 70 - 1, &out));  // the second entry cut short
  // The entries hold three tabs between them, so a total of four is refused even though each entry
  // is sound by itself.
  good[2] = 4;                                                   // header tab total disagrees
  EXPECT_FALSE(ReadParaScrap(good.data(), good.size(), &out));
}

TEST(StoredForms, SubStyleAndTabSpecAreBigEndian) {
  XSubParaStyle sub{0x00120000, -0x00080000, 0x00030000, 0x00018000, 0x00060000, 0x00020000, -1, 0x0121};
  uint8_t subBytes[kSubParaStyleSize];
  StoreSubParaStyle(sub, subBytes);
  // subBytes is an array and not a pointer, so sizeof gives its full length.
  EXPECT_EQ(FromHex(kSubParaStoredHex), std::vector<uint8_t>(subBytes, subBytes + sizeof subBytes));
  EXPECT_TRUE(LoadSubParaStyle(subBytes) == sub);

  XTabSpec tab = Tab(3, 0, 0x2C, 7, 0x00900000);
  uint8_t tabBytes[kTabSpecSize];
  StoreTabSpec(tab, tabBytes);
  EXPECT_EQ(FromHex(kTabSpecStoredHex), std::vector<uint8_t>(tabBytes, tabBytes + sizeof tabBytes));
  EXPECT_TRUE(LoadTabSpec(tabBytes) == tab);

  // Swap in place gives the same bytes as the stored form.
  XSubParaStyle swapped = sub;
  // Works on a copy, because after the swap the fields no longer hold usable numbers on a
  // little-endian machine. Comparing the raw memory also requires a structure without padding
  // between its fields.
  swapped.Swap();
  EXPECT_EQ(0, memcmp(&swapped, subBytes, kSubParaStyleSize));
}

TEST(StoredForms, ScrapTypesSpellTheirCharactersInMemory) {
  uint32_t styl = QTEScrapType("styl");
  // Compares the bytes in memory and not the number, so the check doesn't depend on the byte order
  // of the machine.
  EXPECT_EQ(0, memcmp(&styl, "styl", 4));
}

}  // namespace
