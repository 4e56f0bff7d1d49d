// Recovering a damaged file, the passes after the engine's rebuild: the new
// file's key schema is made consistent again in a fixed order (document
// settings, records, layouts, fields, scripts, the numbered table, the
// catalogs, the indexes). Entries that are malformed or point to nothing are
// deleted; missing definitions, names and counters are made with defaults;
// what was done is counted for the closing report. The damaged file itself is
// never opened here: the passes work on the rebuilt file only.
#pragma once
#include <cstdint>
#include <string>

#include "window_records.h"

namespace tabulo::documents {

// The progress window's texts: items of string list 1518, one per step.
constexpr int16_t kRecoveryStepTexts = 1518;
enum RecoveryStep : uint8_t {
  kRecoveringRecords = 4,
  kRecoveringLayouts = 5,
  kRecoveringFields = 6,
  kRecoveringScripts = 7,
  kRecoveringIndexes = 9,
  kRecoveryFinishing = 10,
};

// What the passes tell the progress window and ask of it.
class RecoveryProgress {
 public:
  virtual ~RecoveryProgress() = default;
  // A new step: its text and the bar's range.
  virtual void Step(RecoveryStep step, int32_t range) = 0;
  // Polled once per entry: false when the user stopped.
  virtual bool GoOn() = 0;
};

// The counts the engine's rebuild gives the passes.
struct RebuildCounts {
  int32_t blocks = 0;
  int32_t records = 0;
  int32_t layouts = 0;
  int32_t scripts = 0;
};

// What the passes fill in: texts from the resource library, and what a new
// document's window record is made from.
struct RecoveryDefaults {
  std::string versionText;   // a missing creation or last version text
  std::string layoutName;    // a layout without a name
  std::string fieldName;     // a field without a name, before its number
  std::string formula;       // a calculation without a formula
  uint8_t language = 0;      // index language of a recreated field
  shell::WindowRecordDefaults window{};
};

// The closing report's four numbers and whether the user stopped.
struct RecoveryReport {
  int32_t blocks = 0;
  int32_t recordEntriesDeleted = 0;
  int32_t fieldValuesDeleted = 0;
  int32_t fieldsRepaired = 0;
  bool aborted = false;
};

// Runs every pass over the rebuilt file open at `slot` (at its root) and
// compacts it. The file stays open; the caller closes it, and deletes it
// when the report says the user stopped.
RecoveryReport RunRecoveryPasses(int16_t slot, const RebuildCounts& counts, const RecoveryDefaults& texts,
                                 RecoveryProgress& progress);

}  // namespace tabulo::documents
