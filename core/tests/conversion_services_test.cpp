// The language menu's entries and commands, the country table and the
// localized run-time texts and fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conversion/country_table.h"
#include "conversion/language_map.h"
#include "conversion/language_menu.h"
#include "conversion/localized_strings.h"
#include "storage_fixture.h"

namespace tabulo::core {
namespace {

// Language 0 at position 0, language 1 at position 2 (after the separator); default 0.
const uint8_t kSeparatedMap[] = {3, 0, 1, 3};

// The map is the program's, given when the core starts.
class SeparatedLanguageMenu : public testing::StorageTest {
 protected:
  void ChooseServices(CoreServices* services) override { services->indexLanguageMap = kSeparatedMap; }
};

TEST_F(SeparatedLanguageMenu, SeparatorsTakeAPlaceAndNoCommand) {
  // The first text does not become an entry: four texts give three entries, and the title reads
  // "x" instead of the text passed in.
  auto menu = BuildIndexLanguageMenu({"title", "English", "-", "French"}, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title, "x");
  ASSERT_EQ(menu->entries.size(), 3u);
  EXPECT_FALSE(menu->entries[0].separator);
  // Commands count up from 43008 by position, so the separator uses up 43009 and French, at
  // position 2, gets 43008 + 2 = 43010.
  EXPECT_EQ(menu->entries[0].command, 43008);
  EXPECT_EQ(menu->entries[0].text, "English");
  EXPECT_TRUE(menu->entries[1].separator);
  EXPECT_FALSE(menu->entries[2].separator);
  EXPECT_EQ(menu->entries[2].command, 43010);
  EXPECT_EQ(menu->entries[2].text, "French");
  // Language 1 is turned into a position through the map. Taken as a position itself, it would
  // select the separator.
  EXPECT_EQ(menu->selected, 2);
  ReleaseMenu(&menu);
  EXPECT_EQ(menu, nullptr);
}

TEST(LanguageMenu, CommandsStopAtTheLastOne) {
  std::vector<std::string> entries{"title"};
  for (int i = 0; i < 300; ++i) entries.push_back("L" + std::to_string(i));
  auto menu = BuildIndexLanguageMenu(entries, 0);
  // The ceiling is 43008 + 255 = 43263. Entry 255 reaches it by its own position, and the entries
  // after it share that command instead of running past it.
  EXPECT_EQ(menu->entries[255].command, 43263);
  EXPECT_EQ(menu->entries[256].command, 43263);
  EXPECT_EQ(menu->entries[299].command, 43263);
  EXPECT_EQ(menu->entries[254].command, 43262);
}

// Writes one four-byte entry, the code and then the value, in the machine's byte order. Copying
// avoids an int16_t access at an address that may not be aligned.
void PutEntry(uint8_t* at, int16_t code, int16_t value) {
  std::memcpy(at, &code, 2);
  std::memcpy(at + 2, &value, 2);
}

TEST(CountryTable, LastMatchingEntryMovesTheBase) {
  uint8_t table[14];
  PutEntry(table, 2, 10);
  PutEntry(table + 4, 3, 20);
  PutEntry(table + 8, 2, 30);
  table[12] = table[13] = 0xFF;  // a partial entry is not read
  // 0x0102 finds the entries for code 2, its low byte. The base 100 moves by the last match only:
  // 100 + 30, neither 100 + 10 nor the sum of both.
  SetCountryTable(table, sizeof table, 0x0102);
  EXPECT_EQ(LookupCountryEntry(100), 130);
  SetCountryTable(table, sizeof table, 3);
  EXPECT_EQ(LookupCountryEntry(100), 120);
  // A code with no entry leaves the base as it was, and so does having no table at all.
  SetCountryTable(table, sizeof table, 7);
  EXPECT_EQ(LookupCountryEntry(100), 100);
  SetCountryTable(nullptr, 0, 2);
  EXPECT_EQ(LookupCountryEntry(100), 100);
}

std::string SlotText(const uint8_t* slot) { return std::string(reinterpret_cast<const char*>(slot + 1), slot[0]); }

TEST(LocalizedStrings, TextsAndFontsFromTheSharedTable) {
  // The callback stands in for the system's font lookup; -1 is its answer for a font that is not
  // installed.
  InitLocalizedStrings([](const std::string& name) -> int16_t {
    if (name == "Geneva") return 3;
    if (name == "Helvetica") return 21;
    return -1;
  });
  const LocalizedStrings& strings = RunTimeStrings();
  EXPECT_EQ(strings.openQuote, 0x22);
  EXPECT_EQ(strings.closeQuote, 0x22);
  EXPECT_EQ(SlotText(strings.texts[0]), "Nn");
  EXPECT_EQ(SlotText(strings.texts[1]), "\"");
  EXPECT_EQ(SlotText(strings.texts[2]), "Yy");
  EXPECT_EQ(SlotText(strings.texts[3]), "\"");
  EXPECT_EQ(strings.fonts[0].number, 3);
  EXPECT_EQ(strings.fonts[0].size, 10);
  EXPECT_EQ(strings.fonts[1].number, 21);
  EXPECT_EQ(strings.fonts[1].size, 12);
}

TEST(LocalizedStrings, UnknownFontsFallBack) {
  InitLocalizedStrings([](const std::string&) -> int16_t { return -1; });
  EXPECT_EQ(RunTimeStrings().fonts[0].number, 1);
  EXPECT_EQ(RunTimeStrings().fonts[1].number, 1);
  // Each font falls back to number 1 by itself, and a new initialization replaces the results of
  // the one before.
  InitLocalizedStrings([](const std::string& name) -> int16_t { return name == "Helvetica" ? 21 : -1; });
  EXPECT_EQ(RunTimeStrings().fonts[0].number, 1);
  EXPECT_EQ(RunTimeStrings().fonts[1].number, 21);
}

}  // namespace
}  // namespace tabulo::core
