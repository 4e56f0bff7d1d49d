// The application preferences against an in-memory registry: defaults of an
// empty registry, the bit-text rule, the flush interval's minutes, the
// dialing lists, the disabled plug-ins, and which values the model writes
// for each changed page (in order).
#include "app_preferences.h"
#include "memory_preference_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tabulo::shell {
namespace {

// Resource texts: value names are "V<number>", sections "S<number>".
class MemoryStore : public MemoryPreferenceValues<PreferenceStore> {
 public:
  // The code under test looks these up by number: 24072 names the section of the general values,
  // 2076 and 2098 the section and value of the disabled plug-ins, and 10001 to 10003 are the words
  // that count as yes. Erasing an entry acts out a text that cannot be loaded.
  std::map<uint32_t, std::string> strings{{24072, "Prefs"}, {2076, "PlugIns"}, {2098, "Disabled"},
                                          {10001, "Yes"},    {10002, "True"},   {10003, "On"}};
  // List 1707 supplies the modem settings used when none are stored: three texts, the speed and
  // the port. List 1708 names the four dialing locations; its items count from 1 while locations
  // count from 0, so location 2 is the third name, Travel.
  std::map<int16_t, std::vector<std::string>> lists{{1707, {"ATZ", "ATDT", "ATH", "2400", "COM2"}},
                                                    {1708, {"Home", "Office", "Travel", "Other"}}};
  // The fixed table is asked first. A number from 10006 to 10049 that is not in it gives a made-up
  // value name, so 10014 becomes V10014 and its value is found under Prefs\V10014. Other numbers
  // fail, which is how an erased 24072 or 10002 shows up as missing.
  bool LoadText(uint32_t id, std::string& out) override {
    auto found = strings.find(id);
    if (found != strings.end()) {
      out = found->second;
      return true;
    }
    if (id < 10006 || id > 10049) return false;
    out = "V" + std::to_string(id);
    return true;
  }
  bool LoadListItem(int16_t list, int32_t index, std::string& out) override {
    auto& items = lists[list];
    if (index < 1 || size_t(index) > items.size()) return false;
    out = items[size_t(index - 1)];
    return true;
  }
};

class RecordingEffects : public PreferenceEffects {
 public:
  uint32_t palette = 7;
  std::vector<bool> plugIns{true, false, true};
  std::vector<std::string> calls;
  uint32_t PaletteChoice() override { return palette; }
  void SetPaletteToUse(uint32_t choice) override { calls.push_back("palette " + std::to_string(choice)); }
  void SetFlushTicks(int32_t ticks) override { calls.push_back("flush " + std::to_string(ticks)); }
  int32_t PlugInCount() override { return int32_t(plugIns.size()); }
  bool PlugInEnabled(int32_t index) override { return plugIns[size_t(index)]; }
};

std::string Pascal(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

AppPreferences ReadAll(MemoryStore& store, int16_t& recent) {
  AppPreferences preferences;
  // Filling the structure with 0xAB first makes a field that the read leaves untouched stand out,
  // since it would hold neither a default nor a stored value.
  std::memset(&preferences, 0xAB, sizeof preferences);
  ReadGeneralPreferences(store, 0, &preferences, &recent, nullptr);
  return preferences;
}

TEST(AppPreferencesTest, EmptyRegistryGivesTheDefaults) {
  MemoryStore store;
  int16_t recent = 0;
  AppPreferences preferences = ReadAll(store, recent);
  EXPECT_EQ(uint16_t(preferences.flags), 0x0004);
  EXPECT_EQ(preferences.flushInterval, 0);
  EXPECT_EQ(recent, 4);
  EXPECT_EQ(uint16_t(preferences.cacheSizeKB), 512);
  EXPECT_EQ(preferences.userName[0], 0);
  EXPECT_EQ(preferences.networkModule[0], 0);
  EXPECT_EQ(ReadDisabledPlugIns(store), "QWEBRDAJ");
  std::optional<std::string> list;
  ReadGeneralPreferences(store, 8, nullptr, nullptr, &list);
  EXPECT_EQ(list, "QWEBRDAJ");
  store.texts["PlugIns\\Disabled"] = "";
  EXPECT_EQ(ReadDisabledPlugIns(store), "QWEBRDAJ");
  store.texts["PlugIns\\Disabled"] = "QWEB";
  EXPECT_EQ(ReadDisabledPlugIns(store), "QWEB");
}

TEST(AppPreferencesTest, WithoutTheSectionNameOnlyTheDefaultsStand) {
  MemoryStore store;
  store.strings.erase(24072);
  store.numbers["Prefs\\V10014"] = 64;
  int16_t recent = 0;
  EXPECT_EQ(uint16_t(ReadAll(store, recent).cacheSizeKB), 512);
}

TEST(AppPreferencesTest, BitTextsFollowTheNumberAndYesWordRule) {
  struct Case {
    const char* text;
    bool set;
  } cases[] = {{"1", true}, {"0", false}, {"7", true}, {"-2", true}, {"Yes", true}, {"On", true},
               {"yes", false}, {"No", false}, {"0x1", false}, {"12abc", true}};
  // The same text is stored for a bit that is off by default and for one that is on, so a result
  // taken from the default would show in one of them. A leading number decides first: 12abc counts
  // as 12 and sets the bit. 0x1 reads as 0 and is no yes-word, so it clears the bit; so does yes,
  // because the words are compared with case.
  for (const Case& c : cases) {
    MemoryStore store;
    store.texts["Prefs\\V10006"] = c.text;  // 0x0001, default off
    store.texts["Prefs\\V10008"] = c.text;  // 0x0004, default on
    int16_t recent = 0;
    uint16_t flags = ReadAll(store, recent).flags;
    EXPECT_EQ((flags & 0x0001) != 0, c.set) << c.text;
    EXPECT_EQ((flags & 0x0004) != 0, c.set) << c.text;
  }
  // An empty text keeps the default; a yes-word after a missing one is not looked at.
  MemoryStore store;
  store.texts["Prefs\\V10008"] = "";
  store.strings.erase(10002);
  store.texts["Prefs\\V10048"] = "On";
  int16_t recent = 0;
  uint16_t flags = ReadAll(store, recent).flags;
  EXPECT_EQ(flags & 0x0004, 0x0004);
  EXPECT_EQ(flags & 0x0800, 0);
}

TEST(AppPreferencesTest, EveryBitHasItsValueName) {
  const std::pair<uint32_t, uint16_t> names[] = {{10006, 0x0001}, {10044, 0x0002}, {10013, 0x0008}, {10012, 0x0010},
                                                 {10009, 0x0020}, {10042, 0x0040}, {10035, 0x0080}, {10048, 0x0800},
                                                 {10016, 0x1000}};
  for (auto [name, bit] : names) {
    MemoryStore store;
    store.texts["Prefs\\V" + std::to_string(name)] = "1";
    int16_t recent = 0;
    EXPECT_EQ(uint16_t(ReadAll(store, recent).flags), 0x0004 | bit) << name;
  }
}

TEST(AppPreferencesTest, NumbersAndTextsAreRead) {
  // Stored minutes are rounded up to the next choice: up to 10 is choice 1, up to 15 choice 2, up
  // to 30 choice 3 and above that choice 4, while 0 stays 0. So 12 minutes reads as choice 2.
  const std::pair<int32_t, uint8_t> minutes[] = {{0, 0},  {1, 1},  {10, 1}, {11, 2}, {12, 2}, {15, 2},
                                                 {16, 3}, {30, 3}, {31, 4}, {60, 4}, {999, 4}};
  for (auto [stored, choice] : minutes) {
    MemoryStore store;
    store.numbers["Prefs\\V10010"] = stored;
    int16_t recent = 0;
    EXPECT_EQ(ReadAll(store, recent).flushInterval, choice) << stored;
  }
  MemoryStore store;
  store.numbers["Prefs\\V10049"] = 7;
  store.numbers["Prefs\\V10014"] = 2048;
  store.texts["Prefs\\V10011"] = "Ren\xE9";                                // Windows e-acute
  store.texts["Prefs\\V10041"] = std::string(40, 'N');                     // cut to 31
  int16_t recent = 0;
  AppPreferences preferences = ReadAll(store, recent);
  EXPECT_EQ(recent, 7);
  EXPECT_EQ(uint16_t(preferences.cacheSizeKB), 2048);
  EXPECT_EQ(Pascal(preferences.userName), "Ren\x8E");                      // Macintosh e-acute
  EXPECT_EQ(Pascal(preferences.networkModule), std::string(31, 'N'));
}

TEST(AppPreferencesTest, OnlyChangedValuesAreWrittenInOrder) {
  MemoryStore store;
  AppPreferences initial;
  int16_t recent = 4;
  DefaultAppPreferences(initial, recent);
  AppPreferences next = initial;
  WriteGeneralPreferences(store, 0, next, recent, initial, recent, nullptr);
  EXPECT_TRUE(store.writes.empty());

  next.flags = 0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0080 | 0x0800 | 0x1000;  // 0x0004 cleared
  next.flushInterval = 3;
  next.cacheSizeKB = 1024;
  next.userName[0] = 2;
  next.userName[1] = 'A';
  next.userName[2] = 0x8E;
  std::optional<std::string> list = std::string("QWEB");
  WriteGeneralPreferences(store, 8, next, 9, initial, recent, &list);
  // The bits come first, ordered by value name, then the interval in minutes (choice 3 is 30), the
  // recent count, the cache size, the user name and the list. The changed bits 0x0008, 0x0010 and
  // 0x1000 have no entry: they are read from V10013, V10012 and V10016 but not written here. The
  // name's byte 0x8E goes out as 0xE9, the reverse of the reading.
  const std::vector<std::string> expected = {"V10006=1", "V10008=0", "V10009=1", "V10035=1", "V10042=1",
                                             "V10044=1", "V10048=1", "V10010=30", "V10049=9", "V10014=1024",
                                             "V10011=A\xE9", "Disabled=QWEB"};
  EXPECT_EQ(store.writes, expected);
}

TEST(AppPreferencesTest, WrittenValuesReadBack) {
  MemoryStore store;
  AppPreferences initial;
  int16_t recent = 4;
  DefaultAppPreferences(initial, recent);
  // The store is kept from round to round. Choice 0 comes first, while nothing is stored; since
  // only changes from the initial values are written, a later 0 would leave the previous interval
  // in place.
  for (uint8_t choice = 0; choice <= 4; ++choice) {
    AppPreferences next = initial;
    // Leaving out 0x0004 means that V10008 has to be stored as 0; if it were skipped, the read
    // would bring the bit back from its default.
    next.flags = 0x0001 | 0x0020 | 0x0800;
    next.flushInterval = choice;
    WriteGeneralPreferences(store, 0, next, 2, initial, recent, nullptr);
    int16_t readRecent = 0;
    AppPreferences back = ReadAll(store, readRecent);
    EXPECT_EQ(uint16_t(back.flags), uint16_t(next.flags));
    EXPECT_EQ(back.flushInterval, choice);
    EXPECT_EQ(readRecent, 2);
  }
  // A tick is a sixtieth of a second, so choice 1, 10 minutes, is 10 * 60 * 60 = 36000 ticks and
  // choice 4, 60 minutes, is 216000.
  EXPECT_EQ(FlushTicksOfChoice(1), 36000);
  EXPECT_EQ(FlushTicksOfChoice(2), 54000);
  EXPECT_EQ(FlushTicksOfChoice(3), 108000);
  EXPECT_EQ(FlushTicksOfChoice(4), 216000);
  EXPECT_EQ(FlushTicksOfChoice(0), 0);
}

TEST(AppPreferencesTest, DialingListsSplitAndJoin) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {{"one|two", {"one", "two", "", ""}},
               {"a|b|c|d|e", {"a", "b", "c", "d"}},
               {"", {"", "", "", ""}},
               {"|x||", {"", "x", "", ""}}};
  for (const Case& c : cases) {
    uint8_t texts[4][51];
    SplitDialingList(c.text, texts);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pascal(texts[i]), c.parts[size_t(i)]) << c.text << " " << i;
  }
  uint8_t texts[4][51];
  // A part holds a length byte and at most 50 characters, so 60 are cut to 50 without disturbing
  // the part after the bar. Joining writes three bars even when the last parts are empty.
  SplitDialingList(std::string(60, 'x') + "|b", texts);
  EXPECT_EQ(texts[0][0], 50);
  EXPECT_EQ(JoinDialingList(texts), std::string(50, 'x') + "|b||");
}

TEST(AppPreferencesTest, DialingLocationsAndModemRoundTrip) {
  MemoryStore store;
  EXPECT_EQ(ReadCurrentDialingLocation(store), -1);
  DialingLocation location{};
  SplitDialingList("9|1", location.search);
  SplitDialingList("|001", location.replace);
  location.prefix[0] = 2;
  location.prefix[1] = '*';
  location.prefix[2] = '7';
  WriteDialingLocation(store, location, 2, true);
  EXPECT_EQ(store.texts["Prefs\\V10028"], "9|1||");
  EXPECT_EQ(store.texts["Prefs\\V10029"], "|001||");
  EXPECT_EQ(store.texts["Prefs\\V10030"], "*7");
  EXPECT_EQ(store.texts["Prefs\\V10034"], "Travel");
  EXPECT_EQ(ReadCurrentDialingLocation(store), 2);
  DialingLocation back{};
  ReadDialingLocation(store, back, 2);
  // The raw bytes are compared, not only the texts, so both structures must start zeroed:
  // leftovers behind a short text would make equal locations differ.
  EXPECT_EQ(std::memcmp(&back, &location, sizeof back), 0);
  ReadDialingLocation(store, back, 4);
  EXPECT_EQ(back.prefix[0], 0);
  store.texts["Prefs\\V10034"] = "Moon";
  // A stored name that matches none in the list gives location 1, unlike a missing name, which
  // gave -1 above.
  EXPECT_EQ(ReadCurrentDialingLocation(store), 1);

  ModemSettings modem{};
  ReadPreferenceGroup(store, modem);
  EXPECT_EQ(Pascal(modem.texts[0]), "ATZ");
  EXPECT_EQ(Pascal(modem.texts[2]), "ATH");
  EXPECT_EQ(Pascal(modem.port), "COM2");
  EXPECT_EQ(uint16_t(modem.speed), 2400);
  store.texts["Prefs\\V10017"] = std::string(50, 'M');
  store.numbers["Prefs\\V10021"] = 9600;
  ReadPreferenceGroup(store, modem);
  EXPECT_EQ(modem.texts[0][0], 41);
  EXPECT_EQ(uint16_t(modem.speed), 9600);
  store.writes.clear();
  WriteModemSettings(store, modem);
  EXPECT_EQ(store.writes.size(), 5u);
}

TEST(AppPreferencesTest, ModemPopupItemsOfStoredSpeedsAndPorts) {
  struct SpeedCase {
    uint16_t speed;
    int item;
  };
  // A speed picks the first item that is at least as fast: 301 moves on to item 2 and 2401 to item
  // 7. Zero takes the first item, and anything above 28800 stays at the last one, 11.
  const SpeedCase speeds[] = {{0, 1},      {300, 1},    {301, 2},    {900, 3},   {2400, 6},  {2401, 7},
                              {9600, 8},   {14400, 9},  {19200, 10}, {19201, 11}, {28800, 11}, {65535, 11}};
  for (const SpeedCase& c : speeds) EXPECT_EQ(ModemSpeedItem(c.speed), c.item) << c.speed;
  for (int item = 1; item <= kModemSpeedItems; ++item) EXPECT_EQ(ModemSpeedItem(ModemSpeedOfItem(item)), item);
  EXPECT_EQ(ModemSpeedOfItem(6), 2400);
  EXPECT_EQ(ModemSpeedOfItem(11), 28800);
  EXPECT_EQ(ModemSpeedOfItem(0), 300);
  EXPECT_EQ(ModemSpeedOfItem(12), 28800);

  struct PortCase {
    const char* port;
    int item;
  };
  // The digit behind the three letters decides and the letters are not compared, so LPT3 gives
  // item 3. A digit outside 1 to 4, or none, falls back to item 1.
  const PortCase ports[] = {{"COM1", 1}, {"COM2", 2}, {"COM4", 4}, {"COM5", 1},
                            {"COM0", 1}, {"LPT3", 3}, {"COM", 1},  {"", 1}};
  for (const PortCase& c : ports) EXPECT_EQ(ModemPortItem(c.port), c.item) << c.port;
}

TEST(AppPreferencesTest, ModelAppliesOnlyTheChangedPages) {
  MemoryStore store;
  RecordingEffects effects;
  AppPreferences preferences;
  int16_t recent = 4;
  DefaultAppPreferences(preferences, recent);
  AppPreferencesModel model(store, effects);
  model.Build(preferences, recent, 0x27, nullptr);
  EXPECT_EQ(model.currentLocation, -1);
  EXPECT_EQ(model.paletteChoice, 7u);
  EXPECT_EQ(model.plugInCount, 3);
  EXPECT_EQ(model.plugInEnabled[1], 0);
  EXPECT_EQ(model.disabledPlugIns, "QWEBRDAJ");

  // Only the Plug-ins page changed: only the list is written.
  model.disabledPlugIns = "ABCD";
  // Apply handles the pages whose bits are set in dirty and clears them afterwards, so a later
  // change has to mark its page again before the next Apply.
  model.dirty = kPagePlugIns;
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(store.writes, std::vector<std::string>{"Disabled=ABCD"});
  EXPECT_TRUE(effects.calls.empty());
  EXPECT_EQ(model.dirty, 0u);

  // Layout and Memory: the bits and interval, the palette, the flush ticks.
  store.writes.clear();
  model.working.flags |= kAppPrefKeepToolSelected;
  model.working.flushInterval = 2;
  model.paletteChoice = 3;
  model.dirty = kPageLayout | kPageMemory;
  model.Apply();
  EXPECT_EQ(effects.calls, (std::vector<std::string>{"palette 3", "flush 54000"}));
  EXPECT_EQ(store.writes.front(), "V10006=1");
  EXPECT_EQ(store.texts.count("Prefs\\V10034"), 0u);

  // The Dialing page: four locations, the current one with its name.
  MemoryStore dialing;
  AppPreferencesModel phone(dialing, effects);
  dialing.texts["Prefs\\V10034"] = "Nowhere";
  phone.Build(preferences, recent, kPageDialing | kPageModem, nullptr);
  EXPECT_EQ(phone.currentLocation, 1);
  EXPECT_EQ(Pascal(phone.modem.port), "COM2");
  phone.dirty = kPageDialing;
  phone.Apply();
  // Four locations with three values each make 12 writes, and the current location's name is the
  // thirteenth. The Modem page was built too but is not marked dirty, so its values are not in the
  // count.
  EXPECT_EQ(dialing.writes.size(), 13u);
  EXPECT_EQ(dialing.texts["Prefs\\V10034"], "Office");
}

}  // namespace
}  // namespace tabulo::shell
