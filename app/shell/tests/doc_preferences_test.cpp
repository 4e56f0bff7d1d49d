// The document preferences' record: a new file's defaults, what the General
// page stores (checked against bytes packed by Python's struct), the
// password that is never shown back and is erased with its box, and the
// spelling page's radio items.
#include "doc_preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "expected_records.h"

namespace tabulo::shell {
namespace {

// Takes a document's settings record through the steps of its preferences pages: make a new
// record, load it into choices, change them, save them back. The record passed to StoredBytes is a
// copy, so swapping it into stored byte order leaves the caller's record usable. The password
// passes through a plain store, so the tests can read its length and bytes in the record. Loading
// tells that a password exists but does not return it, and saving needs the typed mark to replace
// it.
std::vector<uint8_t> StoredBytes(DocSettingsRecord record) {
  SwapDocSettingsRecord(&record);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

TEST(DocPreferencesTest, NewRecordsFollowTheApplicationBit) {
  EXPECT_EQ(uint16_t(NewDocSettingsRecord(true).flags), 0x0003);
  // The two results differ in the bit 0x10, which is set when the argument is false.
  EXPECT_EQ(uint16_t(NewDocSettingsRecord(false).flags), 0x0013);
  // The length is one less than the 54 bytes the record takes when stored.
  EXPECT_EQ(NewDocSettingsRecord(false).length, 53);
  // The first byte of the rest is the password's length, 0 for none.
  EXPECT_EQ(NewDocSettingsRecord(true).rest[0], 0);
}

TEST(DocPreferencesTest, ChosenSettingsAreStoredAsPacked) {
  PlainStoredPassword passwords;
  DocSettingsRecord record = NewDocSettingsRecord(true);
  DocGeneralChoices choices = LoadDocGeneralChoices(record, passwords);
  EXPECT_FALSE(choices.tryPassword || choices.smartQuotes || choices.switchLayout || choices.passwordStored);
  EXPECT_TRUE(choices.storePictCopy);
  choices.smartQuotes = true;
  choices.tryPassword = true;
  // Without this mark the save would take the text for the untouched placeholder and ignore it.
  choices.passwordTyped = true;
  choices.password = "pw";
  // The three references differ in their third byte, so one stored in another's place would show
  // up in the byte comparison.
  const uint8_t layout[6] = {2, 1, 7, 0, 0, 2}, script[6] = {2, 1, 9, 0, 0, 1}, other[6] = {2, 1, 5, 0, 0, 3};
  std::memcpy(choices.openLayout, layout, 6);
  std::memcpy(choices.openScript, script, 6);
  std::memcpy(choices.closeScript, other, 6);
  choices.switchLayout = choices.performOpenScript = true;
  choices.performCloseScript = false;  // an unchecked box stores an empty reference
  SaveDocGeneralChoices(record, choices, passwords);
  // Cleared so that the comparison proves that finishing the record sets the length.
  record.length = 0;
  FinishDocSettingsRecord(record);
  EXPECT_EQ(StoredBytes(record), std::vector<uint8_t>(kExpectedChosenSettingsRecord,
                                                      kExpectedChosenSettingsRecord + 54));
  // Loading again: the boxes follow the record, the password is only said to be there.
  DocGeneralChoices again = LoadDocGeneralChoices(record, passwords);
  EXPECT_TRUE(again.tryPassword && again.smartQuotes && again.switchLayout && again.performOpenScript);
  EXPECT_FALSE(again.performCloseScript);
  EXPECT_TRUE(again.passwordStored);
  EXPECT_TRUE(again.password.empty());
}

TEST(DocPreferencesTest, ThePlaceholderKeepsAndTheClearedBoxErasesThePassword) {
  PlainStoredPassword passwords;
  DocSettingsRecord record = NewDocSettingsRecord(false);
  DocGeneralChoices choices = LoadDocGeneralChoices(record, passwords);
  choices.tryPassword = choices.passwordTyped = true;
  choices.password = std::string(40, 'p');  // cut to 31
  SaveDocGeneralChoices(record, choices, passwords);
  EXPECT_EQ(record.rest[0], 31);
  // The stored password adds 0x20 to the 0x0013 of the new record.
  EXPECT_EQ(uint16_t(record.flags), 0x0033);

  choices = LoadDocGeneralChoices(record, passwords);
  // Loading left the typed mark clear and the password empty, yet the 31 characters have to
  // survive this save.
  SaveDocGeneralChoices(record, choices, passwords);  // the placeholder stood: nothing typed
  EXPECT_EQ(record.rest[0], 31);

  choices.tryPassword = false;
  SaveDocGeneralChoices(record, choices, passwords);
  EXPECT_EQ(uint16_t(record.flags), 0x0013);
  const uint8_t zeros[32] = {};
  // All 32 bytes are erased, the length byte and the room for 31 characters, not just the length.
  EXPECT_EQ(std::memcmp(record.rest, zeros, 32), 0);
  EXPECT_FALSE(LoadDocGeneralChoices(record, passwords).passwordStored);
}

TEST(DocPreferencesTest, TheOpeningTriesTheStoredPasswordOnlyWhileItsBoxIsSet) {
  PlainStoredPassword passwords;
  struct Case {
    bool tryPassword;
    std::string typed;
    std::string opening;
  } cases[] = {
      {true, "Admin", "Admin"},
      {true, std::string(31, 'x'), std::string(31, 'x')},
      {true, std::string(40, 'y'), std::string(31, 'y')},  // kept cut to 31
      {true, "", ""},
      {false, "Admin", ""},  // the cleared box erased it
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that no password is carried over from the one before.
    DocSettingsRecord record = NewDocSettingsRecord(true);
    DocGeneralChoices choices = LoadDocGeneralChoices(record, passwords);
    choices.tryPassword = c.tryPassword;
    choices.passwordTyped = true;
    choices.password = c.typed;
    SaveDocGeneralChoices(record, choices, passwords);
    EXPECT_EQ(OpeningPassword(record, passwords), c.opening) << c.typed;
  }
  // A record whose box is clear is not tried even with text left in it.
  DocSettingsRecord record = NewDocSettingsRecord(true);
  // Storing directly puts the text in without setting the flag, a state that saving the choices
  // does not produce here. Setting the flag afterwards is enough to make the same text count.
  passwords.Store(record, "left");
  EXPECT_EQ(OpeningPassword(record, passwords), "");
  record.flags |= kDocSettingsTryPassword;
  EXPECT_EQ(OpeningPassword(record, passwords), "left");
}

TEST(DocPreferencesTest, PictCopyBoxIsTheInverseOfItsFlag) {
  PlainStoredPassword passwords;
  DocSettingsRecord record = NewDocSettingsRecord(false);  // 0x10 set: no copy
  DocGeneralChoices choices = LoadDocGeneralChoices(record, passwords);
  EXPECT_FALSE(choices.storePictCopy);
  // Ticking the box clears 0x10, taking the flags from 0x0013 to 0x0003.
  choices.storePictCopy = true;
  SaveDocGeneralChoices(record, choices, passwords);
  EXPECT_EQ(uint16_t(record.flags), 0x0003);
}

TEST(DocPreferencesTest, SpellingRadioItems) {
  // Modes without an item of their own, here 0 and 99, fall back to item 0, the item of mode 8.
  const std::pair<uint16_t, int> modes[] = {{6, 1}, {7, 2}, {8, 0}, {0, 0}, {99, 0}};
  for (auto [mode, item] : modes) EXPECT_EQ(SpellingModeItem(mode), item) << mode;
  // The round trip holds for these three; mode 99 would come back as 8.
  for (uint16_t mode : {6, 7, 8}) EXPECT_EQ(SpellingModeOfItem(SpellingModeItem(mode)), mode);
  EXPECT_EQ(SpellingDialogItem(10), 1);
  EXPECT_EQ(SpellingDialogItem(9), 0);
  // Values other than 10 select item 0, which is stored as 9, so a 3 would not be kept.
  EXPECT_EQ(SpellingDialogItem(3), 0);
  EXPECT_EQ(SpellingDialogOfItem(0), 9);
  EXPECT_EQ(SpellingDialogOfItem(1), 10);
}

}  // namespace
}  // namespace tabulo::shell
