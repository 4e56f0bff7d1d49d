// The document settings record's fields as the preferences pages see them.
#include "doc_preferences.h"

#include <cstring>

namespace tabulo::shell {
namespace {

// Translates between the settings record and the choices a preferences page edits.
// LoadDocGeneralChoices spreads flags and references into choices, SaveDocGeneralChoices folds
// them back, and FinishDocSettingsRecord sets the length before writing. Load and save reach the
// password field only through StoredDefaultPassword, so its stored form can change without
// touching them. A reference of six zero bytes stands for none.
constexpr uint8_t kSettingsLength = 53;
constexpr size_t kPasswordMax = 31;
// Positions in record.keys: the layout sits between the two scripts, and load and save must agree
// on it.
enum ReferenceSlot { kOpenScript = 0, kOpenLayout = 1, kCloseScript = 2 };

bool IsEmptyReference(const uint8_t* reference) {
  static const uint8_t kEmpty[6] = {};
  return std::memcmp(reference, kEmpty, 6) == 0;
}

void TakeReference(uint8_t* stored, const uint8_t* chosen, bool checked) {
  // A box checked with an all-zero choice stores the same bytes as a cleared one, so it loads as
  // unchecked.
  if (checked) std::memcpy(stored, chosen, 6);
  else std::memset(stored, 0, 6);
}

}  // namespace

DocSettingsRecord NewDocSettingsRecord(bool plainDocumentDefaults) {
  DocSettingsRecord record;
  std::memset(&record, 0, sizeof record);
  record.length = kSettingsLength;
  record.flags = plainDocumentDefaults ? uint16_t(kDocSettingsNew) : uint16_t(kDocSettingsNew | kDocSettingsNoPictCopy);
  return record;
}

void PlainStoredPassword::Store(DocSettingsRecord& record, const std::string& password) {
  // Clearing first keeps the tail of a longer old password from staying behind a shorter one.
  std::memset(record.rest, 0, sizeof record.rest);
  // A text of 40 bytes is cut to 31 without notice; an empty one gives length 0, which IsStored
  // reads as none stored.
  size_t length = password.size() < kPasswordMax ? password.size() : kPasswordMax;
  record.rest[0] = uint8_t(length);
  std::memcpy(record.rest + 1, password.data(), length);
}

void PlainStoredPassword::Erase(DocSettingsRecord& record) { std::memset(record.rest, 0, sizeof record.rest); }

std::string PlainStoredPassword::Read(const DocSettingsRecord& record) {
  // Caps a length byte that is out of range: 200 reads 31 bytes.
  size_t length = record.rest[0] < kPasswordMax ? record.rest[0] : kPasswordMax;
  return std::string(reinterpret_cast<const char*>(record.rest + 1), length);
}

std::string OpeningPassword(const DocSettingsRecord& record, StoredDefaultPassword& passwords) {
  if ((record.flags & kDocSettingsTryPassword) == 0) return {};
  return passwords.Read(record);
}

DocGeneralChoices LoadDocGeneralChoices(const DocSettingsRecord& record, StoredDefaultPassword& passwords) {
  // The password and passwordTyped keep their defaults, so saving unchanged choices with the box
  // checked leaves the stored password alone.
  DocGeneralChoices choices;
  choices.tryPassword = (record.flags & kDocSettingsTryPassword) != 0;
  choices.passwordStored = passwords.IsStored(record);
  choices.smartQuotes = (record.flags & kDocSettingsSmartQuotes) != 0;
  choices.storePictCopy = (record.flags & kDocSettingsNoPictCopy) == 0;
  std::memcpy(choices.openScript, record.keys[kOpenScript], 6);
  std::memcpy(choices.openLayout, record.keys[kOpenLayout], 6);
  std::memcpy(choices.closeScript, record.keys[kCloseScript], 6);
  choices.performOpenScript = !IsEmptyReference(choices.openScript);
  choices.switchLayout = !IsEmptyReference(choices.openLayout);
  choices.performCloseScript = !IsEmptyReference(choices.closeScript);
  return choices;
}

void SaveDocGeneralChoices(DocSettingsRecord& record, const DocGeneralChoices& choices,
                           StoredDefaultPassword& passwords) {
  // Clears just the three bits the page edits, so 0x002B becomes 0x0003 before the choices are
  // added.
  uint16_t flags = record.flags & uint16_t(~(kDocSettingsSmartQuotes | kDocSettingsNoPictCopy | kDocSettingsTryPassword));
  if (choices.smartQuotes) flags |= kDocSettingsSmartQuotes;
  if (!choices.storePictCopy) flags |= kDocSettingsNoPictCopy;
  if (choices.tryPassword) flags |= kDocSettingsTryPassword;
  record.flags = flags;
  // A stored password is never kept behind a cleared box, and the
  // placeholder leaves the stored one as it is.
  if (!choices.tryPassword) passwords.Erase(record);
  else if (choices.passwordTyped) passwords.Store(record, choices.password);
  TakeReference(record.keys[kOpenLayout], choices.openLayout, choices.switchLayout);
  TakeReference(record.keys[kOpenScript], choices.openScript, choices.performOpenScript);
  TakeReference(record.keys[kCloseScript], choices.closeScript, choices.performCloseScript);
}

// An unlisted mode shows as item 0 and is saved back as 8, so such a value does not survive a
// round trip.
int SpellingModeItem(uint16_t mode) { return mode == 6 ? 1 : mode == 7 ? 2 : 0; }
uint16_t SpellingModeOfItem(int item) { return item == 1 ? 6 : item == 2 ? 7 : 8; }
int SpellingDialogItem(uint16_t choice) { return choice == 10 ? 1 : 0; }
uint16_t SpellingDialogOfItem(int item) { return item == 1 ? 10 : 9; }

void FinishDocSettingsRecord(DocSettingsRecord& record) { record.length = kSettingsLength; }

}  // namespace tabulo::shell
