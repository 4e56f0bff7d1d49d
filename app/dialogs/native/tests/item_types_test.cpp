// Item types from template texts.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "item_types.h"

namespace {

// Runs both in-place text functions on writable buffers and compares what they return and what
// they leave behind.
TEST(ItemTypes, FirstCharacterGivesTheTypeAndIsRemoved) {
  struct Case {
    const char* text;
    int16_t type;
    const char* rest;
  } cases[] = {
      {"9Name", kItemEditText, "Name"},     {"4&Cancel", kItemButton, "&Cancel"},
      {"5Keep", kItemCheckBox, "Keep"},     {"6One", kItemRadioButton, "One"},
      {"8Static ^0", kItemStaticText, "Static ^0"}, {"0", kItemOther, ""},
      {"7x", 7, "x"},                       {"Label", kItemOther, "abel"},
      {"", kItemOther, ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The functions write to their argument, so each literal is copied first; c.text stays whole
    // for the failure message.
    std::strcpy(buffer, c.text);
    EXPECT_EQ(TakeItemType(buffer), c.type) << c.text;
    EXPECT_STREQ(buffer, c.rest) << c.text;
  }
}

TEST(ItemTypes, OnlyTheFirstAmpersandGoes) {
  // Only the leading ampersand goes; the pair in the middle must survive.
  char text[] = "&Save && Close";
  RemoveFirstAmpersand(text);
  EXPECT_STREQ(text, "Save && Close");
  char none[] = "Cancel";
  RemoveFirstAmpersand(none);
  EXPECT_STREQ(none, "Cancel");
}

}  // namespace
