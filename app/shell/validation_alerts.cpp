// The message choice of the validation alert and the code table of the
// calculation error alert.
#include "validation_alerts.h"

namespace tabulo::shell {
namespace {

// Builds the request for two alerts, hands it to the host and turns the button pressed into a
// result and a changed error code. ValidationAlert picks its message from the facts of the failed
// check, and whether overriding is allowed affects the message, the template and the revert
// button. ShowCalcErrorAlert takes its choices from a table, one row to a code. Both return 0
// without running an alert when they have no message for the code.
constexpr int16_t kOverrideTemplate = 2509, kNoOverrideTemplate = 2510, kMessageItem = 100, kRevertButton = 101;
constexpr int kEllipsis = 0xC9;  // Macintosh character set

// The calculation codes: list item of the message, template, whether the
// second name is shown.
struct CalcRow {
  int16_t code, item, templateId;
  bool secondName;
};
// Rows are found by code, so their order is free, but a code may appear only once because the
// lookup keeps the last match. Code 3205, for example, shows item 34 in template 6002 with the
// second name.
constexpr CalcRow kCalcRows[] = {
    {102, 20, 2512, false},  {3050, 1, 2512, true},   {3051, 2, 2512, true},   {3052, 3, 2512, true},
    {3053, 4, 2512, false},  {3054, 5, 2512, true},   {3055, 6, 2512, false},  {3056, 7, 2512, true},
    {3057, 8, 2512, true},   {3058, 9, 2512, false},  {3059, 41, 2512, true},  {3100, 10, 2512, false},
    {3101, 11, 2512, false}, {3102, 12, 2512, false}, {3103, 13, 2512, false}, {3104, 14, 2512, false},
    {3105, 15, 2512, false}, {3106, 16, 2512, false}, {3107, 17, 2512, false}, {3108, 18, 2512, false},
    {3109, 19, 2512, false}, {3110, 21, 2512, false}, {3111, 28, 2512, false}, {3112, 22, 2512, false},
    {3113, 23, 2512, false}, {3114, 24, 2512, false}, {3115, 25, 2512, false}, {3116, 26, 2512, false},
    {3117, 27, 2512, false}, {3118, 42, 2512, true},  {3119, 36, 2512, false}, {3150, 38, 2512, false},
    {3152, 39, 2512, false}, {3156, 44, 2512, false}, {3151, 37, 2512, true},  {3200, 29, 6004, false},
    {3201, 30, 6003, false}, {3202, 31, 6002, false}, {3203, 32, 6002, false}, {3204, 33, 6002, false},
    {3206, 35, 6002, false}, {3205, 34, 6002, true},  {3207, 43, 6002, true},  {3208, 45, 6002, true},
    {3209, 47, 6002, true},  {3210, 46, 6002, true},  {3211, 50, 6002, true},  {3250, 40, 6004, true},
};

}  // namespace

// The ellipsis counts towards the limit: 25 bytes with a limit of 20 become 19 and the mark. A
// limit of 0 returns the text whole, which also keeps limit - 1 from wrapping around.
std::string CutWithEllipsis(const std::string& text, size_t limit) {
  if (text.size() <= limit || limit == 0) return text;
  return text.substr(0, limit - 1) + char(kEllipsis);
}

int ValidationAlert(const ValidationCheck& check, int16_t& code, AlertHost& host, const ScriptErrorState& script) {
  if (script.scriptRunning && script.errorCapture) return 0;
  bool strict = (check.options & 0x40) != 0;
  // A date code on a date field, or a time code on a time field, rules out overriding whatever the
  // access and options say.
  bool override = check.userMayOverride && (check.options & 0x04) == 0 && !(code == 500 && check.dateField) &&
                  !(code == 501 && check.timeField);
  AlertRequest request;
  int base = 0;
  bool nextItem = false;  // the message that offers overriding
  switch (code) {
    case 500:
      base = strict ? 9 : 15;
      request.params[1] = check.exampleDate;
      nextItem = strict;
      break;
    case 501:
      base = strict ? 11 : 16;
      request.params[1] = check.exampleTime;
      nextItem = strict;
      break;
    case 502: base = 7; nextItem = true; break;
    case 503:
      // Without a range there is no list message, so the alert appears only if the field has its
      // own.
      base = check.hasRange ? 13 : 0;
      request.params[1] = CutWithEllipsis(check.rangeFrom, 20);
      request.params[2] = CutWithEllipsis(check.rangeTo, 20);
      nextItem = true;
      break;
    case 504: base = 3; nextItem = true; break;
    case 505: base = 5; nextItem = true; break;
    case 506: base = 18; nextItem = true; break;
    case 508: base = 20; break;
    case 507: case 509:
      if (check.fieldFound) {
        base = code == 509 ? 1 : 18;
        nextItem = true;
      } else {
        // The code is cleared before the alert runs, so the revert test below sees 0 instead of
        // 509, and an answer of 1 returns 0 because overriding is off.
        base = 17;
        override = false;
        code = 0;
      }
      break;
    default: base = 0; break;
  }
  std::string message;
  // The field's own message wins, even for a code without a list message. List messages that can
  // offer overriding come in pairs: code 504 uses item 3, or item 4 when overriding is allowed.
  if (check.options2 & 0x01) message = check.ownMessage;
  else if (base != 0) message = host.ListItem(kValidationList, base + (override && nextItem ? 1 : 0));
  else return 0;
  request.templateId = override ? kOverrideTemplate : kNoOverrideTemplate;
  request.kind = kStopAlert;
  request.params[0] = check.fieldName;
  request.textItem = kMessageItem;
  request.itemText = message;
  bool revert = check.canRevert && check.kind != 5 && (code != 509 || override);
  if (!revert) request.hiddenItems[0] = kRevertButton;
  int answer = host.Run(request);
  if (answer == 1) {
    if (!override) return 0;
    code = 0;
    return 1;
  }
  if (answer == kRevertButton) {
    code = 1;
    return 0;
  }
  return answer - kRevertButton;
}

int ShowCalcErrorAlert(const std::string& faultField, int16_t& code, const std::string& otherName, bool shiftDown,
                       AlertHost& host) {
  const CalcRow* row = nullptr;
  for (const CalcRow& r : kCalcRows)
    if (r.code == code) row = &r;
  if (row == nullptr) return 0;
  // With Shift down these codes, whose rows use templates 6002 to 6004, are cleared without an
  // alert; a code with no row has already returned unchanged.
  if (shiftDown && code >= 3200 && code <= 3250) {
    code = 0;
    return 0;
  }
  AlertRequest request;
  request.templateId = row->templateId;
  request.kind = kStopAlert;
  request.params[0] = faultField;
  if (row->secondName) request.params[1] = otherName;
  request.textItem = kMessageItem;
  request.itemText = host.ListItem(kCalcErrorList, row->item);
  if (row->templateId >= 6002 && row->templateId <= 6004) request.focusItem = 2;
  int answer = host.Run(request);
  if (answer != 2) code = 0;
  return answer;
}

}  // namespace tabulo::shell
