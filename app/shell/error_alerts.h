// Error alerts: every failure of the program ends as a 16-bit code handed to
// `ShowErrorAlert`, which knows for each code the alert template of the
// resource library, its kind (stop, note, caution) and the parameter texts
// "^0".."^3" it shows (an item of a string list, a remembered name or the
// caller's own texts). Around it: the script's error capture (codes only
// recorded as the script's last error while capture is on), the pending
// numbered alert, the question and confirmation alerts, the script-step
// error dialog, the fatal alert, and the mappings of operating-system and
// engine errors to the program's codes.
//
// Alerts are shown through `AlertHost` (the alert dialog in the program, a
// recorder in the tests), so the tables are the same in both.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tabulo::core {
struct DocRecord;
}  // namespace tabulo::core

namespace tabulo::shell {

enum AlertKind : uint8_t { kStopAlert = 0, kNoteAlert = 1, kCautionAlert = 2 };

// One alert to show: the template, its kind and the texts ^0..^3; the item
// that takes the focus (0 the dialog's default); buttons to hide; a text
// for one further item.
struct AlertRequest {
  int16_t templateId = 0;
  uint8_t kind = kStopAlert;
  std::array<std::string, 4> params;
  int16_t focusItem = 0;
  std::array<int16_t, 2> hiddenItems{};
  int16_t textItem = 0;
  std::string itemText;
  int16_t defaultItem = 0;  // the button Return presses (0: the template's)
  int16_t cancelItem = 0;   // the answer of Escape (0: 2, Cancel)
};

// What the alerts need of the program.
class AlertHost {
 public:
  virtual ~AlertHost() = default;
  // Shows the alert and returns the button the user chose.
  virtual int Run(const AlertRequest& request) = 0;
  // Item `index` (counted from 1) of a string list of the resource library.
  virtual std::string ListItem(int16_t list, int index) = 0;
  // Codes 507 and 509 show no alert: the failing field is entered instead.
  virtual void EnterRememberedField() {}
  virtual void Beep() {}
  // The fatal alert's "quit": ends the program at once.
  virtual void Quit() {}
  // The script-step error dialog's continue: find mode keeping the last
  // requests, then the running script paused; and its halt.
  virtual void FindAgainAndPause() {}
  virtual void HaltScript() {}
};

// The report of what an export's format could not hold. Unlike the other
// codes from 3000 up, a script that captures errors gets it as its last
// error instead of the alert, so that it can tell a lossy export from a
// whole one; without capture the alert is shown and nothing is recorded.
constexpr int16_t kExportLossCode = 3908;
constexpr int16_t kImportChangesCode = 3909;

// The running script's side of error capture.
struct ScriptErrorState {
  bool scriptRunning = false;
  bool errorCapture = false;
  bool userAbortAllowed = true;
  int16_t lastError = 0;
  int16_t stepCode = 0;       // `CurrentStepCode`
  uint32_t stepOptions = 0;   // `CurrentStepOptions`
  // The running step's file, when its options say it names one: the key of
  // its stored file reference (a length byte and up to 5 bytes) in the
  // catalog of the running document, and the kind of copy it asks for.
  core::DocRecord* runningDocument = nullptr;
  uint8_t stepFileRef[6] = {};
  uint8_t stepCopyKind = 0;
};

// The running step's options that the commands it performs read: a file is
// named in the step, and the step is performed without dialog.
constexpr uint32_t kScriptStepNamesFile = 0x08, kScriptStepWithoutDialog = 0x20;

// The step's stored file reference while a script step that names a file
// runs in a document; null otherwise.
const uint8_t* StepFileReference(const ScriptErrorState& script);
// Whether a script step performed without dialog runs.
bool StepWithoutDialog(const ScriptErrorState& script);

// The shared alert object's state and the operations over it.
class ErrorAlerts {
 public:
  ErrorAlerts(AlertHost& host, ScriptErrorState& script) : fHost(host), fScript(script) {}

  void ShowErrorAlert(int16_t code);
  void AlertWithNumber(int16_t code, int32_t number);
  void SetAlertParamTexts(std::string t0, std::string t1 = {}, std::string t2 = {}, std::string t3 = {});
  void SetAlertFileAndNumber(const std::string& fileDisplayName, int32_t number);
  void SetAlertListText(int16_t list, int item);
  void SetAlertFileListText(int16_t list, int item);
  // The next ShowErrorAlert shows template 2561 or 2562 with ^0 = number.
  void SetPendingNumberedAlert(int32_t number, int16_t templateId);

  int16_t NoteScriptError(int16_t code);
  bool MustShowWithCapture(int16_t code) const;
  bool AskErrorAlert(int16_t code);
  int AskConfirmAlert(int16_t code);
  // A failing find or record step of a script: whether the dialog handled
  // the failure and whether the step goes on.
  void ScriptErrorDialog(int item, bool* handled, bool* goOn);
  void FatalAlert(int16_t code, const std::string& text);

  // The objects of the last failure the rows name.
  std::string lockHolder;
  std::string rememberedField;
  std::string rememberedRelationship;
  std::string currentFileName;  // display name of the current file
  // While alerts are suppressed only the template number is kept.
  bool alertsSuppressed = false;
  int16_t lastSuppressedTemplate = 0;

 private:
  void Show(AlertRequest request);
  bool NotedUnderException(int16_t code) const;

  AlertHost& fHost;
  ScriptErrorState& fScript;
  std::array<std::string, 4> fParams;
  int32_t fPendingNumber = 0;
  int16_t fPendingTemplate = 0;
  bool fPendingSet = false;
  int16_t fLastOneTime = 0;
};

// The program's code of an operating-system or file error.
int16_t OSErrorToMessage(int32_t osError);
// Replaces an engine result code 2000-2019 by the program's code.
void MapEngineError(int16_t& code);

}  // namespace tabulo::shell
