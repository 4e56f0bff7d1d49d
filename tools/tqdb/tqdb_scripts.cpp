/*
 * Lists the scripts of a document in several forms, imports scripts, and runs one while printing
 * what it does. TraceScript opens the file and hands it to TraceDocumentScript, which turns the
 * options into preset answers on a TraceHost, starts a ScriptEngine and drives it until it ends or
 * the limit is reached. The engine calls back into the host, which carries out a few steps itself,
 * passes outside ones to TraceOutsideServices and answers the rest from queued results. The host
 * reads the running script's state through its engine pointer, which has to be set before the
 * first step.
 */
#include "tqdb_scripts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "built_in_step_table.h"
#include "button_steps.h"
#include "core_export_source.h"
#include "error_alerts.h"
#include "export_records_step.h"
#include "find/find_requests.h"
#include "save_copy.h"
#include "step_kept_settings.h"
#include "stored_print_options.h"
#include "import_scripts.h"
#include "key_schema.h"
#include "layout_list.h"
#include "relations/relationships.h"
#include "node_cursor.h"
#include "dde_step.h"
#include "mapi/mail_relay.h"
#include "outside_steps.h"
#include "script_engine.h"
#include "script_steps_report.h"
#include "tqdb_filter_modules.h"
#include "script_list_models.h"
#include "scripts_menu.h"
#include "step_line_names.h"
#include "step_option_panel.h"
#include "step_resources.h"
#include "storage_facade.h"
#include "store_key.h"
#include "record_steps.h"
#include "stored_steps.h"
#include "values/field_ref.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_export.h"
#include "tqdb_layouts.h"
#include "tqdb_sort.h"
#include "xresource.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using tabulo::scripts::ScriptId;
using tabulo::scripts::ScriptStep;

std::string ScriptNameOf(DocRecord* document, const ScriptId& id) {
  return tabulo::scripts_dialog::ScriptName(document, id.data());
}

// The steps as stored, one line each; the raw bytes, so a damaged step
// shows as it is.
void PrintStoredSteps(DocRecord* document, const ScriptId& id) {
  // The steps lie under the path 17, 5, the script's id, 5. A script without that node prints no
  // steps.
  StoreKey path, key;
  KeyJoin3(path, KeyOfByte(17), KeyOfByte(5), id.data());
  KeyAppend(path, KeyOfByte(5));
  NodeCursor steps(document->mainSlot, path);
  if (!steps.open()) return;
  uint8_t value[kMaxStoreData];
  uint16_t length = 0;
  tabulo::scripts::StoredScriptSteps source;
  StoreSeekFirst(steps.slot());
  // The bytes are printed before any decoding is tried, so a step that ReadStoredStep rejects
  // still appears; only its item is left out.
  while (StoreNextData(steps.slot(), key, value, &length)) {
    std::printf("  %d %s", tabulo::scripts::StepKeyNumber(key), ToHex(value, length).c_str());
    ScriptStep step;
    std::string item;
    // The order of the tests matters: the step's flags are meaningful only after decoding returned
    // 0, and the item is looked up only when the flag says there is one.
    if (tabulo::scripts::ReadStoredStep(value, length, &step) == 0 && (step.flags() & tabulo::scripts::kStepItem) &&
        source.FindStepItem(document, id, tabulo::scripts::StepItemKey(step), &item))
      std::printf(" item %s", ToHex(reinterpret_cast<const uint8_t*>(item.data()), item.size()).c_str());
    std::printf("\n");
  }
}

// Export code and alert function each have their own name for this code. StepExportAlerts passes
// codes on unchanged, so the build stops should the two values differ.
static_assert(tabulo::shell::kExportLossCode == tabulo::exchange::kExportLossAlert);

// RunStepHandler tells by these codes which steps the host carries out itself.
constexpr uint8_t kPerformFindStep = 28, kSetFieldStep = 76;
// PerformFind answers with the first when nothing matched, and SaveACopy with the second when the
// step's reference gives no usable file name.
constexpr int16_t kNoRecordsFound = 401, kFileMissing = 100;
constexpr uint16_t kSaveACopyCommand = 0xC048, kPageSetupCommand = 0xE106, kPrintCommand = 0xC008;

// The program's alerts as lines: "shown TEMPLATE ^0".
class PrintedAlertHost : public tabulo::shell::AlertHost {
 public:
  int Run(const tabulo::shell::AlertRequest& request) override {
    std::printf("shown %d %s\n", request.templateId, request.params[0].c_str());
    // Every alert gets the same answer, so a trace never waits for input.
    return 1;
  }
  std::string ListItem(int16_t list, int index) override {
    unsigned char item[256] = {};
    XGetIndString(item, list, int16_t(index));
    // The list item comes back with its length in the first byte and its text after it.
    return std::string(reinterpret_cast<char*>(item + 1), item[0]);
  }
};

// An export's alerts through the program's alert function, which records
// them for the script as its capture says.
class StepExportAlerts : public tabulo::exchange::ExchangeAlerts {
 public:
  explicit StepExportAlerts(tabulo::shell::ErrorAlerts& alerts) : alerts_(alerts) {}
  void Alert(int16_t code, const std::string& parameter0) override {
    std::printf("export-alert %d\n", code);
    // The parameter has to be set before the alert is shown, since showing it is what uses the
    // text.
    alerts_.SetAlertParamTexts(parameter0);
    alerts_.ShowErrorAlert(code);
  }

 private:
  tabulo::shell::ErrorAlerts& alerts_;
};

// The outside steps' platform as lines: "dial NUMBER", "url URL",
// "confirm URL", "shell VERB FILE|PARAMETERS|FOLDER normal|minimised",
// "dialog CODE", "missing NAME", "dde connect SERVICE|TOPIC", "dde execute
// TEXT", "dde disconnect" and "confirm-dde SERVICE|TOPIC" (line breaks shown as \\r and \\n);
// files are looked for on disk, a referenced one beside the document. The
// answers are set by the trace's options.
class TraceOutsideServices : public tabulo::scripts::OutsideStepServices {
 public:
  // Set by the host before each outside step, and null when the trace runs without --records.
  RecordSet* records = nullptr;
  std::string folder;
  int32_t callResult = 0;
  intptr_t shellResult = 42;
  // Defaults under which a trace without options goes ahead: addresses are confirmed, dialogs
  // accepted and addresses opened.
  bool confirm = true, dialogsOk = true, urlsOpen = true;
  tabulo::scripts::DialingRules dialing;

  int16_t FieldText(DocRecord*, const uint8_t* reference, std::string* text) override {
    return tabulo::scripts::FieldTextOfRecord(records, reference, text);
  }
  bool RunOptionsDialog(DocRecord*, ScriptStep& step, std::string*) override {
    std::printf("dialog %d\n", int(step.code()));
    return dialogsOk;
  }
  tabulo::scripts::DialingRules DialingPreferences() override { return dialing; }
  int32_t RequestCall(const std::string& number) override {
    std::printf("dial %s\n", Shown(number).c_str());
    return callResult;
  }
  bool ConfirmUrl(const std::string& url) override {
    std::printf("confirm %s\n", Shown(url).c_str());
    return confirm;
  }
  bool OpenUrl(const std::string& url) override {
    std::printf("url %s\n", Shown(url).c_str());
    return urlsOpen;
  }
  bool ReferencedFile(DocRecord* document, ScriptStep& step, std::string* path, std::string* name,
                      bool* exists) override {
    // False means the step names no usable file: it lacks the flag, its key is not 1 to 5 bytes
    // long, or the key resolves to no name. A name whose file is absent still returns true, with
    // exists set to false.
    if (!(step.flags() & tabulo::scripts::kStepOtherFile)) return false;
    const uint8_t* reference = step.record.data() + 22;
    if (reference[0] == 0 || reference[0] > 5 || !ResolveFileReference(document, reference, name) || name->empty())
      return false;
    *path = folder + *name;
    *exists = FileExists(*path);
    return true;
  }
  bool FileExists(const std::string& path) override {
    // Opening for reading is the test, so a file that is there but cannot be read counts as
    // missing.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) std::fclose(file);
    return file != nullptr;
  }
  intptr_t ShellOpen(const std::string& verb, const tabulo::scripts::CommandLine& line, bool normal) override {
    std::printf("shell %s %s|%s|%s %s\n", verb.c_str(), Shown(line.file).c_str(), Shown(line.parameters).c_str(),
                Shown(line.folder).c_str(), normal ? "normal" : "minimised");
    return shellResult;
  }
  void NoteMissingFile(const std::string& name) override { std::printf("missing %s\n", Shown(name).c_str()); }
  // Two separate answers, so a trace can have a peer that connects but then refuses the text sent
  // to it.
  bool ddePeer = true, ddeTakes = true;
  bool DdeConnect(const std::string& service, const std::string& topic) override {
    std::printf("dde connect %s|%s\n", Shown(service).c_str(), Shown(topic).c_str());
    return ddePeer;
  }
  bool DdeExecute(const std::string& text) override {
    std::printf("dde execute %s\n", Shown(text).c_str());
    return ddeTakes;
  }
  void DdeDisconnect() override { std::printf("dde disconnect\n"); }
  tabulo::scripts::MailSystem mailSystem = tabulo::scripts::MailSystem::kSimpleMapi;
  tabulo::scripts::MailResult mailResult = tabulo::scripts::MailResult::kSent;
  // Zero leaves mail unsent: its lines are printed and mailResult is the answer.
  int smtpPort = 0;
  tabulo::scripts::MailSystem ChosenMailSystem() override { return mailSystem; }
  int16_t FoundSetFieldTexts(DocRecord*, const uint8_t* reference, std::vector<std::string>* texts) override {
    return tabulo::scripts::FieldTextsOfList(records, reference, texts);
  }
  // "mail to|cc NAME", "mail subject TEXT", "mail attach NAME", "mail
  // dialog" when the mail window would show; with an SMTP port the message
  // is relayed there ("mail relayed" or "mail not-relayed WHY").
  tabulo::scripts::MailResult HandOverMail(const tabulo::scripts::MailMessage& message) override {
    // The message is printed in every case and relayed only when the preset result is kSent and a
    // port was given. The relay's own outcome then replaces the preset one.
    tabulo::mail::RelayedMail mail;
    // Kind 1 is a main recipient and every other kind is listed as a copy; the same test picks the
    // list the relay gets.
    for (const tabulo::scripts::MailRecipient& recipient : message.recipients) {
      std::printf("mail %s %s\n", recipient.kind == 1 ? "to" : "cc", recipient.name.c_str());
      (recipient.kind == 1 ? mail.to : mail.cc).push_back(recipient.name);
    }
    std::printf("mail subject %s\n", Shown(message.subject).c_str());
    if (!message.attachmentName.empty()) std::printf("mail attach %s\n", message.attachmentName.c_str());
    if (message.showDialog) std::printf("mail dialog\n");
    if (mailResult != tabulo::scripts::MailResult::kSent || smtpPort == 0) return mailResult;
    mail.subject = message.subject;
    mail.text = message.text;
    // An attachment that cannot be read fails the step before the relay is tried, so neither "mail
    // relayed" nor "mail not-relayed" is printed.
    if (!message.attachmentPath.empty() &&
        !tabulo::mail::AttachFile(&mail, message.attachmentPath, message.attachmentName))
      return tabulo::scripts::MailResult::kFailed;
    std::string error;
    const bool relayed = tabulo::mail::RelayMail(mail, uint16_t(smtpPort), &error);
    std::printf("mail %s%s\n", relayed ? "relayed" : "not-relayed ", error.c_str());
    return relayed ? tabulo::scripts::MailResult::kSent : tabulo::scripts::MailResult::kFailed;
  }
  bool ConfirmDdePeer(const std::string& service, const std::string& topic) override {
    std::printf("confirm-dde %s|%s\n", Shown(service).c_str(), Shown(topic).c_str());
    return confirm;
  }

 private:
  static std::string Shown(const std::string& text) {
    std::string out;
    // Turns each line break into two visible characters, so that one event stays one line of the
    // trace.
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
  }
};

// Control steps, Perform Find, Export Records and Save a Copy run; the
// others are listed only.
class TraceHost : public tabulo::scripts::ScriptHost {
 public:
  DocRecord* document = nullptr;
  std::string path;  // the document's file: step files are found beside it
  // Set once the engine exists, because the engine's constructor itself needs the host. The step
  // methods use it without a check.
  const tabulo::scripts::ScriptEngine* engine = nullptr;
  // One character for each condition in the order they are met, '1' for true; used only when there
  // are no records to evaluate on.
  std::string conditions;
  size_t nextCondition = 0;
  bool continueAfterAlerts = false;

  // Results given for the steps of a code, taken in order (0 once used up).
  std::map<int, std::deque<int16_t>> results;

  // The traced document is the only one that counts as open.
  bool IsDocumentOpen(DocRecord* asked, bool) override { return asked == document; }
  // Export Records and Save a Copy return their own result. Page Setup and Print do their work or
  // print their line and then, unless Page Setup failed, take a queued result like any other
  // command.
  int16_t RunMenuCommand(DocRecord* target, uint16_t command, ScriptStep& step) override {
    if (command == tabulo::scripts::kExportRecordsCommand) return ExportRecords(target, step);
    if (command == kSaveACopyCommand) return SaveACopy(target, step);
    if (command == kPageSetupCommand) {
      bool restored = false;
      const int16_t error = tabulo::scripts::RestoreKeptPrintOptions(engine->state().scriptDocument,
                                                                     engine->state().id, step.flags(), target, &restored);
      std::printf("page setup kept %d error %d\n", restored ? 1 : 0, int(error));
      if (error != 0) return tabulo::scripts::kCommandNotEnabled;
    }
    // Print: the options a run would take, as the document stores them.
    if (command == kPrintCommand) {
      tabulo::browse::PrintOptionsRecord options{};
      std::vector<uint8_t> deviceMode;
      // The defaults are filled in first, so the line below has values to show when the document
      // stores none.
      tabulo::browse::InitPrintOptions(&options, true);
      const bool stored = tabulo::browse::ReadStoredPrintSettings(target->localSlot, tabulo::core::kPrintOptionsKey,
                                                                  &options, &deviceMode);
      const tabulo::browse::PageSetupRecord setup = options.pageSetup;
      // The two sizes are differences of opposite edges: a page of 0, 0, 792, 612 is printed as
      // 612 x 792.
      std::printf("print options %s scale %d %s page %d x %d\n", stored ? "stored" : "default", int(options.scale),
                  options.portrait ? "portrait" : "landscape", int(setup.page[3] - setup.page[1]),
                  int(setup.page[2] - setup.page[0]));
    }
    return NextResult(step.code());
  }
  // Save a Copy: the file the step's reference names (a step without one is
  // cancelled, 1), replaced when it is there, made of the kind in byte 7
  // (compacted, rebuilt, clone); its error through the alert function.
  int16_t SaveACopy(DocRecord* target, ScriptStep& step) {
    // Comes first because it clears the last error: the value returned at the end is then this
    // step's, and 0 when no alert was shown.
    NoteStep(step);
    std::string name;
    const uint8_t* reference = step.record.data() + 22;
    if (!(step.flags() & tabulo::scripts::kStepOtherFile)) {
      errorAlerts_.ShowErrorAlert(tabulo::scripts::kStepCancelled);
      return script_.lastError;
    }
    // The reference starts with its length, and a key of 0 or more than 5 bytes makes the step
    // damaged. One that is well formed but resolves to nothing is a missing file instead.
    if (reference[0] == 0 || reference[0] > 5) return tabulo::scripts::kStepDamaged;
    if (!ResolveFileReference(engine->state().scriptDocument, reference, &name) || name.empty()) return kFileMissing;
    const std::string folder = FolderOf(path);
    // Kinds 0 to 2 are taken as they are; a larger byte falls back to the compacted copy.
    const uint8_t kind = step.record[7] < 3 ? step.record[7] : uint8_t(tabulo::documents::kCopyCompacted);
    // The path of a file beside this one, whichever separator the
    // path has.
    QVFS spec{};
    // These checks protect the copies below. A name of up to 255 characters fits its length byte,
    // a folder shorter than its buffer keeps a zero at the end, and a name with a separator is
    // refused so that the copy stays beside the document.
    if (name.size() > 255 || folder.size() >= sizeof spec.folder || name.find_first_of("/\\") != std::string::npos)
      return kFileMissing;
    spec.nameLength = uint8_t(name.size());
    std::memcpy(spec.name, name.data(), name.size());
    std::memcpy(spec.folder, folder.data(), folder.size());
    std::remove((folder + name).c_str());
    const tabulo::documents::CopySource source{target->mainSlot, true, 0};
    const tabulo::documents::CopyOutcome outcome = tabulo::documents::MakeCopy(source, kind, &spec, [] { return true; });
    std::printf("copy %d %s %s\n", int(kind), outcome.completed ? "made" : "not-made", name.c_str());
    // The name is set as the alert's parameter before the alert is shown. A copy without an error
    // shows none and leaves the last error at 0.
    if (outcome.error != 0) {
      errorAlerts_.SetAlertParamTexts(name);
      errorAlerts_.ShowErrorAlert(outcome.error);
    }
    return script_.lastError;
  }
  // What the alert function reads of the step and the running script.
  void NoteStep(const ScriptStep& step) {
    script_.scriptRunning = true;
    // Copied from the engine afresh for each step, since a script may switch error capture or user
    // abort between steps.
    script_.errorCapture = engine->state().errorCapture;
    script_.userAbortAllowed = !engine->state().userAbortOff;
    script_.stepCode = step.code();
    script_.stepOptions = step.flags();
    // Cleared so that a value found here later comes from an alert of this step and not of an
    // earlier one.
    script_.lastError = 0;
  }
  // The step's export over the document's found set, its alerts through
  // the alert function with the running script's capture: the error it
  // records is the step's.
  int16_t ExportRecords(DocRecord* target, ScriptStep& step) {
    tabulo::exchange::ExportScriptStep settings;
    // Gives ReadExportStep the path behind a file reference, placed in the document's own folder;
    // false when the reference has no name.
    const auto resolve = [&](const uint8_t* key, std::string* out) {
      std::string name;
      if (!ResolveFileReference(engine->state().scriptDocument, key, &name) || name.empty()) return false;
      *out = FolderOf(path) + name;
      return true;
    };
    // A step that cannot be read returns its code directly, without an alert, because the alert
    // state is prepared only after this.
    if (int16_t damaged = tabulo::scripts::ReadExportStep(engine->state().scriptDocument, engine->state().id, step,
                                                            target, resolve, &settings))
      return damaged;
    NoteStep(step);
    StepExportAlerts alerts(errorAlerts_);
    tabulo::exchange::ExportJob job;
    job.script = &settings;
    job.setting = tabulo::exchange::GetExportFormatSetting(target);
    tabulo::exchange::FileTypeCode chosen = job.setting.code;
    // No save dialog here: a step without its own file is cancelled.
    if (!tabulo::exchange::ChooseExportFile(&settings, {}, &chosen, &job.path, alerts)) return script_.lastError;
    // An edition is written as tabbed text, while the setting keeps the code that was chosen.
    job.format = chosen == tabulo::exchange::kEditionType ? tabulo::exchange::kTabsType : chosen;
    job.setting.code = chosen;
    FillExportJob(target, path, &job);
    // Prepared only after the file was chosen, so a cancelled step does not touch the found set.
    RecordSet* foundSet = PrepareFoundSet(target);
    if (foundSet == nullptr) return tabulo::scripts::kStepCancelled;
    tabulo::exchange::CoreExportSource source(target, foundSet);
    const tabulo::exchange::ExportOutcome outcome = tabulo::exchange::ExportRecords(job, source, nullptr, alerts);
    std::printf("export %s\n", job.displayName.c_str());
    // The outcome is printed for the listing; the step's own error is the answer.
    (void)PrintExportOutcome(outcome, {});
    return script_.lastError;
  }
  TraceOutsideServices outside;
  int16_t RunStepHandler(DocRecord* target, ScriptStep& step, tabulo::scripts::ScriptEngine&) override {
    // The order decides who answers: Perform Find first, then the outside steps, then Set Field
    // when there are records, and last the queued results. A result queued for code 28 is
    // therefore not looked at here.
    if (step.code() == kPerformFindStep) return PerformFind(target, step);
    bool handled = false;
    // Passed on each time, because the records are assigned to the host after it was built and the
    // outside services need the same ones.
    outside.records = records;
    const int16_t code = tabulo::scripts::RunOutsideStep(steps_, engine->state(), target, step, outside, &handled);
    if (handled) return code;
    if (records != nullptr && step.code() == kSetFieldStep) return SetField(target, step);
    return NextResult(step.code());
  }
  // With --records: the record whose calculations Set Field and the
  // conditions evaluate (the first of all records).
  RecordSet* records = nullptr;
  // Set Field: the field the step names takes its calculation's value in
  // the record, stored at once (102 without a field, 5 without a sound
  // calculation, else the engine's or the field rules' error).
  int16_t SetField(DocRecord* target, ScriptStep& step) {
    FieldRef field{};
    // The field is resolved before the calculation is read, so a step with neither reports the
    // missing field.
    if (!(step.flags() & tabulo::scripts::kStepFieldOption) ||
        !FieldRefFromKey(target, step.record.data() + 6, &field) || field.document == nullptr)
      return tabulo::scripts::kFieldNotFound;
    tabulo::scripts::StepCalc calc;
    if (!tabulo::scripts::ReadStepCalc(steps_, engine->state(), step, &calc)) return tabulo::scripts::kStepDamaged;
    return tabulo::scripts::StoreCalcInField(records, calc, &field, nullptr);
  }
  // Perform Find: the requests kept with the script first (flag 0x40,
  // unless the step runs again after 3001), then the document's requests
  // make its found set; "found N" follows. No record found gives 401.
  int16_t PerformFind(DocRecord* target, ScriptStep& step) {
    if ((step.flags() & tabulo::scripts::kStepKeptSettings) && engine->state().lastError != tabulo::scripts::kRunAgain &&
        !tabulo::scripts::RestoreKeptFindRequests(engine->state().scriptDocument, engine->state().id, target))
      return tabulo::scripts::kCommandNotEnabled;
    const int16_t code = RunFindRequests(target, target->stateSlot, kFindRequestListKey, kFoundSetListKey);
    // Any code other than a finished run is the step's error, and the document's count stays as it
    // was.
    if (code != kFindRunDone) return code;
    NodeCursor found(target->stateSlot, kFoundSetListKey);
    StoreKey id;
    uint32_t count = 0;
    // The found set is counted by walking its list. An empty or unopened list gives 0, which
    // becomes the no-records error below.
    for (bool more = found.open() && found.First(id); more; more = found.Next(id)) ++count;
    // Updated so that the document's count agrees with the list the find has just made.
    target->foundCount = count;
    std::printf("found %u\n", count);
    return count == 0 ? kNoRecordsFound : int16_t(0);
  }
  int16_t NextResult(int code) {
    // Results are consumed from the front: 3 and 0 queued for a code give 3 the first time, 0 the
    // second, and 0 from then on because the queue is empty.
    auto found = results.find(code);
    if (found == results.end() || found->second.empty()) return 0;
    int16_t result = found->second.front();
    found->second.pop_front();
    return result;
  }
  int16_t EvaluateStepCondition(DocRecord*, ScriptStep& step, bool* result) override {
    // With records the step's own calculation decides and the --conditions characters are not
    // used. A calculation that cannot be read makes the step damaged.
    if (records != nullptr) {
      tabulo::scripts::StepCalc calc;
      if (!tabulo::scripts::ReadStepCalc(steps_, engine->state(), step, &calc)) return tabulo::scripts::kStepDamaged;
      *result = tabulo::scripts::EvaluateStepCondition(records, calc, nullptr);
      return 0;
    }
    *result = nextCondition >= conditions.size() || conditions[nextCondition] == '1';
    // Moves on even past the end, where conditions count as true: "10" gives true, false, then
    // true for each one after.
    ++nextCondition;
    return 0;
  }
  bool AskAfterStepError(int16_t alert, int16_t error, uint8_t stepCode) override {
    std::printf("alert %d error %d code %d\n", alert, error, stepCode);
    return continueAfterAlerts;
  }

 private:
  tabulo::scripts::StoredScriptSteps steps_;
  PrintedAlertHost alertHost_;
  tabulo::shell::ScriptErrorState script_;
  // Declared last because it is built from the two members before it, and members are initialised
  // in the order of their declaration.
  tabulo::shell::ErrorAlerts errorAlerts_{alertHost_, script_};
};

}  // namespace

// Prints each script with its id and its raw steps, which makes this the listing to use when a
// script looks damaged.
int ListScripts(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  for (size_t n = 1; n <= index.size(); ++n) {
    ScriptId id{};
    // Positions count from 1 while the index counts from 0. A name in the index whose position
    // leads to no script is still listed, so the numbering has no gaps.
    if (!tabulo::scripts::GetScriptByPosition(document, int(n), true, &id)) {
      std::printf("script %zu %s (no entry)\n", n, index[n - 1].name.c_str());
      continue;
    }
    std::printf("script %zu %s id %s%s\n", n, index[n - 1].name.c_str(), ToHex(id.data(), size_t(id[0]) + 1).c_str(),
                index[n - 1].inMenu ? " menu" : "");
    PrintStoredSteps(document, id);
  }
  std::printf("%zu scripts\n", index.size());
  return 0;
}

// Prints each step as the line the script editor composes for it, unlike ListScripts, which shows
// stored bytes.
int ListScriptLines(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  tabulo::layout::LayoutNameList layouts;
  // The layout names are gathered first because the step lines are composed with them.
  tabulo::layout::RebuildLayoutList(&layouts, document->mainSlot, tabulo::layout::CurrentLayoutView{}, "", nullptr);
  std::vector<std::string> layoutNames;
  for (const tabulo::layout::LayoutListItem& item : layouts.items) layoutNames.push_back(item.name);
  const tabulo::scripts_dialog::StepLineNames names = tabulo::scripts::DocumentStepLineNames(document, layoutNames);
  const std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  for (size_t n = 1; n <= index.size(); ++n) {
    ScriptId id{};
    // A script without an entry is skipped here, but n still advances, so the others keep the
    // numbers ListScripts gives them.
    if (!tabulo::scripts::GetScriptByPosition(document, int(n), true, &id)) continue;
    std::printf("script %zu %s\n", n, index[n - 1].name.c_str());
    int row = 0;
    for (const ScriptStep& step : tabulo::scripts_dialog::ReadScriptSteps(document, id.data())) {
      const int code = step.code();
      const uint32_t kind = tabulo::scripts_dialog::PanelStepKindFlags(code, tabulo::scripts_dialog::PanelMode::kEditor);
      const std::string line =
          tabulo::scripts_dialog::ComposeStepLine(tabulo::scripts_dialog::StepNameForCode(code), step, kind, names);
      // Rows count from 0 and start again with each script.
      std::printf("  %d %s\n", row++, line.c_str());
    }
  }
  return 0;
}

// Prints the steps as report paragraphs, the number in front being the level of the entry a
// paragraph belongs to.
int ListScriptReport(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  // An import step's file named through the linked modules' profiles.
  const tabulo::exchange::FilterModuleLoader modules = [](tabulo::exchange::FileTypeCode type) {
    return LinkedFilterModule(type, tabulo::importers::WorkbookLocale{});
  };
  const std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  for (size_t n = 1; n <= index.size(); ++n) {
    ScriptId id{};
    if (!tabulo::scripts::GetScriptByPosition(document, int(n), true, &id)) continue;
    std::printf("script %zu %s\n", n, index[n - 1].name.c_str());
    // Made anew for each script, because it is tied to that script's id.
    const tabulo::scripts::StepNamer namer = tabulo::scripts::DocumentStepNamer(document, id.data(), modules);
    // Only the first column is printed. A paragraph's runs are joined into one line, and an entry
    // with several paragraphs repeats its level on each.
    for (const tabulo::browse::ReportEntry& entry :
         tabulo::scripts::ScriptStepEntries(tabulo::scripts_dialog::ReadScriptSteps(document, id.data()), namer))
      for (const tabulo::browse::ReportParagraph& paragraph : entry.columns[0]) {
        std::string text;
        for (const tabulo::browse::ReportRun& run : paragraph) text += run.text;
        std::printf("  %d %s\n", entry.level, text.c_str());
      }
  }
  return 0;
}

// Resolves all the names before importing, so one unknown name fails the command with nothing
// imported. The scripts are passed on in the order the names were given.
int ImportScriptsFrom(const std::string& path, const std::string& sourcePath, const std::vector<std::string>& names) {
  DocumentSession session;
  DocRecord* target = session.Open(path);
  // Both files are opened in one session, which has to stay alive until the imported names are
  // printed.
  DocRecord* source = session.Open(sourcePath);
  if (!target || !source || !session.ready()) return Fail("cannot open " + path + " and " + sourcePath);
  std::vector<ScriptId> chosen;
  for (const std::string& name : names) {
    bool found = false;
    // With several scripts of the same name in the source, the first in stored order is taken.
    for (const ScriptId& id : tabulo::scripts_dialog::StoredScriptOrder(source))
      if (tabulo::scripts_dialog::ScriptName(source, id.data()) == name) {
        chosen.push_back(id);
        found = true;
        break;
      }
    if (!found) return Fail("no script " + name + " in " + sourcePath);
  }
  // The suffix handed to the import comes from the program's own string list, as text with its
  // length in the first byte.
  unsigned char suffix[256] = {};
  XGetIndString(suffix, tabulo::scripts::kImportedNameList, 1);
  const tabulo::scripts::ScriptImport outcome = tabulo::scripts::ImportScripts(
      source, target, chosen, std::string(reinterpret_cast<char*>(suffix + 1), suffix[0]));
  // An import that ends in an alert is a result to print, not a failure of the command, so the
  // status is 0.
  if (outcome.error != 0) {
    std::printf("import-alert %d\n", outcome.error);
    return 0;
  }
  for (const ScriptId& id : outcome.made)
    std::printf("imported %s id %s\n", tabulo::scripts_dialog::ScriptName(target, id.data()).c_str(),
                ToHex(id.data(), size_t(id[0]) + 1).c_str());
  // A single word for the whole import, not one for each script.
  std::printf("%s\n", outcome.unresolved ? "unresolved" : "resolved");
  return 0;
}

int ListScriptsMenu(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  PrintScriptsMenu(document);
  return 0;
}

// Takes an open document, so it prints the menu without opening the file again.
void PrintScriptsMenu(DocRecord* document) {
  const std::vector<tabulo::scripts::ScriptsMenuItem> items = tabulo::scripts::DocumentScriptsMenuItems(document);
  for (size_t n = 0; n < items.size(); ++n) {
    std::string text;
    // A tab is written as a backslash and a t, so it is visible in the quoted text.
    for (char c : items[n].text) text += c == '\t' ? std::string("\\t") : std::string(1, c);
    const std::string shown = items[n].separator ? std::string("separator") : "\"" + text + "\"";
    std::printf("item %zu 0x%04X %s\n", n + 1, items[n].command, shown.c_str());
  }
  // The shortcut keys follow the items as a list of their own, each with its command so that it
  // can be matched to an item; the label is printed without its first character.
  for (const tabulo::scripts::ScriptMenuKey& key : tabulo::scripts::ScriptsMenuKeys(items))
    std::printf("key %s 0x%04X\n", tabulo::scripts::ScriptAcceleratorLabel(key.key).substr(1).c_str(), key.command);
  std::printf("%zu items\n", items.size());
}

// Returns the first script of that name that also has an entry; a matching name without one does
// not end the search.
bool ScriptIdNamed(DocRecord* document, const std::string& name, ScriptId* id) {
  const std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  for (size_t n = 1; n <= index.size(); ++n)
    if (index[n - 1].name == name && tabulo::scripts::GetScriptByPosition(document, int(n), true, id)) return true;
  return false;
}

int TraceScript(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("expected: trace FILE SCRIPT [--conditions BITS] [--alerts continue|cancel]");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  // The session stays in this function, so the document remains open until the trace has returned.
  return TraceDocumentScript(document, path, arguments);
}

int TraceDocumentScript(DocRecord* document, const std::string& path, const std::vector<std::string>& arguments) {
  TraceHost host;
  host.document = document;
  host.path = path;
  host.outside.folder = FolderOf(path);
  // Bounds a script that would otherwise loop for ever; --limit replaces it.
  long limit = 1000000;
  bool lastErrors = false, withRecords = false, quiet = false;
  for (size_t i = 1; i < arguments.size(); i += 2) {
    if (arguments[i] == "--last-errors" || arguments[i] == "--records" || arguments[i] == "--quiet") {
      lastErrors = lastErrors || arguments[i] == "--last-errors";
      withRecords = withRecords || arguments[i] == "--records";
      quiet = quiet || arguments[i] == "--quiet";
      // Options without a value take one place in the list. Stepping back here and letting the
      // loop add 2 moves on by exactly one.
      --i;
      continue;
    }
    if (i + 1 >= arguments.size()) return Fail("option " + arguments[i] + " needs a value");
    if (arguments[i] == "--conditions") host.conditions = arguments[i + 1];
    else if (arguments[i] == "--alerts") host.continueAfterAlerts = arguments[i + 1] == "continue";
    else if (arguments[i] == "--limit") limit = std::atol(arguments[i + 1].c_str());
    else if (arguments[i] == "--call-result") host.outside.callResult = int32_t(std::atol(arguments[i + 1].c_str()));
    else if (arguments[i] == "--shell-result") host.outside.shellResult = std::atol(arguments[i + 1].c_str());
    else if (arguments[i] == "--confirm") host.outside.confirm = arguments[i + 1] == "yes";
    else if (arguments[i] == "--dialogs") host.outside.dialogsOk = arguments[i + 1] == "ok";
    else if (arguments[i] == "--url-opens") host.outside.urlsOpen = arguments[i + 1] == "yes";
    else if (arguments[i] == "--smtp") host.outside.smtpPort = std::atoi(arguments[i + 1].c_str());
    else if (arguments[i] == "--mail-system") {
      const std::string& kind = arguments[i + 1];
      // A word that is neither of the two means no mail system at all.
      host.outside.mailSystem = kind == "mapi"    ? tabulo::scripts::MailSystem::kSimpleMapi
                                : kind == "other" ? tabulo::scripts::MailSystem::kOther
                                                  : tabulo::scripts::MailSystem::kNone;
    } else if (arguments[i] == "--mail-result") {
      const std::string& result = arguments[i + 1];
      // Any unlisted word counts as a failed delivery.
      host.outside.mailResult = result == "sent"    ? tabulo::scripts::MailResult::kSent
                                : result == "abort" ? tabulo::scripts::MailResult::kUserAbort
                                : result == "none"  ? tabulo::scripts::MailResult::kNoLibrary
                                                    : tabulo::scripts::MailResult::kFailed;
    }
    else if (arguments[i] == "--dde-peer") {
      // "none" refuses the connection, "takes" accepts both the connection and the text, and any
      // other word connects but refuses the text.
      host.outside.ddePeer = arguments[i + 1] != "none";
      host.outside.ddeTakes = arguments[i + 1] == "takes";
    }
    else if (arguments[i] == "--dialing") {
      // START=REPLACEMENT,... (four at most), then PREFIX after a "/".
      const std::string& value = arguments[i + 1];
      // Example: "0=00,1=44/9" gives the prefix "9" and the pairs 0 to 00 and 1 to 44. Without a
      // slash the prefix is empty.
      const size_t slash = value.find('/');
      host.outside.dialing.prefix = slash == std::string::npos ? "" : value.substr(slash + 1);
      size_t pair = 0;
      for (size_t from = 0; from < std::min(slash, value.size()) && pair < 4;) {
        // An entry ends at the next comma, the slash or the end of the value, whichever comes
        // first. In "0=00,1=44/9" the first ends at 4 and the second, which starts at 5, ends at
        // the slash at 9.
        const size_t comma = std::min({value.find(',', from), slash, value.size()});
        const std::string entry = value.substr(from, comma - from);
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) return Fail("expected START=REPLACEMENT in --dialing");
        host.outside.dialing.pairs[pair++] = {entry.substr(0, equals), entry.substr(equals + 1)};
        from = comma + 1;
      }
    }
    else if (arguments[i] == "--results") {
      // Example: "7:3,7:0,9:5" queues 3 and then 0 for code 7, and 5 for code 9. The order within
      // a code is the order in which its steps receive them.
      for (const char* at = arguments[i + 1].c_str(); *at != 0;) {
        char* end = nullptr;
        const long code = std::strtol(at, &end, 10);
        if (*end != ':') return Fail("expected CODE:RESULT in --results");
        host.results[int(code)].push_back(int16_t(std::strtol(end + 1, &end, 10)));
        // Anything other than a comma after a result is left in place, so the next turn reads it
        // as a code and fails for want of a colon.
        at = *end == ',' ? end + 1 : end;
      }
    }
    else return Fail("unknown option " + arguments[i]);
  }
  ScriptId id{};
  bool found = false;
  ScriptStep button;
  const bool clicked = arguments[0].rfind("button=", 0) == 0;
  if (clicked) {
    // The button as its layout keeps it.
    char* end = nullptr;
    // The 7 skips "button="; the layout number comes first and the object number after a colon.
    // Without the colon the object is -1.
    const long layout = std::strtol(arguments[0].c_str() + 7, &end, 10);
    const long object = *end == ':' ? std::strtol(end + 1, nullptr, 10) : -1;
    LayoutButton stored;
    if (!ReadButton(document->mainSlot, int(layout), int(object), &stored)) return Fail("no button " + arguments[0]);
    const int16_t made = tabulo::scripts::MakeButtonStep(stored.step, stored.options, stored.key, &button);
    // A button whose step cannot be made is reported with its result and the trace ends there,
    // with status 0.
    if (made != 0) {
      std::printf("button %d result %d\n", int(stored.step), int(made));
      return 0;
    }
    found = true;
  }
  if (arguments[0].rfind("command=", 0) == 0) {
    // The script a Scripts menu command performs, found as the program's
    // dispatcher finds it: by its position among the shown scripts.
    const int position =
        tabulo::scripts::ScriptPositionOfCommand(uint16_t(std::strtoul(arguments[0].c_str() + 8, nullptr, 0)));
    // The id is looked up among the shown scripts only, hence false where the listings pass true.
    // The number may be given in hexadecimal, as PrintScriptsMenu prints it.
    found = position > 0 && tabulo::scripts::GetScriptByPosition(document, position, false, &id);
    if (found) std::printf("command performs %s\n", ScriptNameOf(document, id).c_str());
  }
  // Also reached when a command matched no script: the whole argument is then tried as a script's
  // name.
  if (!found) found = ScriptIdNamed(document, arguments[0], &id);
  if (!found) return Fail("no script " + arguments[0]);
  tabulo::scripts::StoredScriptSteps source;
  tabulo::scripts::ScriptEngine engine(source, host, tabulo::scripts::BuiltInStepTable());
  // Host and engine need each other, so the pointer is filled in once both exist and before
  // anything runs.
  host.engine = &engine;
  RecordSet* records = nullptr;
  if (withRecords && (!OpenRecordSetAtIndex(document, 1, kAllRecordsListKey, false, &records) ||
                      RecordSetHasNoRecord(records))) {
    // The set may have been opened and then found to hold no record, so it is closed before
    // failing.
    if (records != nullptr) CloseRecordSet(&records);
    return Fail("no record to run the steps on");
  }
  host.records = records;
  long stepsRun = 0;
  // Called for each step the engine runs. It counts the step even when quiet suppresses its line,
  // because the timing at the end prints that count.
  engine.onStepRun = [&](const ScriptId& stepScript, int32_t number, uint8_t code, int16_t result) {
    ++stepsRun;
    if (quiet) return;
    std::printf("step %s %d %d %d", ScriptNameOf(document, stepScript).c_str(), number, code, result);
    // The last error as Status(LastError) reads it while the step runs:
    // the step before's.
    if (lastErrors) std::printf(" last %d", engine.state().lastError);
    std::printf("\n");
  };
  // The clock starts after the file, options and records are ready, so the time covers only the
  // start of the script and its steps.
  const auto began = std::chrono::steady_clock::now();
  if (clicked) {
    // A button's step runs at once and its result is printed. Should it leave a script running,
    // the loop below carries that on.
    const int16_t result = engine.RunStepFromButton(document, button, false);
    std::printf("button %d result %d\n", int(button.code()), int(result));
  } else {
    const int16_t started = engine.PerformScript(document, id, 0, false, true, true);
    std::printf("performed %d\n", started);
  }
  long steps = 0;
  // A paused script counts as unfinished, so each pause is printed and resumed at once instead of
  // ending the trace.
  while (engine.running() || engine.paused()) {
    if (engine.paused()) {  // the Continue button
      std::printf("paused\n");
      engine.ResumeScript();
    }
    // The counter lives outside the loop, so the limit holds for the whole trace across pauses.
    // With a limit of 3 the callback answers true twice and then false, and the loop is left.
    engine.RunSteps([&] { return ++steps < limit; });
    if (steps >= limit) break;
  }
  const auto ended = std::chrono::steady_clock::now();
  // The run is over: its conversation closes.
  tabulo::scripts::EndDdeConversation(host.outside);
  // After a normal end nothing is running; when the limit cut the trace short, this shows the
  // frames and loops that were still open.
  std::printf("ended frames %zu loops %zu running %d\n", engine.state().callStack.size(), engine.state().loops.size(),
              engine.running() ? 1 : 0);
  if (quiet) {
    const double seconds = std::chrono::duration<double>(ended - began).count();
    std::printf("steps %ld seconds %.3f\n", stepsRun, seconds);
  }
  // Closed only now, after the last use by the engine and the host, which both work on this set
  // during the run.
  if (records != nullptr) CloseRecordSet(&records);
  return 0;
}

}  // namespace tqdb
