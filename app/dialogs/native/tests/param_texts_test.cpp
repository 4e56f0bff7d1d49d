// Marker replacement in parameter texts, as a table of cases.
#include <gtest/gtest.h>
#include <string>
#include "param_texts.h"

namespace {

// Round-trips a text through a length-prefixed buffer: byte 0 holds the length and the characters
// follow without a terminator. The input may have at most 255 characters, which just fills the 256
// bytes.
std::string Substitute(const std::string& in, const DialogParamTexts& texts) {
  unsigned char buffer[256];
  buffer[0] = static_cast<unsigned char>(in.size());
  std::copy(in.begin(), in.end(), buffer + 1);
  SubstituteMarkers(texts, buffer);
  return std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]);
}

// Writes a slot of a local set directly, so the table below does not depend on the current texts
// of the dialogs.
void Put(DialogParamTexts& texts, int slot, const std::string& text) {
  texts.text[slot][0] = static_cast<unsigned char>(text.size());
  std::copy(text.begin(), text.end(), texts.text[slot] + 1);
}

TEST(ParamTexts, MarkersAreReplacedOnceEach) {
  DialogParamTexts texts{};
  Put(texts, 0, "Orders.TQ5");
  Put(texts, 1, "12");
  Put(texts, 2, "says ^0 inside");
  // Two of these need 400 characters, so "^3^3" reaches the limit inside the second insertion: 200
  // + 55 = 255.
  Put(texts, 3, std::string(200, 'x'));
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"Open ^0?", "Open Orders.TQ5?"},
      {"^1 of ^1", "12 of 12"},
      {"^2", "says ^0 inside"},  // a marker inside an inserted text stays
      {"^4 and ^9", "^4 and ^9"},
      {"ends with ^", "ends with ^"},
      {"^^0", "^Orders.TQ5"},
      {"", ""},
      {"no markers", "no markers"},
      {"^3^3", std::string(255, 'x')},  // cut to 255
  };
  for (const Case& c : cases) EXPECT_EQ(Substitute(c.in, texts), c.out) << c.in;
  // 250 characters leave room for five, so "Orders.TQ5" is cut to "Order".
  std::string title(250, 't');
  title += "^0";
  EXPECT_EQ(Substitute(title, texts), std::string(250, 't') + "Order");
}

TEST(ParamTexts, SettingSlotsTreatsNullAsEmpty) {
  const unsigned char name[] = "\x04Name";
  const unsigned char other[] = "\x05Other";
  // Fills all four slots first, so that the nulls in the next call have something to clear.
  SetDialogParamTexts(other, other, other, other);
  SetDialogParamTexts(name, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetDialogParamText(0) + 1), GetDialogParamText(0)[0]),
            "Name");
  for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(GetDialogParamText(slot)[0], 0) << slot;
  EXPECT_EQ(Substitute("[^0|^1]", CurrentDialogParamTexts()), "[Name|]");
}

}  // namespace

namespace {

TEST(ParamTexts, GetParamTextCopiesASlotCutToItsDestination) {
  const std::string texts[4] = {"Orders.TQ5", "", std::string(255, 'y'), "three"};
  unsigned char set[4][256];
  for (int i = 0; i < 4; ++i) {
    set[i][0] = static_cast<unsigned char>(texts[i].size());
    std::copy(texts[i].begin(), texts[i].end(), set[i] + 1);
  }
  SetDialogParamTexts(set[0], set[1], set[2], set[3]);
  struct Case {
    // Counts the length byte too: a size of 7 leaves six characters, "Orders", and a size of 2
    // leaves one.
    int index;
    size_t dstSize;
    std::string expected;
  } cases[] = {
      {0, 256, "Orders.TQ5"}, {1, 256, ""},  {2, 256, std::string(255, 'y')}, {3, 256, "three"},
      {0, 7, "Orders"},       {2, 2, "y"},   {-1, 256, ""},                   {4, 256, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Larger than the biggest dstSize, so that dst[256] can still be read by the guard check.
    unsigned char dst[300];
    std::fill(dst, dst + sizeof dst, 0xEE);
    GetParamText(c.index, dst, c.dstSize);
    EXPECT_EQ(c.expected, std::string(reinterpret_cast<char*>(dst + 1), dst[0]));
    EXPECT_EQ(0xEE, dst[c.dstSize]);  // nothing written past the destination
  }
  // A one-byte destination has no room for text and is left untouched, length byte included.
  unsigned char tiny[1] = {0x55};
  GetParamText(0, tiny, 1);
  EXPECT_EQ(0x55, tiny[0]);
  // The current texts outlive a test, so the slots are emptied again.
  SetDialogParamTexts(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
