// The script a report's script page asks for: it goes to the new report
// layout, sorts by the chosen sort (kept with the script, performed without
// its dialog), prints, enters preview and goes back to the layout the user
// came from (an empty layout name). It is made through the file's script
// catalog while the host holds its script list for this user, and listed
// in the Scripts menu.
#pragma once
#include <cstdint>
#include <string>

#include "script_list_models.h"

namespace tabulo::assistant {

constexpr int16_t kScriptsLockedAlert = 302;
enum ReportScriptStep : uint8_t { kGoToLayoutStep = 6, kSortStep = 39, kPrintStep = 41, kPreviewStep = 55 };

struct ReportScriptOutcome {
  int16_t alert = 0;       // 302 when another user holds the scripts, else a write error
  std::string holder;      // who holds them (302)
  scripts_dialog::ScriptKey id{};
};

// Makes the script; with sort the document's stored sort order is kept
// with it for its Sort step.
ReportScriptOutcome CreateReportScript(core::DocRecord* document, const std::string& name,
                                       const std::string& layoutName, bool withSort);

}  // namespace tabulo::assistant
