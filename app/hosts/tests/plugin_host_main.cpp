// plugin-host: a console program that runs the plug-in host over a real
// database the way the application does, for the tests. It starts the core
// with the host's record notices, opens the database, loads the plug-ins of
// a folder, then performs the steps given on its command line, writing what
// it does as "host ..." lines to the trace file the plug-ins also write to
// (TABULO_PLUGIN_TRACE):
//
//   plugin-host DATABASE FOLDER\ [open PATH]... STEP...
//   open PATH        (before the steps) another file opened beside DATABASE
//                    before the plug-ins load, found by its name as the
//                    program's open documents are (as a Web Security set);
//                    a relationship's file is found among them; the steps
//                    work on DATABASE
//   list | enable N on|off | idle 0|1 | new FIELD TEXT | edit N FIELD TEXT
//   touch N | delete N | calc FORMULA | configure N 5|6 VALUE | shutdown
//   script NAME      the script found (+728) and performed (+732) as a plug-in asks
//   password TEXT    the file put under that password, as the person at the
//                    program opens it (its privileges and field access traced)
//   privileges       the privilege word of the file's current password traced
//   (a plug-in's find runs the stored find requests, as the program's window does)
//   serve STOPFILE   idle calls as the program gives them (levels 1 and 0 at
//                    every 500 ms tick, level 0 on a plug-in's wake-up
//                    message) until the file STOPFILE exists; a password a
//                    plug-in left in force after an idle call is traced
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc_compiler.h"
#include "container_values.h"
#include "calc_evaluator.h"
#include "calc_formula_document.h"
#include "calc_no_record_source.h"
#include "core_assembly.h"
#include "document_files.h"
#include "relations/relationships.h"
#include "value_list_items.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "indexes/index_work_records.h"
#include "node_cursor.h"
#include "plugin_call_block.h"
#include "plugin_host_found_set.h"
#include "operations/record_operations.h"
#include "plugin_core_seams.h"
#include "plugin_modules_win.h"
#include "plugin_layout_services.h"
#include "plugin_services.h"
#include "plugin_view_setup_storage.h"
#include "group_access.h"
#include "password_check.h"
#include "password_document.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "built_in_step_table.h"
#include "record_steps.h"
#include "script_list_models.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "stored_steps.h"
#include "values/field_ref.h"
#include "plugin_password_services.h"
#include "values/field_value.h"
#include "xapp.h"
#include "xfont.h"
#include "xml_library.h"
#include "xqd.h"

namespace {

using namespace tabulo::core;
using namespace tabulo::hosts;

void Trace(const std::string& line) {
  const char* path = std::getenv("TABULO_PLUGIN_TRACE");
  FILE* file = path ? std::fopen(path, "ab") : nullptr;
  if (!file) {
    // One write a line, with the line end the runtime's text mode writes:
    // the runtime's own output asks Wine's server about the console once
    // for each character.
    const std::string whole = line + "\r\n";
    DWORD written = 0;
    // Without an output to write to the line is lost, as the runtime's would be.
    (void)::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), whole.data(), DWORD(whole.size()), &written, nullptr);
    return;
  }
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

// The privileges of the entire file.
constexpr uint16_t kOwnerPrivileges = 0x27FF;

// The parts of the application beyond the core that this program does not
// have: its open documents (found by their file names in any case), no
// windows, alerts shown.
class ConsoleHostApplication : public HostApplication {
 public:
  // A file is opened under its blank password when it has one; otherwise
  // as its owner (every privilege), standing in for a user who opened it
  // with the owner's password, until a password step puts it under another.
  void AddDocument(DocRecord* document, std::string fileName) {
    auto entry = std::make_unique<OpenDocument>(document, Lowered(std::move(fileName)));
    entry->passwords.fileSlot = document->mainSlot;
    const std::string blank;
    tabulo::passwords::PasswordRequest request;
    request.given = &blank;
    request.retry = false;
    const bool blankOpens = tabulo::passwords::CheckPasswordWithPrompt(&entry->passwords, nullptr, request) &&
                            entry->passwords.current.matched &&
                            tabulo::passwords::ComputeFieldAccess(&entry->passwords) == 0;
    if (!blankOpens) {
      entry->passwords.current = {};
      entry->passwords.current.privileges = kOwnerPrivileges;
    }
    GrantRecordPrivileges(document, entry->passwords.current.privileges);
    documents_.push_back(std::move(entry));
  }
  // As the password dialog does when the file is opened: the first file's
  // password for the whole run, unless a plug-in switches it for a while.
  bool UsePassword(const std::string& password) {
    OpenDocument& first = *documents_.front();
    const bool switched = tabulo::passwords::SwitchPassword(&first.passwords, password);
    GrantRecordPrivileges(first.document, first.passwords.current.privileges);
    return switched;
  }
  uint16_t Privileges() const { return documents_.front()->passwords.current.privileges; }
  // The privilege words of every file's password, to see whether a plug-in left one switched.
  std::vector<uint16_t> EveryPrivileges() const {
    std::vector<uint16_t> words;
    for (const auto& entry : documents_) words.push_back(entry->passwords.current.privileges);
    return words;
  }
  DocRecord* NextOpenDocument(DocRecord* after) override {
    if (after == nullptr) return documents_.empty() ? nullptr : documents_.front()->document;
    for (size_t i = 0; i + 1 < documents_.size(); ++i)
      if (documents_[i]->document == after) return documents_[i + 1]->document;
    return nullptr;
  }
  // A container's reference is the path stored with it: this program has no
  // volumes or remembered files to search (other kinds resolve to nothing).
  bool ResolveFileReference(DocRecord* document, int16_t kind, const uint8_t* key, std::string* path) override {
    constexpr int16_t kContainerObjects = 2;
    if (kind != kContainerObjects || !document || !key) return false;
    *path = tabulo::browse::ReferencedPicturePath(document, key);
    return !path->empty();
  }
  DocRecord* FindOpenDocumentByName(const uint8_t* name) override {
    if (!name) return nullptr;
    const std::string wanted = Lowered(std::string(reinterpret_cast<const char*>(name) + 1, name[0]));
    for (const auto& entry : documents_)
      if (entry->fileName == wanted) return entry->document;
    return nullptr;
  }
  // The privileges of the file's current password; the plug-ins turned on
  // for it are those its sharing settings mark.
  bool DocumentFacts(DocRecord* document, const uint8_t* plugInKey, HostDocumentFacts* facts) override {
    OpenDocument* entry = Find(document);
    if (!entry) return false;
    facts->privileges = entry->passwords.current.privileges;
    facts->plugInMarked = HasPlugInMark(document, plugInKey);
    return true;
  }
  tabulo::passwords::PasswordDocument* DocumentPasswords(DocRecord* document) override {
    OpenDocument* entry = Find(document);
    return entry ? &entry->passwords : nullptr;
  }
  // The window's finds, found set and sorts, on the document's lists.
  int16_t PerformFind(DocRecord* window) override {
    OpenDocument* entry = Find(window);
    if (!entry) return kNoWindow;
    const int16_t code = entry->foundSet.PerformFind();
    Trace("host find code " + std::to_string(code) + " found " + std::to_string(window->foundCount));
    return code;
  }
  int16_t ShowAllRecords(DocRecord* window) override {
    OpenDocument* entry = Find(window);
    return entry ? entry->foundSet.ShowAll() : kNoWindow;
  }
  int16_t ResetFoundSetToAll(DocRecord* window) override { return ShowAllRecords(window); }
  int16_t ShowFoundRecords(DocRecord* window) override {
    OpenDocument* entry = Find(window);
    return entry ? entry->foundSet.ShowFound() : kNoWindow;
  }
  bool ReorderWindowRecords(DocRecord* window, const std::function<void(RecordSet*)>& reorder) override {
    OpenDocument* entry = Find(window);
    return entry && entry->foundSet.Reorder(reorder);
  }
  uint8_t AlertMode() override { return alertMode_; }
  void SetAlertMode(uint8_t mode) override { alertMode_ = mode; }
  bool FirstMenuLayout(DocRecord* document, uint8_t key[6]) override { return FirstShownLayout(document, key); }
  std::optional<std::string> ReadDisabledPlugIns() override { return ReadDisabledPlugInsFromRegistry(); }
  intptr_t Service(int offset, intptr_t a, intptr_t b, intptr_t, intptr_t) override {
    if (offset == kPerformScriptService)
      return PerformScript(reinterpret_cast<DocRecord*>(a), reinterpret_cast<const uint8_t*>(b)) ? 1 : 0;
    Trace("host service " + std::to_string(offset) + " not in this program");
    return 0;
  }
  // +732: the script runs to its end on the file's first record, as a
  // plug-in's script runs in the program (no dialogs, nothing outside the
  // program reached); its steps are traced.
  static constexpr int kPerformScriptService = 732;
  bool PerformScript(DocRecord* document, const uint8_t* key) {
    if (!Find(document) || key == nullptr || key[0] == 0 || key[0] > 6) return false;
    RecordSet* set = nullptr;
    if (!OpenRecordSetAtIndex(document, 1, kAllRecordsListKey, false, &set)) return false;
    tabulo::scripts::StoredScriptSteps steps;
    tabulo::scripts::RecordScriptHost host(steps, set);
    tabulo::scripts::ScriptEngine engine(steps, host, tabulo::scripts::BuiltInStepTable());
    host.Attach(&engine);
    engine.onStepRun = [](const tabulo::scripts::ScriptId&, int32_t number, uint8_t code, int16_t result) {
      Trace("host script step " + std::to_string(number) + " code " + std::to_string(code) + " result " +
            std::to_string(result));
    };
    const bool performed = engine.PerformScriptForPlugIn(document, tabulo::scripts_dialog::ToScriptKey(key), nullptr);
    CloseRecordSet(&set);
    return performed;
  }

 private:
  static std::string Lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  struct OpenDocument {
    OpenDocument(DocRecord* opened, std::string name) : document(opened), fileName(std::move(name)), foundSet(opened) {}
    DocRecord* document;
    std::string fileName;
    ConsoleFoundSet foundSet;
    tabulo::passwords::PasswordDocument passwords;
  };
  OpenDocument* Find(DocRecord* document) {
    for (const auto& entry : documents_)
      if (entry->document == document) return entry.get();
    return nullptr;
  }
  std::vector<std::unique_ptr<OpenDocument>> documents_;
  uint8_t alertMode_ = 0;
};

std::optional<std::string> ReadDisabled() { return ReadDisabledPlugInsFromRegistry(); }

// A relationship's file is one of the files this program opened, found by
// its name as the program finds an open document; none is opened from disk.
ConsoleHostApplication* gOpenFiles = nullptr;
DocRecord* OpenedFileNamed(DocRecord*, const uint8_t*, const std::string& fileName) {
  if (gOpenFiles == nullptr || fileName.empty() || fileName.size() > 255) return nullptr;
  const std::string name = fileName.substr(fileName.find_last_of("\\/:") + 1);
  uint8_t counted[256] = {uint8_t(name.size())};
  std::memcpy(counted + 1, name.data(), name.size());
  return gOpenFiles->FindOpenDocumentByName(counted);
}
const DocumentFiles kOpenedFiles = {nullptr, OpenedFileNamed};

bool SpecFromPath(const std::string& path, QVFS* spec) {
  std::memset(spec, 0, sizeof *spec);
  const size_t separator = path.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.empty() || name.size() > 255 || folder.size() >= sizeof spec->folder) return false;
  spec->nameLength = uint8_t(name.size());
  std::memcpy(spec->name, name.data(), name.size());
  std::memcpy(spec->folder, folder.data(), folder.size());
  return true;
}

// The record notices passed on to the plug-ins, noting that a record was
// added, changed or deleted since the host last asked.
class ChangeNotingNotices : public PlugInNotices {
 public:
  explicit ChangeNotingNotices(PlugInNoticeSender& sender) : sender_(sender) {}
  void NotifyPlugIns(uint8_t event, DocRecord* document, const uint8_t* recordId) override {
    if (event != kPlugInEditUnchanged) changed_ = true;
    sender_.NotifyPlugIns(event, document, recordId);
  }
  bool TakeChanged() { return std::exchange(changed_, false); }

 private:
  PlugInNoticeSender& sender_;
  bool changed_ = false;
};

// The program's idle calls while it waits for input: the 500 ms timer's
// background poll (level 1) and idle pass (level 0), and an idle pass as
// soon as a plug-in posts its wake-up message.
void Serve(PlugInHost& host, const ConsoleHostApplication& application, const std::string& stopFile,
           ChangeNotingNotices& notices) {
  const UINT wakeUp = ::RegisterWindowMessageA(kPlugInWakeUpMessageName);
  MSG message;
  ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 500, nullptr);
  // A plug-in switches a file's password for one request and restores it
  // within the same idle call: a word changed across a call is traced.
  std::vector<uint16_t> words = application.EveryPrivileges();
  auto idle = [&](uint8_t level) {
    host.IdlePlugIns(level);
    const std::vector<uint16_t> now = application.EveryPrivileges();
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i] == words[i]) continue;
      char word[8];
      std::snprintf(word, sizeof word, "%04X", now[i]);
      Trace("host file " + std::to_string(i) + " left under privileges " + word);
    }
    words = now;
  };
  while (::GetFileAttributesA(stopFile.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) {
      idle(1);
      idle(0);
    } else if (message.message == wakeUp) {
      idle(0);
    } else {
      ::DispatchMessageA(&message);
    }
    // A request served in this pass (over HTTP in an idle call, over DDE in
    // a dispatched message) that changed records is flushed before the next
    // one: a program reading the file meanwhile sees every answered change.
    // What only finds and sorts write (the window's found set, its requests,
    // the sorted order) is written as the program's idle writing does: a
    // find need not wait for the disk.
    if (!notices.TakeChanged()) {
      StoreIdleFlush();
    } else if (const int16_t flushed = StoreFlushChanges()) {
      Trace("host flush code " + std::to_string(flushed));
    }
  }
  ::KillTimer(nullptr, timer);
}

class Session {
 public:
  Session(PlugInHost& host, ChangeNotingNotices& notices) : host_(host), notices_(notices) {}
  ~Session() {
    while (document_.firstRecordSet) {
      RecordSet* set = document_.firstRecordSet;
      CloseRecordSet(&set);
    }
    if (open_) {
      CloseDocRecordState(&document_);
      // The last writes reach the disk at the close: one refused there is traced.
      if (int16_t closed = StoreCloseFile(slot_)) Trace("host close code " + std::to_string(closed));
    }
  }
  bool Open(const std::string& path) {
    open_ = SpecFromPath(path, &spec_) && StoreOpenFile(slot_, &spec_, &block_, 0, 0);
    document_.mainSlot = document_.localSlot = document_.scratchSlot = document_.cacheSlot = document_.stateSlot =
        slot_;
    if (!open_) return false;
    OpenDocRecordState(&document_);
    // The file's own formats, as the program opens a document with them:
    // its values are read and written in them.
    StoreKey formatsKey;
    KeyJoin2(formatsKey, KeyOfByte(2), KeyOfByte(13));
    uint8_t formatBytes[256] = {};
    if (StoreGet(slot_, formatsKey, formatBytes) && formatBytes[0] > 4) {
      std::memcpy(&formats_, formatBytes, std::min(sizeof formats_, size_t(formatBytes[0]) + 1));
      document_.formats = &formats_;
    }
    // The record count the record sets position by, as opening a document sets it.
    NodeCursor list(slot_, kAllRecordsListKey);
    StoreKey id;
    for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++document_.totalCount;
    return true;
  }
  DocRecord* document() { return &document_; }

  bool Step(const std::vector<std::string>& words, size_t* at);
  // The services the plug-ins were given, for the steps that ask as a plug-in does.
  void UseServices(void* const* slots) { slots_ = slots; }
  void UseApplication(ConsoleHostApplication* application) { application_ = application; }

 private:
  bool Reference(const std::string& field, FieldRef* reference) {
    FieldDocument area = FieldDocumentOf(&document_);
    uint8_t name[256] = {uint8_t(field.size())};
    std::memcpy(name + 1, field.data(), field.size());
    StoreKey fieldKey;
    return !IsFieldNameFree(&area, name, fieldKey) && FieldRefMake(&document_, nullptr, fieldKey, reference);
  }
  RecordSet* AllRecords() {
    RecordSet* set = nullptr;
    if (OpenRecordSetAt(&document_, nullptr, kAllRecordsListKey, false, &set)) set->flags |= kSetDirect;
    return set;
  }
  int16_t Write(RecordSet* set, const std::string& field, const std::string& text) {
    FieldRef reference;
    if (!Reference(field, &reference)) return -1;
    uint8_t buffer[kShortValueBytes];
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    value.document = &document_;
    const int16_t code = SetFieldValueFromBuffer(set, &reference, &value, false, nullptr);
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    return code;
  }
  std::string Calculate(const std::string& formula);

  PlugInHost& host_;
  ChangeNotingNotices& notices_;
  QVFS spec_ = {};
  NetFileBlock block_ = {};
  NodeCursor cursor_;
  int16_t slot_ = cursor_.slot();
  bool open_ = false;
  DocRecord document_;
  TFileFormatRec formats_ = {};
  void* const* slots_ = nullptr;
  ConsoleHostApplication* application_ = nullptr;
};

std::string Session::Calculate(const std::string& formula) {
  TFileFormatRec format = PlainFileFormat();
  FieldDocument fields = FieldDocumentOf(&document_);
  FieldAreaFormulaDocument formulas(&fields, format);
  CalcCompileOutcome outcome = CompileFormulaText(formulas, formula, nullptr);
  if (!outcome.compiled) return "error " + std::to_string(outcome.error);
  CalcFieldRef resultField;
  resultField.document = &document_;
  resultField.dataType = 1;
  resultField.valid = true;
  CalcNoRecordSource source(format);
  PlugInCalcEnvironment environment(host_);
  CalcRequest request;
  request.source = &source;
  request.document = &document_;
  request.resultField = &resultField;
  request.alwaysEvaluate = true;
  request.environment = &environment;
  CalcResult result;
  result.text = _XNewHandle(0);
  EvaluateFormula(request, outcome.code.data(), outcome.code.size(), nullptr, &result);
  std::string text(*result.text, size_t(result.length));
  XDisposeHandle(result.text);
  return text.size() > 40 ? std::to_string(text.size()) + " bytes" : "\"" + text + "\"";
}

bool Session::Step(const std::vector<std::string>& words, size_t* at) {
  auto next = [&](std::string* word) {
    if (*at >= words.size()) return false;
    *word = words[(*at)++];
    return true;
  };
  std::string step, a, b, c;
  if (!next(&step)) return false;
  if (step == "list") {
    for (size_t i = 0; i < host_.records().size(); ++i) {
      const PlugInRecord& record = host_.records()[i];
      std::string functions;
      for (const std::string& name : host_.FunctionsOf(i)) functions += " " + name;
      Trace("host plug-in " + std::to_string(i) + " " + record.Id() + " \"" + record.name + "\"" +
            (record.enabled ? " on" : " off") + functions);
    }
  } else if (step == "enable" && next(&a) && next(&b)) {
    const bool done = host_.EnablePlugIn(size_t(std::atoi(a.c_str())), b == "on");
    // Switching on also shows what init answered.
    Trace("host enable " + a + " " + b + " -> " + (done ? "true" : "false") +
          (b == "on" ? " init " + std::to_string(host_.lastInitAnswer()) : ""));
  } else if (step == "idle" && next(&a)) {
    Trace("host idle " + a);
    host_.IdlePlugIns(uint8_t(std::atoi(a.c_str())));
  } else if (step == "new" && next(&a) && next(&b)) {
    Trace("host new record " + a + " " + b);
    RecordSet* set = AllRecords();
    int16_t code = set ? RecordSetNewRecord(set, false, false) : -1;
    if (code == 0) code = Write(set, a, b);
    if (set) code = FirstFailure(code, RecordSetUnlockCurrent(set));
    if (set) CloseRecordSet(&set);
    if (code) Trace("host code " + std::to_string(code));
  } else if ((step == "edit" && next(&a) && next(&b) && next(&c)) || ((step == "touch" || step == "delete") && next(&a))) {
    Trace("host " + step + " record " + a);
    RecordSet* set = AllRecords();
    if (!set) return false;
    if (!RecordSetGoToIndex(set, std::atoi(a.c_str()))) {
      CloseRecordSet(&set);
      return false;
    }
    int16_t code = 0;
    if (step == "delete") {
      code = RecordSetDeleteCurrent(set);
    } else {
      code = RecordSetLockCurrent(set, false);
      if (code == 0 && step == "edit") code = Write(set, b, c);
      code = FirstFailure(code, RecordSetUnlockCurrent(set));
    }
    CloseRecordSet(&set);
    if (code) Trace("host code " + std::to_string(code));
  } else if (step == "calc" && next(&a)) {
    Trace("host calc " + a);
    Trace("host calc -> " + Calculate(a));
  } else if (step == "configure" && next(&a) && next(&b) && next(&c)) {
    Trace("host configure " + a + " " + b + " " + c);
    const size_t index = size_t(std::atoi(a.c_str()));
    host_.ConfigurePlugIn(index < host_.records().size() ? &host_.records()[index] : nullptr, b == "5",
                          std::atoi(c.c_str()));
  } else if (step == "script" && next(&a) && slots_ != nullptr && a.size() <= 255) {
    // As a plug-in asks: the script found by its name (+728), then performed (+732).
    Trace("host script " + a);
    uint8_t name[256] = {uint8_t(a.size())};
    std::memcpy(name + 1, a.data(), a.size());
    uint8_t key[8] = {0};
    using Find = bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, uint8_t*);
    using Perform = intptr_t QV_SERVICE_CALL(intptr_t, intptr_t, intptr_t, intptr_t);
    const bool found = reinterpret_cast<Find*>(slots_[PlugInServiceSlot(728)])(&document_, name, key);
    const bool performed = found && reinterpret_cast<Perform*>(slots_[PlugInServiceSlot(732)])(
                                        reinterpret_cast<intptr_t>(&document_), reinterpret_cast<intptr_t>(key), 0, 0) != 0;
    Trace(std::string("host script -> ") + (found ? "found" : "missing") + (performed ? " performed" : " not performed"));
  } else if (step == "password" && next(&a) && application_ != nullptr) {
    const bool opened = application_->UsePassword(a);
    Trace(std::string("host password -> ") + (opened ? "true" : "false"));
  } else if (step == "privileges" && application_ != nullptr) {
    char word[8];
    std::snprintf(word, sizeof word, "%04X", application_->Privileges());
    Trace(std::string("host privileges ") + word);
  } else if (step == "serve" && next(&a) && application_ != nullptr) {
    Trace("host serve");
    Serve(host_, *application_, a, notices_);
  } else if (step == "shutdown") {
    Trace("host shutdown");
    host_.UnloadPlugIns();
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plugin-host DATABASE FOLDER\\ STEP...\n");
    return 2;
  }
  XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
  if (!XLoadResourceLibrary()) {
    std::fprintf(stderr, "plugin-host: the resource library is missing\n");
    return 1;
  }
  // Drawing and fonts, as the program starts them: the picture service
  // plays stored pictures through the toolbox.
  if (!XMLLibraryProcessAttach(::GetModuleHandleA(nullptr))) {
    std::fprintf(stderr, "plugin-host: the drawing library does not start\n");
    return 1;
  }
  XQD::InitGraf();
  XFont::InitFonts();
  WindowsPlugInModules modules;
  PlugInHost host(modules, ReadDisabled);
  PlugInNoticeSender sender(host);
  ChangeNotingNotices notices(sender);
  static const ShellServices shell = StandInShellServices();
  CoreServices services;
  services.shell = &shell;
  services.registry = &PlatformAppRegistry();
  services.indexLanguageMap = EveryIndexLanguage();
  // Related fields and rows through the relationships, as in the program.
  services.relationships = &TableRelationships();
  services.containerUses = &NoContainerUses();
  services.recordState = &NoRecordStateHooks();
  services.plugInNotices = &notices;
  services.recordDisplay = &NoRecordDisplay();
  services.network = &NoNetwork();
  services.hostedRequests = NoHostedRequests();
  services.documentFiles = &kOpenedFiles;
  services.summaryValues = NoSummaryValues();
  // A plug-in's sort by a value list follows the list's order.
  services.valueListItems = tabulo::valuelists::ReadValueListValues;
  // The index work records come with the core, as in the program: plug-ins
  // find records through the field indexes.
  if (StartCore(services).error != 0 || !InitIndexWorkRecords()) {
    std::fprintf(stderr, "plugin-host: the core does not start\n");
    StopCore();
    return 1;
  }
  int status = 0;
  {
    // The database, then the files the leading "open" words name.
    std::vector<std::string> paths = {argv[1]};
    int first = 3;
    for (; first + 1 < argc && std::strcmp(argv[first], "open") == 0; first += 2) paths.push_back(argv[first + 1]);
    std::vector<std::unique_ptr<Session>> sessions;
    ConsoleHostApplication application;
    gOpenFiles = &application;
    for (const std::string& path : paths) {
      sessions.push_back(std::make_unique<Session>(host, notices));
      if (!sessions.back()->Open(path)) {
        std::fprintf(stderr, "plugin-host: cannot open %s\n", path.c_str());
        status = 1;
        break;
      }
      application.AddDocument(sessions.back()->document(), path.substr(path.find_last_of("\\/:") + 1));
    }
    Session& session = *sessions.front();
    if (status == 0) {
      void* slots[kPlugInServiceCount];
      BuildPlugInServices(&application, &host, slots);
      session.UseServices(slots);
      session.UseApplication(&application);
      Trace("host load");
      host.LoadPlugIns(argv[2], slots);
      std::vector<std::string> words(argv + first, argv + argc);
      for (size_t at = 0; at < words.size();) {
        if (words[at] == "password" && at + 1 < words.size()) {
          const bool opened = application.UsePassword(words[at + 1]);
          Trace(std::string("host password -> ") + (opened ? "true" : "false"));
          at += 2;
          if (opened) continue;
          std::fprintf(stderr, "plugin-host: the password does not open the file\n");
          status = 1;
          break;
        }
        if (!session.Step(words, &at)) {
          std::fprintf(stderr, "plugin-host: step %zu failed\n", at);
          status = 1;
          break;
        }
      }
      host.UnloadPlugIns();
      BuildPlugInServices(nullptr, nullptr, slots);
    }
    gOpenFiles = nullptr;
  }
  DisposeIndexWorkRecords();
  StopCore();
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
  return status;
}
