// The application preferences sheet: General, Layout, Memory, Modem, Dialing
// and Plug-ins pages over an `AppPreferencesModel`. Each page shows the model's values
// when it is first shown and hands them back (setting its bit in the
// model's `dirty` mask) when it is left or the sheet is confirmed; OK writes
// what changed and puts it into effect, Cancel puts every plug-in back as
// it was.
#pragma once
#include <cstdint>
#include <string>

#include "app_preferences.h"

namespace tabulo::shell {

// What the sheet's runner does to the running program after a confirmed
// sheet, beside writing the registry.
class PreferencesSheetHost : public PreferenceEffects {
 public:
  // The engine's current cache size in kilobytes, shown on the Memory page.
  virtual int32_t CurrentCacheSizeKB() = 0;
  virtual bool EnablePlugIn(int32_t index, bool enable) = 0;  // false when refused
  virtual std::string PlugInName(int32_t index) = 0;
  virtual std::string PlugInIdentifier(int32_t index) = 0;    // four characters
  // The plug-in's own description (its string 129), whether its feature
  // string lets it be configured, and its configure call for the document
  // the sheet was opened for (none: null).
  virtual std::string PlugInDescription(int32_t /*index*/) { return {}; }
  virtual bool PlugInConfigurable(int32_t /*index*/) { return false; }
  virtual void ConfigurePlugIn(int32_t /*index*/, void* /*document*/) {}
  // The global record changed (recent files, toolbar drop-down, menu wording).
  virtual void PreferencesReplaced(uint16_t previousFlags) = 0;
  virtual void RedrawDocument(void* document) = 0;
  virtual bool ScriptRunning() = 0;
  virtual void ShowErrorAlert(int16_t code) = 0;
  // Alert 1760 with the plug-in's name as ^0.
  virtual void ShowPlugInRefused(const std::string& name) = 0;
};

// The pages the Preferences command shows: all six. The Modem and Dialing
// pages keep the settings the Dial Phone step dials with (no modem is
// driven: the telephony request of the system dials).
constexpr uint32_t kAppPreferencesPageMask =
    kPageGeneral | kPageLayout | kPageMemory | kPageModem | kPageDialing | kPagePlugIns;

// The Preferences command: runs the sheet modally for `document` (or none)
// with the pages of the mask, in the order of their bits.
void RunAppPreferences(PreferenceStore& store, PreferencesSheetHost& host, void* document,
                       uint32_t pageMask = kAppPreferencesPageMask);

}  // namespace tabulo::shell
