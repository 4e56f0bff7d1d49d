// The Document Preferences sheet: a General page (opening and closing of
// the file, smart quotes, picture copies, the password tried at opening)
// and a Spelling page, over a copy of the file's settings record and of
// the window's two spelling values. The caller reads the record before and
// writes it after a confirmed sheet; the pages never touch the file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "stored_records.h"

namespace tabulo::shell {

// A layout or script the General page's pop-ups offer: its name and the
// six-byte reference the settings record keeps (length byte and key).
struct DocPreferenceChoice {
  std::string name;
  std::array<uint8_t, 6> reference{};
};

class DocPreferencesSheetHost {
 public:
  virtual ~DocPreferencesSheetHost() = default;
  // The file's name as the window shows it (^0 of the General page).
  virtual std::string DisplayName() = 0;
  // Whether the user's privileges allow changing the file's settings.
  virtual bool MayChangeSettings() = 0;
  virtual bool ReadOnly() = 0;
  virtual bool ScriptRunning() = 0;
  virtual void ShowErrorAlert(int16_t code) = 0;
  virtual std::vector<DocPreferenceChoice> Layouts() = 0;
  virtual std::vector<DocPreferenceChoice> Scripts() = 0;
  // A page came to the front (0 General, 1 Spelling).
  virtual void PageActivated(int) {}
};

// What the sheet edits: the settings record and the two spelling values.
struct DocPreferencesModelData {
  DocSettingsRecord settings{};
  uint16_t spellingMode = 8;     // 6, 7, or 8 (no checking as one types)
  uint16_t spellingDialog = 9;   // 9 or 10
};

// Runs the sheet modally; true when it was confirmed, and then `data`
// holds what the pages saved (the record's length byte set).
bool RunDocPreferencesSheet(DocPreferencesSheetHost& host, DocPreferencesModelData& data);

// Alert shown when a writable file's settings are out of the user's reach.
constexpr int16_t kDocSettingsRefusedAlert = 3551;

}  // namespace tabulo::shell
