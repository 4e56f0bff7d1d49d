// Records > Replace (command 50190): one value written into a field of
// every record of the window's found set: the value the field has in the
// current record, a serial number that grows from record to record, or a
// calculation's result for each record. A field shown through a
// relationship is written in the related records of every record of the
// found set.
//
// The walk runs under the progress window 1283 and polls the user's abort
// before each record: an abort stops it with code 1 and the records already
// changed stay changed. A record whose store fails is left unchanged and
// counted, and the walk goes on; the count is reported with alert 2561.
//
// What the command needs of the program (the active field, the script's
// running step, the dialog) is `ReplaceHost`; the calculation is
// `ReplaceCalculation`.
#pragma once
#include <cstdint>
#include <string>

#include "field_serial_settings.h"
#include "replace_calculation.h"
#include "replace_options.h"

namespace tabulo::replace {

// What the dialog is run on.
struct ReplaceDialogSetup {
  core::DocRecord* document = nullptr;
  const core::FieldRef* field = nullptr;
  std::string currentContents;
  int32_t recordCount = 0;
  bool stepOptions = false;
  bool scriptRunning = false;
};

class ReplaceHost {
 public:
  virtual ~ReplaceHost() = default;
  // Leaves the window's active field with its record committed; false when refused.
  virtual bool LeaveActiveField() = 0;
  virtual bool ScriptRunning() = 0;
  // The running step performs without dialog (its option 0x20).
  virtual bool PerformsWithoutDialog() = 0;
  // A copy of the running step's replace options in stored order, owned by
  // the caller; null when the step has none.
  virtual XHandle StepReplaceOptions() = 0;
  // Runs the dialog on the options handle (made on OK when null): 1 OK, 2 Cancel.
  virtual int RunDialog(const ReplaceDialogSetup& setup, XHandle* options) = 0;
  // Item of a string list of the resource library (counted from 1).
  virtual std::string ListText(int16_t list, int item) = 0;
};

struct ReplaceOutcome {
  int16_t code = 0;        // 0, 1 cancelled, 406, the read's code or the walk's last failure
  int32_t unchanged = 0;   // records whose store failed
  bool silent = false;     // the active field refused to be left: nothing to show
};

// The command on the window's set (its current record) and the field
// reference of its active field (relationship, field, repetition).
ReplaceOutcome ReplaceFieldContents(core::RecordSet* set, const core::FieldRef& field, ReplaceHost& host,
                                    ReplaceCalculation& calculation);

// The text of the current contents the dialog shows: for a container item
// 2 of list 1010 when it holds data, item 1 when empty; else the value's
// text, at most 255 characters.
std::string CurrentContentsText(const core::FieldRef& field, const core::FieldValue& value, ReplaceHost& host);

}  // namespace tabulo::replace
