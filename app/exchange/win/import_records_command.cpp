// The command: the type list's entry of the last import type, the file and
// type from the open dialog, the reader's count (700 when the source is not
// of its type), the mapping dialog, the stored choices, then the pass.
#include "import_records_command.h"

#include <cstdio>
#include <cstring>

#include "conn_profile_holder.h"
#include "core_import_target.h"
#include "database_source_reader.h"
#include "doc_record.h"
#include "file_specs.h"
#include "file_type.h"
#include "foreign_database.h"
#include "foreign_names.h"
#include "filter_module_loader.h"
#include "filter_module_reader.h"
#include "import_file_choice.h"
#include "import_mapping_dialog.h"
#include "import_options_dialog.h"
#include "import_run.h"
#include "import_sample_records.h"
#include "import_type_setting.h"
#include "intl/xintl.h"
#include "os/qvfs.h"
#include "records/record_core.h"
#include "relations/relationships.h"
#include "storage_facade.h"
#include "string_kit.h"
#include "xresource.h"

namespace tabulo::exchange {
namespace {

constexpr int16_t kTypeUnavailableAlert = 711;
constexpr int16_t kNoModuleForAnyFileAlert = 802;
// The new layout's name before its number.
constexpr int16_t kLayoutNamesList = 1004, kLayoutNameItem = 3;
// A module's value list is named by its field between these.
constexpr int16_t kValueListTextsList = 1950, kValueListPrefixItem = 5, kValueListSuffixItem = 6;

// The file's first bytes for the type detection.
class SourceFileBytes : public documents::FileBytes {
 public:
  explicit SourceFileBytes(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
  ~SourceFileBytes() override {
    if (file_) std::fclose(file_);
  }
  bool open() const { return file_ != nullptr; }
  bool Length(uint64_t* length) override {
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) return false;
    *length = uint64_t(std::ftell(file_));
    return true;
  }
  int64_t Read(uint64_t offset, uint8_t* bytes, uint32_t count) override {
    if (!file_ || std::fseek(file_, long(offset), SEEK_SET) != 0) return -1;
    return int64_t(std::fread(bytes, 1, count, file_));
  }

 private:
  std::FILE* file_;
};

class HostImportAlerts : public ImportAlerts {
 public:
  explicit HostImportAlerts(ImportCommandHost& host) : host_(host) {}
  void Alert(int16_t code, const std::string& parameter0) override {
    host_.Trace("import-alert " + std::to_string(code));
    host_.Alert(code, parameter0);
  }
  void AlertWithNumber(int16_t code, const std::string& parameter0, int32_t number) override {
    host_.Trace("import-alert " + std::to_string(code) + " " + std::to_string(number));
    host_.Alert(code, parameter0);
  }
  // The question's answer: a refused 3350 or 3351 imports nothing.
  bool Ask(int16_t code) override {
    host_.Trace("import-alert " + std::to_string(code));
    return host_.Ask(code);
  }
  // The options chosen are stored in the target's setting at once.
  void StoreOptionsIn(core::DocRecord* target, ImportTypeSetting* setting) {
    target_ = target;
    setting_ = setting;
  }
  bool RunImportOptionsDialog(bool repetitionChoice, bool entryOptionsPresent, uint8_t* options) override {
    ImportOptionsChoice choice(*options, repetitionChoice, entryOptionsPresent);
    host_.Trace("import-options shown " + std::to_string(*options));
    if (!RunImportOptionsWindow(choice)) {
      host_.Trace("import-options cancelled");
      return false;
    }
    *options = choice.OptionsToStore();
    host_.Trace("import-options chose " + std::to_string(*options));
    if (target_ != nullptr && setting_ != nullptr) {
      setting_->options = *options;
      if (int16_t error = PutImportTypeSetting(target_, *setting_)) Alert(error, std::string());
    }
    return true;
  }

 private:
  ImportCommandHost& host_;
  core::DocRecord* target_ = nullptr;
  ImportTypeSetting* setting_ = nullptr;
};

// The target over the core, its progress window traced for tests.
class TracedImportTarget : public CoreImportTarget {
 public:
  TracedImportTarget(core::DocRecord* document, ImportCommandHost& host) : CoreImportTarget(document, 0), host_(host) {}
  void BeginProgress(int16_t message, const std::string& sourceName, int32_t maximum) override {
    host_.Trace("import-progress " + std::to_string(message) + " of " + std::to_string(maximum));
    CoreImportTarget::BeginProgress(message, sourceName, maximum);
  }

 private:
  ImportCommandHost& host_;
};

// How a script step has a filter module read: the profile stored with the
// document (the step's own copied there first) and the run's flags.
struct ModuleProfileChoice {
  std::string storedProfile;
  ProfileRunFacts facts;
};

// The source of a type an import filter module reads, opened by the module
// (which may ask its own questions); null after the alert when it cannot be.
std::unique_ptr<ImportReader> OpenModuleSource(const std::string& path, const std::string& displayName,
                                               FileTypeCode type, bool anyFile, bool newDatabase,
                                               const ImportReaderSettings& settings, ImportAlerts& alerts,
                                               const ModuleProfileChoice* choice) {
  auto module = LoadFilterModule(type);
  QVFS spec;
  if (!module || !documents::FileSpecFromPath(path, &spec)) {
    alerts.Alert(anyFile ? kNoModuleForAnyFileAlert : kTypeUnavailableAlert, displayName);
    return nullptr;
  }
  XMapText(spec.name, spec.nameLength, kXMapWinToMac, -1);
  auto profile = FilterModuleReader::NewProfile(*module);
  if (profile && choice != nullptr) {
    if (!choice->storedProfile.empty()) {
      importers::ProfileStream stream(choice->storedProfile);
      // A stored profile the module refuses leaves its defaults.
      (void)profile->LoadProfile(stream);
    }
    SetProfileRunFlags(*profile, choice->facts);
  }
  auto reader = std::make_unique<FilterModuleReader>(settings, std::move(module), profile.get(), newDatabase);
  reader->KeepProfile(std::move(profile));
  if (!FilterSourceOpened(reader->OpenFile(spec), displayName, alerts)) return nullptr;
  return reader;
}

// The source opened by its type's reader in a character set and counted;
// null after the alert when it cannot be.
std::unique_ptr<ImportReader> OpenSource(const std::string& path, const std::string& displayName, FileTypeCode type,
                                         uint8_t characterSet, const ImportTextFormats& formats, ImportAlerts& alerts,
                                         ImportCounts* counts, bool anyFile = false, bool newDatabase = false,
                                         const ModuleProfileChoice* choice = nullptr) {
  ImportReaderSettings settings;
  settings.characters = ResetExchangeCharacters(1);
  settings.characterSet = characterSet;
  settings.formats = formats;
  auto reader = CreateImportReader(type, settings);
  if (!reader) {
    reader = OpenModuleSource(path, displayName, type, anyFile, newDatabase, settings, alerts, choice);
    if (!reader) return nullptr;
  } else {
    auto source = std::make_unique<FileByteSource>();
    if (int16_t error = source->Open(path)) {
      bool diskFullReported = false;
      ReportImportFileError(error, displayName, alerts, &diskFullReported);
      return nullptr;
    }
    reader->Open(std::move(source));
  }
  if (!reader->Count(counts)) {
    alerts.Alert(kAlertSourceUnreadable, displayName);
    return nullptr;
  }
  return reader;
}

// Another database file as the source, through the document the host opens
// (or finds open); closed again at the end when the import opened it.
class DatabaseSource {
 public:
  explicit DatabaseSource(ImportCommandHost& host) : host_(host) {}
  ~DatabaseSource() {
    if (document_ != nullptr && !wasOpen_) host_.CloseSourceDocument(document_);
  }
  DatabaseSource(const DatabaseSource&) = delete;
  DatabaseSource& operator=(const DatabaseSource&) = delete;

  // The reader over the source; null after the alert when it cannot be read.
  std::unique_ptr<ImportReader> Open(const std::string& path, const std::string& displayName,
                                     core::DocRecord* target, const ImportReaderSettings& settings,
                                     ImportAlerts& alerts) {
    bool diskFullReported = false;
    FileByteSource probe;
    if (const int16_t error = probe.Open(path)) {
      ReportImportFileError(error, displayName, alerts, &diskFullReported);
      return nullptr;
    }
    uint16_t privileges = 0;
    document_ = host_.OpenSourceDocument(path, &privileges, &wasOpen_);
    if (document_ == nullptr) return nullptr;
    auto reader = std::make_unique<DatabaseSourceReader>(settings, target);
    if (!OpenDatabaseSource(*reader, document_, privileges, displayName, alerts)) return nullptr;
    return reader;
  }

 private:
  ImportCommandHost& host_;
  core::DocRecord* document_ = nullptr;
  bool wasOpen_ = false;
};

// The mapping dialog's requests: the source in another character set, and
// Define Fields on the target.
class CommandMappingHost : public ImportMappingDialogHost {
 public:
  CommandMappingHost(ImportCommandHost& host, ImportAlerts& alerts, shell::DocRecord* document,
                     CoreImportTarget& target, std::string path, std::string displayName, FileTypeCode type)
      : host_(host),
        alerts_(alerts),
        document_(document),
        target_(target),
        path_(std::move(path)),
        displayName_(std::move(displayName)),
        type_(type) {}

  void Alert(int16_t code) override {
    host_.Trace("import-alert " + std::to_string(code));
    host_.Alert(code, std::string());
  }
  void Trace(const std::string& line) override { host_.Trace(line); }
  ImportReader* ReopenSource(uint8_t characterSet) override {
    // A database file has no character set to choose.
    if (type_ == kOwnFormatType) return nullptr;
    ImportCounts counts;
    auto reader = OpenSource(path_, displayName_, type_, characterSet, ImportFormatsOf(&document_->core), alerts_,
                             &counts);
    if (!reader) return nullptr;
    readers_.push_back(std::move(reader));
    return readers_.back().get();
  }
  bool DefineFields(std::vector<MappingTargetField>* fields) override {
    if (!host_.DefineFields(document_)) return false;
    *fields = MappingTargetFields(&document_->core, target_);
    return true;
  }
  // The reader of the last character set chosen, when one was chosen.
  ImportReader* LastReader() { return readers_.empty() ? nullptr : readers_.back().get(); }

 private:
  ImportCommandHost& host_;
  ImportAlerts& alerts_;
  shell::DocRecord* document_;
  CoreImportTarget& target_;
  std::string path_, displayName_;
  FileTypeCode type_;
  std::vector<std::unique_ptr<ImportReader>> readers_;
};

// The new file opened as a local document while it is filled.
class NewDatabaseDocument {
 public:
  explicit NewDatabaseDocument(const std::string& path) {
    core::StoreNewCursor(&slot_);
    open_ = documents::FileSpecFromPath(path, &spec_) && core::StoreOpenFile(slot_, &spec_, &block_, 0, 0);
    document_.mainSlot = document_.localSlot = document_.scratchSlot = document_.cacheSlot = document_.stateSlot =
        slot_;
    if (open_) core::OpenDocRecordState(&document_);
  }
  ~NewDatabaseDocument() {
    while (document_.firstRecordSet) {
      core::RecordSet* set = document_.firstRecordSet;
      core::CloseRecordSet(&set);
    }
    core::UnloadRelationTable(&document_);
    if (open_) {
      core::CloseDocRecordState(&document_);
      closeError_ = core::StoreCloseFile(slot_);
    }
    core::StoreFreeCursor(slot_);
  }
  NewDatabaseDocument(const NewDatabaseDocument&) = delete;
  NewDatabaseDocument& operator=(const NewDatabaseDocument&) = delete;
  bool open() const { return open_; }
  core::DocRecord* document() { return &document_; }

 private:
  QVFS spec_{};
  NetFileBlock block_{};
  int16_t slot_ = 0;
  bool open_ = false;
  int16_t closeError_ = 0;
  core::DocRecord document_;
};

std::string ResourceListItem(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, item);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The source's proposed name made unique in its folder.
std::string ProposedDatabasePath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  shell::FileNameVolume volume;
  volume.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  DWORD longest = 0;
  const std::string root = volume.folder.size() >= 3 ? volume.folder.substr(0, 3) : std::string();
  if (::GetVolumeInformationA(root.empty() ? nullptr : root.c_str(), nullptr, 0, nullptr, &longest, nullptr,
                              nullptr, 0))
    volume.maxComponentLength = int(longest);
  volume.exists = [](const std::string& candidate) {
    return ::GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return volume.folder + shell::MakeUniqueFileName(ProposedDatabaseName(name, ".TQ5"), "", volume);
}

// What a script step restores becomes the document's first: the order and
// setting its script keeps (when it keeps them), and the step's own filter
// module profile, which the module then reads as the document's.
int16_t RestoreStepImportSettings(core::DocRecord* target, const ImportScriptStep& script) {
  if (script.restoresOrder() && !script.keptOrder.empty())
    if (const int16_t error = PutImportOrder(target, script.keptOrder)) return error;
  if (script.restoresOrder() && script.settingKept)
    if (const int16_t error = PutImportTypeSetting(target, script.keptSetting)) return error;
  return script.keptProfile.empty() ? 0 : PutStoredImportProfile(target, script.keptProfile);
}

}  // namespace

bool ConvertForeignFile(const std::string& path, FileTypeCode type, bool anyFile, ForeignFileHost& host,
                        std::string* database) {
  database->clear();
  std::string displayName = path.substr(path.find_last_of("\\/") + 1);
  XMapText(reinterpret_cast<unsigned char*>(&displayName[0]), int32_t(displayName.size()), kXMapWinToMac, -1);
  HostImportAlerts alerts(host);
  host.Trace("foreign-open type " + FileTypeText(type));
  ImportCounts counts;
  ImportTextFormats formats;
  auto reader = OpenSource(path, displayName, type, type == kDbfType ? kImportDos : SourceCharacterSet(type, kImportWindows), formats, alerts,
                           &counts, anyFile, true);
  if (!reader) return false;
  std::string chosen = ProposedDatabasePath(path);
  host.Trace("foreign-open proposed " + chosen);
  if (!host.AskNewDatabaseName(&chosen)) {
    host.Trace("foreign-open cancelled");
    return false;
  }
  if (!host.CreateDatabaseFile(chosen)) return false;
  ForeignConversionOutcome outcome;
  {
    NewDatabaseDocument made(chosen);
    if (!made.open()) return false;
    ForeignSourceFacts facts;
    facts.type = type;
    facts.displayName = displayName;
    facts.fieldCount = counts.fields;
    facts.recordCount = counts.records;
    facts.genericName = ResourceListItem(kImportTextsList, kGenericFieldNameItem);
    facts.layoutPrefix = ResourceListItem(kLayoutNamesList, kLayoutNameItem);
    facts.valueListPrefix = ResourceListItem(kValueListTextsList, kValueListPrefixItem);
    facts.valueListSuffix = ResourceListItem(kValueListTextsList, kValueListSuffixItem);
    outcome = FillDatabaseFromSource(made.document(), *reader, facts, alerts);
  }
  std::string names;
  for (const std::string& name : outcome.fieldNames) names += " " + name;
  host.Trace("foreign-open made " + chosen + " records " + std::to_string(outcome.import.records) + " error " +
             std::to_string(outcome.error) + " fields" + names);
  // The new file stays with what it was given, as the user named it.
  *database = chosen;
  return true;
}

FileTypeCode DetectImportFileType(const std::string& path) {
  std::string displayName = path.substr(path.find_last_of("\\/") + 1);
  XMapText(reinterpret_cast<unsigned char*>(&displayName[0]), int32_t(displayName.size()), kXMapWinToMac, -1);
  SourceFileBytes bytes(path);
  const std::string detected = documents::DetectFileType(displayName, "TQ5", bytes.open() ? &bytes : nullptr, false);
  FileTypeCode type = kAnyFileType;
  if (detected.size() == 4) type = MakeFileTypeCode({detected[0], detected[1], detected[2], detected[3], 0});
  // A type no built-in reader has: a filter module's, by its extensions.
  if (!CreateImportReader(type, ImportReaderSettings{}) && type != kOwnFormatType)
    for (const FilterTypeEntry& entry : ListFilterModuleTypes())
      if (FilterTypeTakes(entry, path)) type = entry.type;
  return type;
}

bool ImportRecordsCommand(shell::DocRecord* document, ImportCommandHost& host, const ImportScriptStep* script) {
  if (document == nullptr) return false;
  core::DocRecord* target = &document->core;
  TracedImportTarget records(target, host);
  if (!records.ready()) {
    host.Trace("import no record set");
    return false;
  }
  if (!records.MayCreateRecords() && !(records.MayEditRecords() && !records.FoundSet().empty())) {
    host.Trace("import refused");
    return false;
  }
  HostImportAlerts alerts(host);
  const bool withoutDialogs = script != nullptr && script->withoutDialogs();
  if (script != nullptr) {
    if (const int16_t error = RestoreStepImportSettings(target, *script)) {
      alerts.Alert(error, std::string());
      return false;
    }
    host.Trace("import step options " + std::to_string(script->options) + " kept order " +
               std::to_string(script->keptOrder.size()));
  }
  ImportTypeSetting setting = GetImportTypeSetting(target);

  ImportFileChoice choice;
  choice.type = setting.code;
  ImportStoredFile stepFile;
  if (script != nullptr && script->fileSpecified()) {
    stepFile.path = script->storedPath;
    stepFile.type = script->storedType;
  }
  if (!ChooseImportFile(&choice, stepFile.path.empty() ? nullptr : &stepFile, alerts,
                        [&host](const std::string& line) { host.Trace(line); })) {
    host.Trace("import cancelled");
    // A script learns that the user cancelled.
    if (script != nullptr) alerts.Alert(kUserCancelledCode, std::string());
    return false;
  }
  const std::string path = choice.path;
  std::string displayName = path.substr(path.find_last_of("\\/") + 1);
  XMapText(reinterpret_cast<unsigned char*>(&displayName[0]), int32_t(displayName.size()), kXMapWinToMac, -1);
  const bool anyFile = choice.type == kAnyFileType;
  const FileTypeCode type = anyFile ? DetectImportFileType(path) : choice.type;
  host.Trace("import type " + FileTypeText(type));
  setting.characterSet = SourceCharacterSet(type, setting.characterSet);
  ImportCounts counts;
  DatabaseSource database(host);
  std::unique_ptr<ImportReader> reader;
  if (type == kOwnFormatType) {
    ImportReaderSettings settings;
    settings.characters = ResetExchangeCharacters(1);
    reader = database.Open(path, displayName, target, settings, alerts);
    if (reader && !reader->Count(&counts)) reader.reset();
  } else {
    ModuleProfileChoice profile;
    if (script != nullptr) {
      profile.storedProfile = GetStoredImportProfile(target);
      profile.facts = ProfileRunFacts{true, withoutDialogs, script->errorCapture};
    }
    reader = OpenSource(path, displayName, type, setting.characterSet, ImportFormatsOf(target), alerts, &counts,
                        anyFile, false, script != nullptr ? &profile : nullptr);
  }
  if (!reader) return false;
  auto* databaseReader = dynamic_cast<DatabaseSourceReader*>(reader.get());

  MappingFacts facts;
  facts.fields = MappingTargetFields(target, records);
  facts.sourceNames = reader->ReadFieldNames();
  facts.sourceFieldCount = counts.fields;
  facts.ownFormatSource = type == kOwnFormatType;
  if (databaseReader) facts.sourceTypes = databaseReader->FieldTypes();
  facts.mayCreateRecords = records.MayCreateRecords();
  facts.mayEditRecords = records.MayEditRecords();
  std::vector<ImportOrderEntry> stored = GetImportOrder(target);
  if (StoredOrderOutgrown(stored, facts.fields.size(), counts.fields)) {
    stored = DefaultImportOrder(facts.fields);
    if (int16_t error = PutImportOrder(target, stored)) {
      alerts.Alert(error, displayName);
      return false;
    }
  }
  // An empty found set can only take new records.
  const ImportAction storedAction = records.FoundSet().empty() ? kImportAdd : ImportAction(setting.action);
  ImportMappingModel model(std::move(facts), stored, storedAction);
  ImportSampleRecords samples(*reader, model.facts().sourceNames, counts.records);
  if (databaseReader && !withoutDialogs) databaseReader->SetShowingSamples(true);
  if (!withoutDialogs) samples.Start();
  ImportMappingOptions options;
  options.sourceName = displayName;
  const QVFS* spec = reinterpret_cast<const QVFS*>(document->fileSpec);
  options.targetName.assign(reinterpret_cast<const char*>(spec->name), spec->nameLength);
  options.characterSet = setting.characterSet;
  options.characterSetShown = type != kOwnFormatType;
  options.defineFieldsEnabled = core::DocIsLocal(target);
  CommandMappingHost mappingHost(host, alerts, document, records, path, displayName, type);
  // Without dialogs the stored order runs as the dialog would have opened on it.
  const bool mapped = withoutDialogs || RunImportMappingDialog(model, samples, options, mappingHost);
  if (databaseReader) databaseReader->SetShowingSamples(false);
  if (!mapped) {
    host.Trace("import cancelled in the mapping");
    if (script != nullptr) alerts.Alert(kUserCancelledCode, std::string());
    return false;
  }
  ImportReader* chosen = mappingHost.LastReader() != nullptr ? mappingHost.LastReader() : reader.get();
  const std::vector<ImportOrderEntry> order = model.OrderToStore();
  setting.action = model.ActionToStore();
  setting.code = type;
  setting.characterSet = options.characterSet;
  int16_t error = PutImportTypeSetting(target, setting);
  if (error == 0) error = PutImportOrder(target, order);
  // A filter module's choices (its profile) are kept with the file's settings.
  const auto* moduleReader = dynamic_cast<const FilterModuleReader*>(chosen);
  if (error == 0 && moduleReader && moduleReader->profile()) {
    importers::ProfileStream stream;
    moduleReader->profile()->SaveProfile(stream);
    error = PutStoredImportProfile(target, stream.bytes());
  }
  if (error != 0) {
    alerts.Alert(error, displayName);
    return false;
  }
  alerts.StoreOptionsIn(target, &setting);
  if (auto* database = dynamic_cast<DatabaseSourceReader*>(chosen)) records.SetValueOrigin(database->sourceDocument());
  ImportRun run(records, *chosen, alerts, displayName, type, withoutDialogs);
  run.SetSourceRecordCount(counts.records);
  const ImportOutcome outcome = run.Run(order, ImportAction(setting.action), setting.options);
  host.Trace("import records " + std::to_string(outcome.records) + " added " + std::to_string(outcome.added) +
             " updated " + std::to_string(outcome.updated) + " cut " + std::to_string(outcome.valuesCut) +
             " joined " + std::to_string(outcome.valuesJoined) + " replaced " +
             std::to_string(outcome.charactersReplaced));
  if (outcome.ran && outcome.changed()) alerts.Alert(kImportChangesAlert, ImportChangesText(outcome));
  return outcome.ran;
}

}  // namespace tabulo::exchange
