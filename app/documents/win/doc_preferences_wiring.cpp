// The Document Preferences command over the file's settings record and the
// window (doc_preferences_wiring.h). The record is written under the key's
// lock, so that two users confirming at once do not mix their records.
#include "doc_preferences_wiring.h"

#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "app_preferences.h"
#include "content_area.h"
#include "doc_preferences.h"
#include "doc_preferences_sheet.h"
#include "doc_window_drawing.h"
#include "editing/host_locks.h"
#include "event_log.h"
#include "spelling_wiring.h"
#include "layout_popup.h"
#include "os/engine_errors.h"
#include "password_check_wiring.h"
#include "script_list_models.h"
#include "stored_values.h"
#include "subsystem_seams.h"

namespace tabulo::app {


namespace {

// The one bit of `privileges1` that MayChangeSettings looks at; a user whose privileges lack it
// gets false, whatever the other bits say.
constexpr uint8_t kDefinePrivilege = 0x10;
// `fileSpec` starts with a length byte and the text follows from byte 1, so the length comes from
// byte 0 and no terminator is looked for. A length of 0 gives an empty name.
std::string FileName(const shell::DocRecord* doc) {
  return std::string(reinterpret_cast<const char*>(doc->fileSpec + 1), doc->fileSpec[0]);
}

// Answers the sheet's questions from the document record at the moment of each call; nothing is
// copied at construction. The record is not owned and has to outlive the host, which
// RunDocPreferencesCommand ensures by keeping the host on its stack for one run of the sheet.
class ProgramDocPreferencesHost : public shell::DocPreferencesSheetHost {
 public:
  explicit ProgramDocPreferencesHost(shell::DocRecord* doc) : fDoc(doc) {}
  std::string DisplayName() override { return FileName(fDoc); }
  bool MayChangeSettings() override { return (CurrentPrivileges(fDoc).privileges1 & kDefinePrivilege) != 0; }
  bool ReadOnly() override { return fDoc->openState.readOnly != 0; }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  void ShowErrorAlert(int16_t code) override { app::ShowErrorAlert(code); }
  void PageActivated(int page) override { LogEvent("doc-preferences page %s", page == 0 ? "general" : "spelling"); }
  std::vector<shell::DocPreferenceChoice> Layouts() override { return browse::LayoutChoicesOf(fDoc); }
  std::vector<shell::DocPreferenceChoice> Scripts() override {
    std::vector<shell::DocPreferenceChoice> choices;
    for (const scripts_dialog::ScriptKey& key : scripts_dialog::StoredScriptOrder(&fDoc->core)) {
      // The record keeps six bytes: a script whose id is longer cannot be named there.
      if (key[0] > 5) continue;
      shell::DocPreferenceChoice choice;
      choice.name = scripts_dialog::ScriptName(&fDoc->core, key.data());
      // The length byte is copied along with the id: a length of 5 copies 6 bytes, which just
      // fills what the record keeps. The test above is what bounds this copy.
      std::memcpy(choice.reference.data(), key.data(), size_t(key[0]) + 1);
      choices.push_back(choice);
    }
    return choices;
  }

 private:
  shell::DocRecord* fDoc;
};

}  // namespace

// The flags reach the window whether the record was read or made here. A failed store is only
// logged, and the opening goes on with the defaults in memory.
void ReadDocSettingsAtOpening(shell::DocRecord* doc, int16_t slot, bool readOnly) {
  shell::DocSettingsRecord record;
  if (!shell::GetStoredSettingsRecord(slot, shell::kDocSettingsKey, &record)) {
    record = shell::NewDocSettingsRecord((shell::gAppPreferences.flags & shell::kAppPrefPlainDocumentDefaults) != 0);
    // Settings the disk refused are the defaults again at the next opening.
    if (!readOnly && shell::PutStoredSettingsRecord(slot, shell::kDocSettingsKey, record) != kEngineNoErr)
      LogEvent("doc-settings not stored");
  }
  doc->settingsFlags = record.flags;
}

// `key` needs room for 6 bytes, the length byte and up to 5 of id. It is written only when the
// result is true, so a caller must not read it after false.
bool DocumentScriptKey(const shell::DocRecord* doc, DocumentScript which, uint8_t* key) {
  shell::DocSettingsRecord record;
  if (doc == nullptr || !shell::GetStoredSettingsRecord(doc->ownSlot, shell::kDocSettingsKey, &record)) return false;
  shell::PlainStoredPassword passwords;
  shell::DocGeneralChoices choices = shell::LoadDocGeneralChoices(record, passwords);
  // The choice to perform a script and the script's reference are kept apart: a reference can
  // still be present while its choice is off, and then it counts as naming none.
  const bool named = which == DocumentScript::kOpening ? choices.performOpenScript : choices.performCloseScript;
  const uint8_t* stored = which == DocumentScript::kOpening ? choices.openScript : choices.closeScript;
  // The stored reference is outside input: a length past its 6 bytes names nothing.
  if (!named || stored[0] == 0 || stored[0] > 5) return false;
  std::memcpy(key, stored, size_t(stored[0]) + 1);
  return true;
}

void RunDocPreferencesCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  shell::DocPreferencesModelData data;
  if (!shell::GetStoredSettingsRecord(doc->fileSlot, shell::kDocSettingsKey, &data.settings))
    std::memset(&data.settings, 0, sizeof data.settings);  // saving writes a whole record
  // The spelling modes travel beside the settings record, not in it. The same struct is kept and
  // written back after the sheet, so its other fields keep their values.
  shell::SpellingSettings spelling = shell::SpellingOf(*doc);
  data.spellingMode = uint16_t(spelling.typingCheck);
  data.spellingDialog = uint16_t(spelling.dialogMode);
  ProgramDocPreferencesHost host(doc);
  // The sheet works on `data` in place. When it returns false, nothing of `data` is taken over,
  // neither flags nor spelling modes.
  if (shell::RunDocPreferencesSheet(host, data)) {
    doc->settingsFlags = data.settings.flags;
    // The lock is held for the write alone, not while the sheet is open. If it cannot be had, the
    // record is not written and there is no second try, only a log line.
    if (core::HostKeyLock(&doc->core, shell::kDocSettingsKey)) {
      int16_t error = shell::PutStoredSettingsRecord(doc->fileSlot, shell::kDocSettingsKey, data.settings);
      core::HostKeyUnlock(&doc->core, shell::kDocSettingsKey);
      if (error != kEngineNoErr) LogEvent("doc-settings not stored (%d)", int(error));
      else LogEvent("doc-settings %04x", unsigned(data.settings.flags));
    } else {
      LogEvent("doc-settings locked");
    }
    LogEvent("doc-preferences spelling %d %d", int(data.spellingMode), int(data.spellingDialog));
    spelling.typingCheck = int16_t(data.spellingMode);
    spelling.dialogMode = int16_t(data.spellingDialog);
    // The new modes go into the document first: the two calls that follow are given only the
    // document and have no other way to learn them.
    shell::SetSpellingOf(doc, spelling);
    StoreDocumentSpellSettings(doc);
    SetupDocumentSpelling(doc, true);
  }
  browse::InvalDocRect(doc);
}

}  // namespace tabulo::app
