// The code tables of the error alerts and the error capture of scripts.
// Each row names the template, the alert kind and where ^0 (and for some
// rows ^1) comes from; a code without a row shows nothing.
#include "error_alerts.h"

#include <algorithm>
#include <initializer_list>

namespace tabulo::shell {
namespace {

// Tells ShowErrorAlert how to fill the parameter texts of a row and whether the alert appears at
// all.
enum class Text : uint8_t {
  kList,          // ^0 = item of a string list
  kCaller,        // the parameter texts set before the call
  kNotInScript,   // a list item, and nothing while a script runs
  kOneTime,       // a list item, not twice in a row
  kLockHolder,    // ^0 = the user holding the lock
  kField,         // ^0 = the remembered field
  kRelationship,  // ^0 = the remembered relationship
  kFileAndList,   // ^0 = the current file, ^1 = a list item
  kEmptyAndList,  // ^0 empty, ^1 = a list item
  kEnterField,    // no alert: the field is entered
};

// The kind is 0 for stop, 1 for note and 2 for caution. List and item are read only for the text
// sources that use a string list and are 0 in the other rows.
struct Row {
  int16_t code;
  int16_t templateId;
  uint8_t kind;
  Text text;
  int16_t list;
  int16_t item;
};

constexpr int16_t kMessage = 10000, kMessage2 = 10001;
// The rows are grouped for reading, not sorted. FindRow takes the first match, so a second row for
// a code would have no effect.
constexpr Row kRows[] = {
    // Stop alerts of the first general template.
    {2, kMessage, 0, Text::kList, 1049, 14}, {104, kMessage, 0, Text::kList, 1049, 21},
    {200, kMessage, 0, Text::kList, 1235, 3}, {204, kMessage, 0, Text::kList, 1235, 4},
    {300, kMessage, 0, Text::kList, 1237, 3}, {411, kMessage, 0, Text::kList, 1240, 6},
    {700, kMessage, 0, Text::kList, 1600, 26}, {809, kMessage, 0, Text::kList, 1237, 1},
    {810, kMessage, 0, Text::kList, 1237, 2}, {904, kMessage, 0, Text::kList, 1049, 31},
    {2005, kMessage, 0, Text::kList, 1240, 1}, {2006, kMessage, 0, Text::kList, 1240, 2},
    {2009, kMessage, 0, Text::kList, 1238, 7}, {2013, kMessage, 0, Text::kList, 1238, 1},
    {2017, kMessage, 0, Text::kList, 1235, 6}, {2019, kMessage, 0, Text::kList, 8400, 1},
    {3158, kMessage, 0, Text::kList, 1049, 32}, {3353, kMessage, 0, Text::kList, 1235, 3},
    {3400, kMessage, 0, Text::kList, 1235, 3}, {3551, kMessage, 0, Text::kList, 1235, 3},
    {3403, kMessage, 0, Text::kList, 1234, 1}, {3410, kMessage, 0, Text::kList, 1234, 6},
    {3418, kMessage, 0, Text::kList, 1234, 14}, {3420, kMessage, 0, Text::kList, 1963, 1},
    {3421, kMessage, 0, Text::kList, 1963, 2}, {3422, kMessage, 0, Text::kList, 1963, 4},
    {3423, kMessage, 0, Text::kList, 1963, 5}, {3750, kMessage, 0, Text::kList, 1233, 1},
    {3751, kMessage, 0, Text::kList, 1233, 2}, {3851, kMessage, 0, Text::kList, 1235, 5},
    {3904, kMessage, 0, Text::kList, 1600, 3}, {3905, kMessage, 0, Text::kList, 1600, 24},
    {3906, kMessage, 0, Text::kList, 1600, 35}, {3907, kMessage, 0, Text::kList, 1600, 37},
    {3950, kMessage, 0, Text::kList, 1240, 4}, {4004, kMessage, 0, Text::kList, 1049, 22},
    {4006, kMessage, 0, Text::kList, 8400, 2}, {4051, kMessage, 0, Text::kList, 1239, 2},
    {4052, kMessage, 0, Text::kList, 1239, 3}, {4053, kMessage, 0, Text::kList, 1239, 4},
    {4100, kMessage, 0, Text::kList, 1236, 1}, {3702, kMessage, 0, Text::kCaller, 0, 0},
    {3703, kMessage, 0, Text::kCaller, 0, 0}, {3704, kMessage, 0, Text::kCaller, 0, 0},
    // Notes of the first general template.
    {201, kMessage, 1, Text::kList, 1236, 3}, {2008, kMessage, 1, Text::kList, 1049, 23},
    {3550, kMessage, 1, Text::kList, 1049, 24}, {3552, kMessage, 1, Text::kList, 1049, 25},
    {3600, kMessage, 1, Text::kList, 1234, 11}, {3601, kMessage, 1, Text::kList, 1234, 12},
    {3602, kMessage, 1, Text::kList, 1234, 13}, {3603, kMessage, 1, Text::kList, 1234, 10},
    {3850, kMessage, 1, Text::kList, 1236, 2},
    // Stop alerts of the second general template.
    {203, kMessage2, 0, Text::kList, 1238, 5}, {404, kMessage2, 0, Text::kNotInScript, 1239, 1},
    {601, kMessage2, 0, Text::kList, 1238, 2}, {602, kMessage2, 0, Text::kList, 1238, 3},
    {603, kMessage2, 0, Text::kList, 1238, 4}, {710, kMessage2, 0, Text::kList, 1240, 5},
    {808, kMessage2, 0, Text::kList, 1235, 1}, {816, kMessage2, 0, Text::kList, 26897, 13},
    {817, kMessage2, 0, Text::kList, 1237, 4}, {2000, kMessage2, 0, Text::kList, 26897, 10},
    {2002, kMessage2, 0, Text::kList, 1240, 3}, {2007, kMessage2, 0, Text::kList, 1600, 22},
    {2010, kMessage2, 0, Text::kList, 1238, 8}, {2011, kMessage2, 0, Text::kList, 1049, 27},
    {2012, kMessage2, 0, Text::kList, 1238, 6}, {2014, kMessage2, 0, Text::kList, 26897, 17},
    {2015, kMessage2, 0, Text::kList, 26897, 16}, {3404, kMessage2, 0, Text::kList, 1234, 2},
    {3405, kMessage2, 0, Text::kList, 1234, 3}, {3407, kMessage2, 0, Text::kList, 1234, 5},
    {3411, kMessage2, 0, Text::kList, 1234, 7}, {3450, kMessage2, 0, Text::kList, 1235, 2},
    {3852, kMessage2, 0, Text::kList, 1238, 9}, {4001, kMessage2, 0, Text::kList, 26897, 11},
    {4002, kMessage2, 0, Text::kList, 26897, 12},
    // Notes and the one caution of the second general template.
    {409, kMessage2, 1, Text::kList, 1600, 1}, {410, kMessage2, 1, Text::kList, 1600, 2},
    {701, kMessage2, 1, Text::kList, 1620, 3}, {702, kMessage2, 1, Text::kList, 1620, 4},
    {711, kMessage2, 1, Text::kList, 1600, 34}, {712, kMessage2, 1, Text::kList, 1600, 7},
    {714, kMessage2, 1, Text::kList, 1049, 2}, {2018, kMessage2, 1, Text::kList, 1600, 38},
    {3406, kMessage2, 1, Text::kList, 1234, 4}, {3408, kMessage2, 1, Text::kList, 1049, 16},
    {3409, kMessage2, 1, Text::kList, 1049, 15}, {3801, kMessage2, 1, Text::kList, 1234, 8},
    {3802, kMessage2, 1, Text::kList, 1234, 9}, {3900, kMessage2, 1, Text::kList, 1600, 36},
    {3901, kMessage2, 1, Text::kList, 1600, 8}, {4154, kMessage2, 1, Text::kOneTime, 1242, 1},
    {4155, kMessage2, 1, Text::kOneTime, 1242, 2}, {4156, kMessage2, 1, Text::kOneTime, 1242, 3},
    {406, kMessage2, 0, Text::kList, 1240, 10},
    {205, kMessage2, 2, Text::kList, 1600, 30},
    // The file and a list item.
    {706, 2340, 0, Text::kFileAndList, 1600, 19}, {707, 2340, 0, Text::kFileAndList, 1600, 18},
    {708, 2340, 0, Text::kFileAndList, 1600, 17}, {2004, 2340, 0, Text::kFileAndList, 1600, 20},
    // Alerts with their own template and no text of their own.
    {100, 2003, 0, Text::kCaller, 0, 0}, {302, 2564, 0, Text::kCaller, 0, 0}, {303, 2531, 0, Text::kCaller, 0, 0},
    {405, 2525, 0, Text::kCaller, 0, 0}, {412, 1024, 0, Text::kCaller, 0, 0}, {600, 1042, 0, Text::kCaller, 0, 0},
    {709, 1067, 0, Text::kCaller, 0, 0}, {713, 2365, 0, Text::kCaller, 0, 0}, {800, 2002, 0, Text::kCaller, 0, 0},
    {801, 2007, 0, Text::kCaller, 0, 0}, {802, 2004, 0, Text::kCaller, 0, 0}, {803, 2005, 0, Text::kCaller, 0, 0},
    {804, 2539, 0, Text::kCaller, 0, 0}, {805, 2528, 0, Text::kCaller, 0, 0}, {806, 1021, 0, Text::kCaller, 0, 0},
    {807, 2001, 0, Text::kCaller, 0, 0}, {811, 2556, 0, Text::kCaller, 0, 0}, {812, 2006, 0, Text::kCaller, 0, 0},
    {814, 2566, 0, Text::kCaller, 0, 0}, {815, 2565, 0, Text::kCaller, 0, 0}, {903, 2578, 0, Text::kCaller, 0, 0},
    {2001, 2534, 0, Text::kCaller, 0, 0}, {3157, 2587, 0, Text::kCaller, 0, 0}, {3402, 2555, 0, Text::kCaller, 0, 0},
    {3752, 2503, 0, Text::kCaller, 0, 0}, {3951, 14097, 0, Text::kCaller, 0, 0}, {3952, 3001, 0, Text::kCaller, 0, 0},
    {4000, 2580, 0, Text::kCaller, 0, 0}, {4003, 2000, 0, Text::kCaller, 0, 0}, {4005, 2581, 0, Text::kCaller, 0, 0},
    {813, 3000, 1, Text::kCaller, 0, 0}, {3412, 14099, 1, Text::kCaller, 0, 0}, {3701, 1525, 1, Text::kCaller, 0, 0},
    {3753, 1100, 1, Text::kCaller, 0, 0}, {3800, 12399, 1, Text::kCaller, 0, 0}, {3902, 2521, 1, Text::kCaller, 0, 0},
    {3903, 2522, 1, Text::kCaller, 0, 0},
    // What an export's format could not hold: the export composes the text.
    {3908, kMessage2, 1, Text::kCaller, 0, 0},
    // What an import changed on the way in: the import composes the text.
    {3909, kMessage2, 1, Text::kCaller, 0, 0},
    // Names of the failure's objects.
    {301, 2530, 0, Text::kLockHolder, 0, 0}, {304, 2563, 0, Text::kLockHolder, 0, 0},
    {305, 8201, 0, Text::kLockHolder, 0, 0}, {3401, 2559, 0, Text::kLockHolder, 0, 0},
    {402, 2533, 0, Text::kField, 0, 0}, {510, 2570, 0, Text::kField, 0, 0},
    {407, 2573, 0, Text::kRelationship, 0, 0}, {4050, 1016, 0, Text::kEmptyAndList, 1049, 5},
    {507, 0, 0, Text::kEnterField, 0, 0}, {509, 0, 0, Text::kEnterField, 0, 0},
};

// A null result is an ordinary case: ShowErrorAlert then shows no alert for the code but may still
// record it for the script.
const Row* FindRow(int16_t code) {
  for (const Row& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

bool OneOf(int32_t value, std::initializer_list<int32_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Question alerts: ^0 from a list (0 for none), template, kind, focus on item 2.
struct Question {
  int16_t code, list, item, templateId;
  uint8_t kind;
  bool focusSecond;
};
// AskErrorAlert treats a code that is absent here as answered yes, so a new question has no effect
// until it has a row.
constexpr Question kQuestions[] = {
    {3300, 0, 0, 1018, 2, true},       {3301, 0, 0, 1019, 2, true},       {3302, 1241, 1, 2600, 2, true},
    {3303, 1241, 5, 2600, 2, true},    {3304, 1049, 13, 10003, 2, false}, {3305, 0, 0, 2532, 2, false},
    {3306, 1049, 1, 10002, 1, false},  {3307, 1049, 2, 10002, 1, false},  {3308, 0, 0, 2125, 2, false},
    {3309, 0, 0, 1011, 2, true},       {3311, 0, 0, 2126, 2, false},      {3350, 1600, 11, 10002, 1, false},
    {3351, 1600, 12, 10002, 1, false}, {3352, 1600, 16, 10002, 1, false}, {3413, 0, 0, 2554, 2, false},
    {3414, 1241, 2, 2600, 2, true},    {3415, 0, 0, 1040, 2, false},      {3416, 0, 0, 4469, 2, false},
    {3417, 1241, 6, 10004, 2, true},   {3419, 1049, 29, 10004, 2, true},  {3451, 0, 0, 2546, 2, true},
    {3452, 0, 0, 2546, 2, true},       {3650, 0, 0, 2584, 1, false},      {3700, 1241, 3, 2600, 2, true},
    {3754, 1241, 4, 2600, 2, true},
};

// NotedUnderException tests for this bit being clear: a step that has it set gets no special
// treatment.
constexpr uint32_t kNoConfirmOption = 0x20;

}  // namespace

// ShowErrorAlert consults this only while a running script captures errors; without capture the
// alert is not held back.
bool ErrorAlerts::MustShowWithCapture(int16_t code) const {
  // From 3000 up capture hides just these two codes, the losses of an export and the changes of an
  // import.
  if (code >= 3000) return code != kExportLossCode && code != kImportChangesCode;
  if (OneOf(code, {2, 305, 800, 801, 802, 804, 805, 806, 807, 808, 811, 812, 814, 816, 817, 903, 904, 2000, 2001,
                   2003, 2004, 2006, 2011, 2014, 2015}))
    return true;
  // What is left depends on the running step's options.
  return NotedUnderException(code);
}

// The codes a step shows even under capture when it asks for no confirmation
// option; those are then not recorded.
bool ErrorAlerts::NotedUnderException(int16_t code) const {
  // scriptRunning is not tested here. ShowErrorAlert uses the answer to skip NoteScriptError,
  // which stores nothing without a running script, so the recording comes out the same.
  bool optionClear = (fScript.stepOptions & kNoConfirmOption) == 0;
  // Code 200 is special to a single kind of step; the codes in the next line qualify in any step
  // whose option bit is clear.
  if (code == 200) return fScript.stepCode == 0x24 && optionClear;
  return OneOf(code, {204, 205, 409, 410, 2018}) && optionClear;
}

// Stores the mapped code as the script's last error, but returns the unmapped one, and that only
// under capture. For 2002 the script sees 301, while the caller gets 2002 with capture and 0
// without. Passing 0 clears the last error of a running script.
int16_t ErrorAlerts::NoteScriptError(int16_t code) {
  bool capture = fScript.scriptRunning && fScript.errorCapture;
  if (fScript.scriptRunning) {
    int16_t mapped = code;
    MapEngineError(mapped);
    // Under capture, code 1, which AskErrorAlert notes for a declined question, does not replace
    // an earlier error. Without capture it does.
    if (!(capture && mapped == 1 && fScript.lastError != 0)) fScript.lastError = mapped;
  }
  return capture ? code : 0;
}

void ErrorAlerts::Show(AlertRequest request) {
  // The request already carries its own texts. Clearing the shared ones before the alert runs lets
  // an alert raised meanwhile start empty.
  fParams = {};
  // A suppressed alert leaves only its template behind, and the host is not called.
  if (alertsSuppressed) {
    lastSuppressedTemplate = request.templateId;
    return;
  }
  fHost.Run(request);
}

// Shows the alert for a code and records the code for a running script. The two are decided
// separately: with capture on, 2002 is not shown but recorded as 301, while 2000 is both shown and
// recorded as 816.
void ErrorAlerts::ShowErrorAlert(int16_t code) {
  // Code 0 stands for no error and returns before anything is touched, so parameter texts and a
  // pending number stay for the next call.
  if (code == 0) return;
  bool capture = fScript.scriptRunning && fScript.errorCapture;
  if (!capture || MustShowWithCapture(code)) {
    AlertRequest request;
    request.params = fParams;
    const Row* row = FindRow(code);
    bool pendingShown = false;
    // A pending number is used up by the first alert that gets this far, whatever its code and
    // even if the code has no row.
    if (fPendingSet) {
      request.params[0] = std::to_string(fPendingNumber);
      fPendingSet = false;
      // A pending template replaces the code's own alert, as a note. With template 0 only the
      // number is taken over, and it survives just in kCaller rows: pending 7 with code 100 shows
      // template 2003 with "7" as ^0, whereas code 2 overwrites it with its list item.
      if (fPendingTemplate != 0) {
        request.templateId = fPendingTemplate;
        request.kind = kNoteAlert;
        pendingShown = true;
      }
    }
    // Without a row and without a pending template nothing is shown, but the code still reaches
    // the recording at the end.
    if (!pendingShown && row != nullptr) {
      request.templateId = row->templateId;
      request.kind = row->kind;
      // A row with texts of its own sets all four.
      if (row->text != Text::kCaller) request.params = {};
      bool show = true;
      switch (row->text) {
        case Text::kList: request.params[0] = fHost.ListItem(row->list, row->item); break;
        case Text::kCaller: break;
        case Text::kNotInScript:
          // Silent in a script, yet the code of such a row (404) is below 3000 and so is still
          // recorded.
          show = !fScript.scriptRunning;
          request.params[0] = fHost.ListItem(row->list, row->item);
          break;
        case Text::kOneTime:
          // The memory holds the last one-time code, and alerts of other rows do not reset it:
          // 4154, 2, 4154 shows 4154 once, while 4154, 4155, 4154 shows all three.
          show = fLastOneTime != code;
          fLastOneTime = code;
          request.params[0] = fHost.ListItem(row->list, row->item);
          break;
        // This source and the next two take texts remembered in members, which have to be set
        // before the error is reported.
        case Text::kLockHolder: request.params[0] = lockHolder; break;
        case Text::kField: request.params[0] = rememberedField; break;
        case Text::kRelationship: request.params[0] = rememberedRelationship; break;
        case Text::kFileAndList:
          request.params[0] = currentFileName;
          request.params[1] = fHost.ListItem(row->list, row->item);
          break;
        case Text::kEmptyAndList:
          // ^0 is empty because the texts of the request were cleared above.
          request.params[1] = fHost.ListItem(row->list, row->item);
          break;
        case Text::kEnterField:
          // Entering the field takes the place of the alert; the row's template 0 is never run.
          fHost.EnterRememberedField();
          show = false;
          break;
      }
      if (show) Show(std::move(request));
    } else if (pendingShown) {
      Show(std::move(request));
    }
  }
  // Cleared again for the paths that showed nothing, so that texts prepared for this code cannot
  // turn up in a later alert.
  fParams = {};
  // Codes from 3000 up are not recorded, apart from kExportLossCode under capture, where the
  // record replaces the hidden alert. A code that its step forces into view is left out as well.
  if ((code < 3000 || (capture && code == kExportLossCode)) && !NotedUnderException(code)) NoteScriptError(code);
}

// The number appears only if the code's row takes its texts from the caller; other rows overwrite
// or clear ^0. The remaining texts set earlier are kept.
void ErrorAlerts::AlertWithNumber(int16_t code, int32_t number) {
  fParams[0] = std::to_string(number);
  ShowErrorAlert(code);
}

// Replaces all four texts. They last until the next alert or question takes them, so this has to
// be called directly before it.
void ErrorAlerts::SetAlertParamTexts(std::string t0, std::string t1, std::string t2, std::string t3) {
  fParams = {std::move(t0), std::move(t1), std::move(t2), std::move(t3)};
}

void ErrorAlerts::SetAlertFileAndNumber(const std::string& fileDisplayName, int32_t number) {
  // A number of 0 leaves the texts of an earlier call as they are, including the file name.
  if (number == 0) return;
  fParams[0] = fileDisplayName;
  fParams[1] = std::to_string(number);
}

void ErrorAlerts::SetAlertListText(int16_t list, int item) { fParams[0] = fHost.ListItem(list, item); }

// The file name and the list item are taken now, so a later change of currentFileName does not
// alter the prepared text.
void ErrorAlerts::SetAlertFileListText(int16_t list, int item) {
  fParams[0] = currentFileName;
  fParams[1] = fHost.ListItem(list, item);
}

// Nothing is shown yet: the number waits for the next ShowErrorAlert that gets past its capture
// test. A second call before that replaces the first.
void ErrorAlerts::SetPendingNumberedAlert(int32_t number, int16_t templateId) {
  fPendingSet = true;
  fPendingNumber = number;
  fPendingTemplate = templateId;
}

bool ErrorAlerts::AskErrorAlert(int16_t code) {
  const Question* question = nullptr;
  for (const Question& q : kQuestions)
    if (q.code == code) question = &q;
  // An unknown code counts as agreement, so the caller goes on without having asked; the parameter
  // texts are kept in this case.
  if (question == nullptr) return true;
  AlertRequest request;
  request.params = fParams;
  request.templateId = question->templateId;
  request.kind = question->kind;
  // Only ^0 is replaced; the other texts are still those of the caller.
  if (question->list != 0) request.params[0] = fHost.ListItem(question->list, question->item);
  if (question->focusSecond) request.focusItem = 2;
  fParams = {};
  // Answer 2 is a no, so with alerts suppressed a question counts as declined.
  int answer = 2;
  if (alertsSuppressed) lastSuppressedTemplate = request.templateId;
  else answer = fHost.Run(request);
  bool yes = answer == 1;
  // A declined question below 3400 gives a running script the error 1, for instance 3300;
  // declining 3413 leaves its last error alone.
  if (!yes && code < 3400) NoteScriptError(1);
  return yes;
}

// Returns the number of the chosen button instead of a yes or no and records nothing for the
// script.
int ErrorAlerts::AskConfirmAlert(int16_t code) {
  AlertRequest request;
  request.params = fParams;
  request.kind = kCautionAlert;
  switch (code) {
    case 3310: request.templateId = 2601; break;
    case 3500: request.templateId = 11076; break;
    case 3501: request.templateId = 8001; request.focusItem = 1; break;
    case 3502: request.templateId = 2502; break;
    // An unknown code answers 1 without asking, and the parameter texts stay in place.
    default: return 1;
  }
  fParams = {};
  if (alertsSuppressed) {
    lastSuppressedTemplate = request.templateId;
    // Suppressed alerts answer 2, the same value AskErrorAlert takes for a no.
    return 2;
  }
  return fHost.Run(request);
}

void ErrorAlerts::ScriptErrorDialog(int item, bool* handled, bool* goOn) {
  // Answer 3 means go on. It holds when no dialog is run, so with capture or suppressed alerts the
  // error is just noted and the script continues.
  int answer = 3;
  bool capture = fScript.scriptRunning && fScript.errorCapture;
  if (!capture && !alertsSuppressed) {
    AlertRequest request;
    request.templateId = 2585;
    request.kind = kNoteAlert;
    request.params[0] = fHost.ListItem(1049, item);
    int hidden = 0;
    // Button 3 is hidden without a script, button 2 in a script the user may not abort. The two
    // conditions exclude each other, so at most one entry is filled.
    if (!fScript.scriptRunning) request.hiddenItems[hidden++] = 3;
    if (fScript.scriptRunning && !fScript.userAbortAllowed) request.hiddenItems[hidden++] = 2;
    fParams = {};
    answer = fHost.Run(request);
  }
  if (answer == 1) {
    if (fScript.scriptRunning) {
      fHost.FindAgainAndPause();
      // Set directly, past the mapping in NoteScriptError, and after the host's call, so that this
      // value is the one left as the last error.
      fScript.lastError = 3001;
    }
    *handled = true;
    *goOn = false;
  } else if (answer == 2) {
    *handled = true;
    *goOn = false;
    // The result flags are written before the script is halted, so they are in place whatever the
    // halt sets off.
    fHost.HaltScript();
  } else {
    // Item 3 notes 401, item 4 notes 400 and other items -1; without a running script nothing is
    // stored.
    NoteScriptError(int16_t(item == 3 ? 401 : item == 4 ? 400 : -1));
    *handled = false;
    *goOn = true;
  }
}

// Neither suppression nor error capture holds this alert back: it goes straight to the host.
void ErrorAlerts::FatalAlert(int16_t code, const std::string& text) {
  AlertRequest request;
  request.templateId = 1008;
  request.kind = kNoteAlert;
  // An empty text falls back to a general one from the string lists.
  request.params[0] = text.empty() ? fHost.ListItem(1013, 46) : text;
  if (code >= 10198 && code <= 10200) {
    request.textItem = 3;
    // The list runs backward against the codes: 10198 takes item 20, 10199 item 19 and 10200 item
    // 18.
    request.itemText = fHost.ListItem(1049, 20 - (code - 10198));
  }
  fHost.Beep();
  fParams = {};
  // Only answer 2 quits. After any other answer control returns to the caller, which has to cope
  // with the failure.
  if (fHost.Run(request) == 2) fHost.Quit();
}

// Turns an operating system error into a code for ShowErrorAlert. 0 stays 0, which shows nothing,
// and unlisted values end up as 802; -43, for instance, gives 100 and so template 2003.
int16_t OSErrorToMessage(int32_t osError) {
  if (osError == 0) return 0;
  if (OneOf(osError, {1, -34})) return 800;
  if (osError == 2) return 805;
  if (OneOf(osError, {3, -1068, -1071, -1074})) return 812;
  // Code 1 has no row in the alert table, so ShowErrorAlert shows nothing for it and only records
  // it for a running script.
  if (osError == 4) return 1;
  if (osError == 5) return 801;
  // 4003 lies above 3000, so ShowErrorAlert displays it without recording it as the script's last
  // error.
  if (OneOf(osError, {-44, -45, -46, -61, -5000, -5010})) return 4003;
  if (OneOf(osError, {-49, -54, -1069, -1070, -1072, -1073})) return 803;
  if (OneOf(osError, {-41, -42, -121})) return 814;
  if (OneOf(osError, {-35, -37, -43, -120})) return 100;
  if (osError == -1) return 807;
  return 802;
}

// Rewrites the code in place, which is why NoteScriptError passes a copy. Codes not listed pass
// unchanged, and no result is itself a listed code, so mapping twice gives the same as mapping
// once.
void MapEngineError(int16_t& code) {
  switch (code) {
    case 2000: code = 816; break;
    case 2001: case 2014: case 2015: code = 806; break;
    case 2002: code = 301; break;
    case 2003: case 2004: case 2006: case 2011: code = 2; break;
    case 2005: code = 101; break;
    case 2007: case 2018: code = 409; break;
    case 2008: code = 5; break;
    case 2009: case 2010: case 2012: case 2013: code = 600; break;
    case 2017: code = 714; break;
    case 2019: code = 3; break;
    default: break;
  }
}

// Null means that the running step names no file; a reference whose first byte is 0 counts as
// none. Otherwise the result points at the script state's own bytes, not at a copy.
const uint8_t* StepFileReference(const ScriptErrorState& script) {
  if (!script.scriptRunning || (script.stepOptions & kScriptStepNamesFile) == 0 || script.runningDocument == nullptr ||
      script.stepFileRef[0] == 0)
    return nullptr;
  return script.stepFileRef;
}

bool StepWithoutDialog(const ScriptErrorState& script) {
  // Outside a running script the answer is false whatever the step options still hold.
  return script.scriptRunning && (script.stepOptions & kScriptStepWithoutDialog) != 0;
}

}  // namespace tabulo::shell
