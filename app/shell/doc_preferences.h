// A document's own settings as the Document Preferences sheet edits them:
// the 54-byte settings record (flags, the opening layout, the opening and
// closing scripts, the password tried at opening) and two of the window's
// spelling values. The sheet's pages hand their controls to these functions,
// so what a page stores is decided here, away from the dialog.
//
// The stored password is never shown back: the page shows a placeholder
// while one is stored, a typed text replaces it, and unchecking "try the
// stored password" erases it. How the password itself is kept is behind
// `StoredDefaultPassword`.
#pragma once
#include <cstdint>
#include <string>

#include "stored_records.h"

namespace tabulo::shell {

// Where a file keeps its settings record.
inline constexpr uint8_t kDocSettingsKey[5] = {4, 1, 2, 1, 24};

enum DocSettingsFlag : uint16_t {
  kDocSettingsNew = 0x0003,            // set in a new record
  kDocSettingsSmartQuotes = 0x0008,
  kDocSettingsNoPictCopy = 0x0010,     // keep pictures as metafiles only
  kDocSettingsTryPassword = 0x0020,
};

// The record a file without one gets at its first opening: flags 3, or 0x13
// when the application's plain-settings bit (0x0008) is clear.
DocSettingsRecord NewDocSettingsRecord(bool plainDocumentDefaults);

// Reading and writing the password field of the record.
class StoredDefaultPassword {
 public:
  virtual ~StoredDefaultPassword() = default;
  virtual bool IsStored(const DocSettingsRecord& record) = 0;
  virtual void Store(DocSettingsRecord& record, const std::string& password) = 0;
  virtual void Erase(DocSettingsRecord& record) = 0;
  // The stored text, for the opening of the file to try; never shown.
  virtual std::string Read(const DocSettingsRecord& record) = 0;
};

// The field as the file keeps it: a length-prefixed text of at most 31
// characters, the form the opening of the file tries.
class PlainStoredPassword : public StoredDefaultPassword {
 public:
  bool IsStored(const DocSettingsRecord& record) override { return record.rest[0] != 0; }
  void Store(DocSettingsRecord& record, const std::string& password) override;
  void Erase(DocSettingsRecord& record) override;
  std::string Read(const DocSettingsRecord& record) override;
};

// The password the opening of the file tries before it asks: the stored one
// while "try the stored password" is set, else empty.
std::string OpeningPassword(const DocSettingsRecord& record, StoredDefaultPassword& passwords);

// What the General page shows and takes back. A layout or script number of
// 0 means "none"; `passwordTyped` is false while the placeholder stands.
struct DocGeneralChoices {
  bool tryPassword = false;
  bool passwordTyped = false;
  std::string password;
  bool smartQuotes = false;
  bool storePictCopy = true;
  uint8_t openLayout[6] = {};
  uint8_t openScript[6] = {};
  uint8_t closeScript[6] = {};
  bool switchLayout = false, performOpenScript = false, performCloseScript = false;
  bool passwordStored = false;  // the placeholder is shown
};

DocGeneralChoices LoadDocGeneralChoices(const DocSettingsRecord& record, StoredDefaultPassword& passwords);
void SaveDocGeneralChoices(DocSettingsRecord& record, const DocGeneralChoices& choices,
                           StoredDefaultPassword& passwords);

// Spelling page: radio items 0, 1, 2 stand for spelling modes 8, 6, 7; items
// 0 and 1 of the dialog choice for 9 and 10.
int SpellingModeItem(uint16_t mode);
uint16_t SpellingModeOfItem(int item);
int SpellingDialogItem(uint16_t choice);
uint16_t SpellingDialogOfItem(int item);

// What OK does to the record before it is written: length 53.
void FinishDocSettingsRecord(DocSettingsRecord& record);

}  // namespace tabulo::shell
