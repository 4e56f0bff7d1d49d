// A document's spelling settings: their stored bytes (against bytes packed
// by Python's struct), the dictionaries a file names checked against the
// dictionary folders, and the dialog placement kept only while on screen.
#include "spelling_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "expected_records.h"
#include "stored_values.h"

namespace tabulo::shell {
namespace {

// The tests cover how spelling settings are encoded to and decoded from a fixed block of bytes,
// how the dictionaries they name are validated, and how a dialog placement is kept or dropped.
// Sample gives the fields distinct values, so that two of them exchanged in the stored form would
// show. Validation gets its folder lookup as a callback, here a search in a fixed map, so the
// result does not depend on the disk. It works in place on settings just read, with a second set
// supplying the replacements.
SpellingSettings Sample() {
  SpellingSettings s = DefaultSpellingSettings();
  s.dialogPlacement = {40, 50, 240, 450};
  s.typingCheck = 6;
  s.dialogMode = 10;
  s.dialogOption = 0x5A;
  s.dictSetting1 = 0x0102;
  s.dictSetting2 = 0x0304;
  SetDictionary(&s.mainDictionary, "English.dic", "C:\\Dict\\");
  SetDictionary(&s.userDictionary, "Mine.dic", "C:\\Users\\me\\");
  return s;
}

TEST(SpellingSettingsTest, DefaultsNameNothingAndCheckNothingAsOneTypes) {
  const SpellingSettings s = DefaultSpellingSettings();
  EXPECT_EQ(s.typingCheck, 8);
  EXPECT_EQ(s.dialogMode, 9);
  // A placement of -1 on its sides stands for none, the same value that KeepPlacementOnScreen
  // writes when it drops one.
  EXPECT_EQ(s.dialogPlacement.top, -1);
  EXPECT_EQ(s.dialogPlacement.right, -1);
  EXPECT_FALSE(HasDictionary(s.mainDictionary));
  EXPECT_FALSE(HasDictionary(s.userDictionary));
}

TEST(SpellingSettingsTest, StoredFormIsPackedAsPythonPacksIt) {
  std::vector<uint8_t> stored(kSpellSettingsSize, 0);
  EncodeStoredSpellSettings(Sample(), stored.data());
  // The size is asserted first because the next line reads kSpellSettingsSize bytes from the
  // array.
  ASSERT_EQ(sizeof kExpectedSpellSettings, size_t(kSpellSettingsSize));
  EXPECT_EQ(stored, std::vector<uint8_t>(kExpectedSpellSettings, kExpectedSpellSettings + kSpellSettingsSize));
  const SpellingSettings back = DecodeStoredSpellSettings(kExpectedSpellSettings);
  const SpellingSettings sample = Sample();
  // Comparing whole structures also covers the bytes behind the terminator of a folder and behind
  // the end of a name, so decoding has to leave the same bytes there as SetDictionary does.
  EXPECT_EQ(std::memcmp(&back, &sample, sizeof back), 0);
}

TEST(SpellingSettingsTest, EncodingKeepsTheBytesItDoesNotOwn) {
  std::vector<uint8_t> stored(kSpellSettingsSize, 0xEE);
  EncodeStoredSpellSettings(Sample(), stored.data());
  // The settings fill bytes 0 to 17 and continue at 538. Whatever lies between belongs to others
  // and must come through an encode unchanged.
  for (size_t i = 18; i < 538; ++i) ASSERT_EQ(stored[i], 0xEE) << i;
  // The folder after its terminator and the name after its length are cleared.
  EXPECT_EQ(stored[538 + 8], 0);
  // The folder field takes the 260 bytes from 538 to 797. "C:\Dict\" has 8 characters, so 538 + 8
  // is its terminator and 538 + 259 the last byte of the field. The name follows at 798 with its
  // length byte; "English.dic" has 11 characters, so 798 + 12 is the first byte after it.
  EXPECT_EQ(stored[538 + 259], 0);
  EXPECT_EQ(stored[798 + 12], 0);
}

TEST(SpellingSettingsTest, AnUnterminatedStoredFolderIsCutAtItsField) {
  // With 'A' in every byte the folders have no terminator, and decoding keeps 259 characters to
  // leave room for one. The length byte of a name is also 'A', which is 65.
  std::vector<uint8_t> stored(kSpellSettingsSize, 'A');
  const SpellingSettings s = DecodeStoredSpellSettings(stored.data());
  EXPECT_EQ(std::strlen(s.mainDictionary.folder), 259u);
  EXPECT_EQ(std::strlen(s.userDictionary.folder), 259u);
  EXPECT_EQ(s.mainDictionary.name[0], 'A');  // a name of 65 'A's
  EXPECT_EQ(DictionaryName(s.mainDictionary), std::string(65, 'A'));
}

TEST(SpellingSettingsTest, OverlongNamesAreNoDictionary) {
  DictionaryFile file;
  // A name has one length byte and so at most 255 characters; a folder has 260 bytes including its
  // terminator. One character more makes the whole dictionary count as none, not as a shortened
  // name that could match another file.
  SetDictionary(&file, std::string(256, 'x'), "C:\\");
  EXPECT_FALSE(HasDictionary(file));
  SetDictionary(&file, "a.dic", std::string(260, 'x'));
  EXPECT_FALSE(HasDictionary(file));
  SetDictionary(&file, "a.dic", "C:\\");
  EXPECT_EQ(DictionaryName(file), "a.dic");
}

struct ValidationCase {
  const char* main;
  const char* user;
  const char* wantMain;  // the name kept, or "default"
  const char* wantUser;
};

TEST(SpellingSettingsTest, NamedDictionariesAreFoundByNameOrReplacedByTheDefaults) {
  // Files present in the dictionary folders.
  const std::map<std::string, std::string> present = {
      {"English.dic", "C:\\Program\\Dictionaries\\"}, {"Mine.dic", "C:\\Users\\me\\AppData\\"},
      {"Old.msp", "C:\\Program\\Dictionaries\\"},     {"Old.usp", "C:\\Program\\Dictionaries\\"},
      {"OLD.MSP", "C:\\Program\\Dictionaries\\"},     {"OLD.USP", "C:\\Program\\Dictionaries\\"}};
  // The map tells upper from lower case and holds the .msp and .usp files in both spellings. A
  // lookup would therefore find them, and the default can only come from refusing the kind of
  // file.
  const ValidationCase cases[] = {
      {"English.dic", "Mine.dic", "English.dic", "Mine.dic"},
      {"English.dic", "", "English.dic", ""},           // no user dictionary stays none
      {"Old.msp", "Old.usp", "default", "default"},     // refused kinds, even when present
      {"OLD.MSP", "OLD.USP", "default", "default"},
      {"Gone.dic", "Gone.dic", "default", "default"},   // not in the folders
      {"..\\English.dic", "C:\\Mine.dic", "default", "default"},  // a folder in the name
      {"", "Mine.dic", "default", "Mine.dic"},
  };
  SpellingSettings defaults = DefaultSpellingSettings();
  SetDictionary(&defaults.mainDictionary, "Default.dic", "C:\\Program\\Dictionaries\\");
  SetDictionary(&defaults.userDictionary, "User.dic", "C:\\Users\\me\\AppData\\");
  const SpellingSettings defaultsBefore = defaults;
  for (const ValidationCase& c : cases) {
    std::vector<std::string> asked;
    // An empty folder tells ValidateDictionaries that the file was not found. The names asked for
    // are collected to check later what reached the lookup.
    auto locate = [&](const std::string& name) {
      asked.push_back(name);
      auto found = present.find(name);
      return found != present.end() ? found->second : std::string();
    };
    SpellingSettings s = DefaultSpellingSettings();
    // Whatever folder the file stored is not where the dictionary is read from.
    SetDictionary(&s.mainDictionary, c.main, "D:\\Elsewhere\\");
    SetDictionary(&s.userDictionary, c.user, "D:\\Elsewhere\\");
    // This differs from the 8 in the defaults, so it shows that validation takes over single
    // dictionaries and not the whole default settings.
    s.typingCheck = 6;
    ValidateDictionaries(&s, defaults, locate);
    SCOPED_TRACE(std::string(c.main) + " / " + c.user);
    const DictionaryFile& wantMain = std::string(c.wantMain) == "default" ? defaults.mainDictionary : s.mainDictionary;
    EXPECT_EQ(std::memcmp(&s.mainDictionary, &wantMain, sizeof wantMain), 0);
    if (std::string(c.wantMain) != "default") {
      EXPECT_EQ(DictionaryName(s.mainDictionary), c.wantMain);
      EXPECT_EQ(std::string(s.mainDictionary.folder), present.at(c.wantMain));
    }
    if (std::string(c.wantUser) == "default") {
      EXPECT_EQ(std::memcmp(&s.userDictionary, &defaults.userDictionary, sizeof(DictionaryFile)), 0);
    } else {
      EXPECT_EQ(DictionaryName(s.userDictionary), c.wantUser);
      // An empty name stands for no dictionary and has no entry in the map, where at() would
      // throw.
      if (*c.wantUser != 0) {
        EXPECT_EQ(std::string(s.userDictionary.folder), present.at(c.wantUser));
      }
    }
    EXPECT_EQ(s.typingCheck, 6);
    // A name with a path in it or of a refused kind has to be turned down before the lookup, so
    // that it cannot lead outside the dictionary folders.
    for (const std::string& name : asked) {
      EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;
      EXPECT_EQ(name.find(".msp"), std::string::npos) << name;
      EXPECT_EQ(name.find(".USP"), std::string::npos) << name;
    }
    EXPECT_EQ(std::memcmp(&defaults, &defaultsBefore, sizeof defaults), 0);
  }
}

TEST(SpellingSettingsTest, APlacementOffTheScreenIsForgotten) {
  struct Case {
    // The order is top, left, bottom, right. On 1024 x 768 the last top kept is 768 - 10 = 758 and
    // the last left 1024 - 10 = 1014; bottom and right must be at least 10.
    XNRect placement;
    bool kept;
  } cases[] = {
      {{100, 100, 300, 400}, true},
      {{-190, -290, 10, 10}, true},       // just 10 pixels on, at the top left
      {{758, 1014, 900, 1200}, true},     // top and left 10 pixels inside 1024 x 768
      {{-190, 100, 9, 400}, false},       // bottom above 10
      {{759, 100, 900, 400}, false},      // top below the screen less 10
      {{100, -300, 300, 9}, false},       // right of less than 10
      {{100, 1015, 300, 1400}, false},    // left beyond the screen less 10
      {{-1, -1, -1, -1}, false},
  };
  for (const Case& c : cases) {
    XNRect r = c.placement;
    KeepPlacementOnScreen(&r, 1024, 768);
    if (c.kept) {
      EXPECT_EQ(r.top, c.placement.top);
      EXPECT_EQ(r.right, c.placement.right);
    } else {
      EXPECT_EQ(r.top, -1);
      EXPECT_EQ(r.left, -1);
      EXPECT_EQ(r.bottom, -1);
      EXPECT_EQ(r.right, -1);
    }
  }
}

}  // namespace
}  // namespace tabulo::shell
