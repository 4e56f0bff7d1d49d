// The two alerts that need more than a code: a typed value that failed its
// field's validation check (with what the field expects and buttons to
// accept it anyway, retry or revert the record), and a calculation formula
// that cannot be compiled or evaluated (naming the field and the object at
// fault). Both show their message in item 100 of their own templates with
// the parameter texts ^0..^2, and both follow the script's error capture.
#pragma once
#include <cstdint>
#include <string>

#include "error_alerts.h"

namespace tabulo::shell {

// What the validation alert reads of a failed check.
struct ValidationCheck {
  std::string fieldName;
  bool dateField = false, timeField = false;
  uint8_t kind = 0;          // the check's kind; 5 offers no revert
  uint8_t options = 0;       // 0x04 no override, 0x40 strict date or time
  uint8_t options2 = 0;      // 0x01 the field's own message
  bool userMayOverride = false;  // access bit 0
  bool fieldFound = true;        // for 507 and 509
  bool hasRange = false;
  std::string rangeFrom, rangeTo;  // in the document's formats
  std::string exampleDate, exampleTime;  // in the document's formats
  std::string ownMessage;
  bool canRevert = false;  // reverting the record is possible now
};

constexpr int16_t kValidationList = 1050, kCalcErrorList = 1008;

// The validation alert; `code` becomes 0 when the value is accepted and 1
// when the record is to be reverted. Non-zero when accepted.
int ValidationAlert(const ValidationCheck& check, int16_t& code, AlertHost& host, const ScriptErrorState& script);

// A calculation error: `otherName` is the second name the code needs (a
// field, script or relationship name or the text at fault). The code is
// cleared unless the answer is 2; the answer, or 0 when nothing was shown.
int ShowCalcErrorAlert(const std::string& faultField, int16_t& code, const std::string& otherName, bool shiftDown,
                       AlertHost& host);

// Cuts a text to `limit` characters, the last one an ellipsis.
std::string CutWithEllipsis(const std::string& text, size_t limit);

}  // namespace tabulo::shell
