// Typed value text checks for number, date and time fields.
#include "value_check.h"

#include "value_text.h"

namespace tabulo::core {

// Parses the text by its data type and turns the parser's status into an alert number or 0. For
// numbers strict is weighed against the status here, while for dates and times it is handed to the
// parser.
int16_t ValidateValueText(int16_t dataType, uint8_t* text, const TFileFormatRec* format, bool strict) {
  switch (dataType) {
    case kValueNumber: {
      NumRec number;
      Intl_NumStrToNRec(text, &number, format);
      return strict && number.status > kNumEmpty ? kAlertBadNumber : 0;
    }
    case kValueDate: {
      DateRec date;
      Intl_DateStrToDRec(text, &date, format, 1, strict ? 1 : 0);
      if (date.status > kDateEmpty) return kAlertBadDate;
      // Needs the caller's full buffer, since the rewritten text can be longer than what was
      // typed.
      if (date.status == kDateValidCurrentYear) Intl_DRecToDateStr(&date, text, format);
      return 0;
    }
    case kValueTime: {
      TimeRec time;
      Intl_TimeStrToTRec(text, &time, format, strict ? 1 : 0);
      return time.status == kTimeInvalid ? kAlertBadTime : 0;
    }
    default:
      return 0;
  }
}

}  // namespace tabulo::core
