// The import command over the core's document of the file.
#include "tqdb_import.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core_import_target.h"
#include "database_source_reader.h"
#include "exchange_characters.h"
#include "fields/field_area.h"
#include "file_format.h"
#include "filter_module_reader.h"
#include "group_access.h"
#include "import_options.h"
#include "import_run.h"
#include "import_type_setting.h"
#include "key_schema.h"
#include "password_check.h"
#include "records/record_modify_check.h"
#include "storage_facade.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_printed_alerts.h"
#include "tqdb_filter_modules.h"
#include "tqdb_sort.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::exchange;

// Whether two paths name one file (Windows has no inode numbers: the full
// paths are compared, letter case aside).
bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // A path that cannot be resolved makes the answer false, so the two then count as different
  // files.
  char first[_MAX_PATH], second[_MAX_PATH];
  return _fullpath(first, a.c_str(), sizeof first) && _fullpath(second, b.c_str(), sizeof second) &&
         _stricmp(first, second) == 0;
#else
  // stat follows links, so a symbolic or hard link to the target is recognised as the target too.
  // A path that cannot be read gives false, which leaves the later open of the source to report
  // its error.
  struct stat first {}, second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
#endif
}

// Turns "MARK:FIELD" items, split at commas, into order entries in the order written: ">:Name,-"
// gives an imported entry with the key of Name, then a skipped one with an empty key. On false,
// the entries before the bad item are already in the list, so the caller must drop it.
bool ParseMap(DocRecord* document, const std::string& text, std::vector<ImportOrderEntry>* order,
              std::string* problem) {
  size_t start = 0;
  // The test is <= so that a trailing comma still yields a last, empty item: for ">," the second
  // pass starts at 2, the text's size, and the empty mark is refused instead of being passed over.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    const size_t colon = item.find(':');
    // Only the first colon splits an item, so a field name may hold colons, though never a comma.
    // Without a colon the whole item is the mark.
    const std::string mark = item.substr(0, colon);
    const std::string name = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    ImportOrderEntry entry;
    entry.mode = mark == ">" ? kImported : mark == "=" ? kMatchField : kNotImported;
    // The comma expression sets the problem and then yields false as the result.
    if (mark != ">" && mark != "=" && mark != "-") return *problem = "a mark is >, = or -: " + item, false;
    if (!name.empty()) {
      StoreKey key;
      if (!FieldKeyByName(document, name, key)) return *problem = "no field " + name, false;
      // A key's first byte is the count of the bytes after it, hence the one added; the entry
      // keeps the count byte as well.
      entry.fieldKey.assign(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    }
    order->push_back(entry);
    if (end == text.size()) break;
  }
  return true;
}

// The access bytes of a document's fields as its file held them, put back
// when the command ends: the access a password gives is this command's, and
// a file read with a password that may not see a field must not keep
// hiding it from the next reader.
class KeptFieldAccess {
 public:
  // Must be built before OpenWithPassword runs on the same document, or it would remember the
  // bytes the password has already changed. A field whose definition cannot be read is left out
  // and so is not restored.
  explicit KeptFieldAccess(DocRecord* document) : document_(document) {
    FieldDocument fields = FieldDocumentOf(document);
    for (const std::string& key : FieldKeysInKeyOrder(document)) {
      TFieldDefinition definition{};
      if (!GetFieldDef(&fields, KeyBytesOf(key), &definition)) kept_.emplace_back(key, definition.access);
    }
  }
  // Runs on every way out of the import, the early failures included, so the document must still
  // be open when this object dies. The callers' session outlives it.
  ~KeptFieldAccess() {
    FieldDocument fields = FieldDocumentOf(document_);
    for (const auto& [key, access] : kept_) {
      TFieldDefinition definition{};
      // The definition is read anew, so that only the access byte is turned back and other changes
      // made meanwhile stay. Fields whose byte did not change are not written.
      if (GetFieldDef(&fields, KeyBytesOf(key), &definition) || definition.access == access) continue;
      definition.access = access;
      if (PutFieldDef(&fields, KeyBytesOf(key), definition) != 0)
        std::fprintf(stderr, "tqdb: a field's access byte could not be put back\n");
    }
  }
  // A copy would write the same bytes back a second time, at the end of its own life.
  KeptFieldAccess(const KeptFieldAccess&) = delete;
  KeptFieldAccess& operator=(const KeptFieldAccess&) = delete;

 private:
  static const uint8_t* KeyBytesOf(const std::string& key) { return reinterpret_cast<const uint8_t*>(key.data()); }
  DocRecord* document_;
  std::vector<std::pair<std::string, uint8_t>> kept_;
};

// The privilege word a password opens the document with (every privilege
// for a file without passwords); false when it does not open it. As when the
// program opens a file, the fields' access bytes then follow the password
// (KeptFieldAccess puts them back at the end) and the record privileges are its.
bool OpenWithPassword(DocRecord* document, const std::string* password, uint16_t* privileges) {
  namespace pw = tabulo::passwords;
  pw::PasswordDocument access;
  access.fileSlot = document->mainSlot;
  pw::PasswordRequest request;
  request.given = password;
  request.retry = false;
  if (!pw::CheckPasswordWithPrompt(&access, nullptr, request)) return false;
  *privileges = access.current.privileges;
  // Field access is worked out only when a password entry matched; without a match the fields keep
  // the bytes the file holds.
  if (access.current.matched && pw::ComputeFieldAccess(&access) == 1) return false;
  RecordPrivileges records;
  // Only the three record bits go to the document; the caller gets the whole privilege word.
  records.bits = uint8_t(*privileges & (kMayEditRecords | kMayCreateRecords | kMayDeleteRecords));
  SetRecordPrivileges(document, records);
  return true;
}

// The part after the last slash of either kind, or the whole path without one: "in/people.csv"
// gives "people.csv". Messages show this name.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// Keeps the session alive around the whole import and hands it on, since a source that is itself a
// database is opened in the same session.
int ImportRecordsInto(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return Fail("import FILE SOURCE TYPE [options]");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  return ImportIntoDocument(document, path, &session, arguments);
}

// The session may be null, which rules out a database file as the source, and the path may be
// empty, which skips the check for importing a file into itself. The result is 0 only when the run
// reports that it ran.
int ImportIntoDocument(DocRecord* document, const std::string& path, DocumentSession* session,
                       const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return Fail("import FILE SOURCE TYPE [options]");
  const std::string source = arguments[0];
  const std::string typeText = arguments[1];
  if (typeText.size() != 4) return Fail("a type is four characters");
  // Packs the four characters with the first one highest: "ABCD" becomes 0x41424344. The uint8_t
  // casts keep a character above 127 from spreading its sign over the other bytes.
  const FileTypeCode type = uint32_t(uint8_t(typeText[0])) << 24 | uint32_t(uint8_t(typeText[1])) << 16 |
                            uint32_t(uint8_t(typeText[2])) << 8 | uint8_t(typeText[3]);
  // -1 stands for not given; the file's stored import setting fills these in further down.
  int action = -1, characterSet = -1;
  std::string map;
  ModuleChoices choices;
  bool useStoredProfile = false, splitRepetitions = false;
  std::string password, sourcePassword;
  bool passwordGiven = false, sourcePasswordGiven = false;
  // An option that needs a value but comes last matches none of the branches and ends as unknown.
  // When an option is repeated, the last value counts.
  for (size_t i = 2; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--action" && hasValue) action = std::atoi(arguments[++i].c_str());
    else if (a == "--charset" && hasValue) characterSet = std::atoi(arguments[++i].c_str());
    else if (a == "--map" && hasValue) map = arguments[++i];
    else if (a == "--sheet" && hasValue) choices.sheet = arguments[++i];
    else if (a == "--names") choices.firstRowNames = true;
    else if (a == "--stored") useStoredProfile = true;
    else if (a == "--split-repetitions") splitRepetitions = true;
    else if (a == "--password" && hasValue) password = arguments[++i], passwordGiven = true;
    else if (a == "--source-password" && hasValue) sourcePassword = arguments[++i], sourcePasswordGiven = true;
    else return Fail("unknown option " + a);
  }
  if (action > 3 || characterSet > 3) return Fail("--action is 0 to 3, --charset 0 to 3");
  // Taken before the password is applied on the next step.
  KeptFieldAccess targetAccess(document);
  uint16_t targetPrivileges = 0;
  if (!OpenWithPassword(document, passwordGiven ? &password : nullptr, &targetPrivileges))
    return Fail("the password does not open " + path);
  TFileFormatRec formats{}, sourceFormats{};
  UseFileFormats(document, &formats);
  if (!PrepareFoundSet(document)) return Fail("no record set free");
  const ImportTypeSetting stored = GetImportTypeSetting(document);
  if (action < 0) action = stored.action;
  if (characterSet < 0) characterSet = SourceCharacterSet(type, stored.characterSet);

  std::vector<ImportOrderEntry> order;
  std::string problem;
  if (!map.empty() && !ParseMap(document, map, &order, &problem)) return Fail(problem);
  // Without a map, each field gets an entry in key order; those of another storage kind than the
  // standard one are listed but not imported.
  if (map.empty()) {
    CoreImportTarget facts(document, 0);
    for (const std::string& key : FieldKeysInKeyOrder(document))
      order.push_back({facts.FieldFacts(key).storageKind == kImportStandardKind ? uint8_t(kImported) : uint8_t(kNotImported),
                       key});
  }

  PrintedAlerts alerts;
  const std::string displayName = BaseName(source);
  ImportReaderSettings settings;
  settings.characters = ResetExchangeCharacters(1);
  settings.characterSet = uint8_t(characterSet);
  settings.formats = ImportFormatsOf(document);
  auto reader = CreateImportReader(type, settings);
  bool diskFullReported = false;
  // Checked before the source is opened in any way; the file is reported as busy, since it is
  // already open as the target.
  if (!path.empty() && SameFile(source, path)) {
    ReportImportFileError(kFileBusy, displayName, alerts, &diskFullReported);
    return 1;
  }
  std::unique_ptr<KeptFieldAccess> sourceAccess;
  DocRecord* containerOrigin = nullptr;
  bool moduleSource = false;
  if (type == kOwnFormatType) {
    // Another database file: opened beside the target in the session, read
    // with the access its password gives.
    FileByteSource probe;
    // The probe supplies an error code for the alert; the session's own open only tells success
    // from failure.
    if (const int16_t error = probe.Open(source)) {
      ReportImportFileError(error, displayName, alerts, &diskFullReported);
      return 1;
    }
    if (session == nullptr) return Fail("a database file is imported only into a local file");
    DocRecord* sourceDocument = session->Open(source);
    if (sourceDocument == nullptr) return Fail("cannot open " + source);
    // Held outside this block so that the source's access bytes stay as the password set them
    // until the run is over.
    sourceAccess = std::make_unique<KeptFieldAccess>(sourceDocument);
    uint16_t sourcePrivileges = 0;
    // A null pointer means no password was given, which is kept apart from an empty one typed on
    // the command line.
    if (!OpenWithPassword(sourceDocument, sourcePasswordGiven ? &sourcePassword : nullptr, &sourcePrivileges))
      return Fail("the password does not open " + source);
    UseFileFormats(sourceDocument, &sourceFormats);
    if (!PrepareFoundSet(sourceDocument)) return Fail("no record set free");
    auto databaseReader = std::make_unique<DatabaseSourceReader>(settings, document);
    if (!OpenDatabaseSource(*databaseReader, sourceDocument, sourcePrivileges, displayName, alerts)) return 1;
    containerOrigin = sourceDocument;
    reader = std::move(databaseReader);
  } else if (!reader) {
    // A type an import filter module reads: the module opens the source.
    if (useStoredProfile) choices.storedProfile = GetStoredImportProfile(document);
    reader = OpenModuleSource(type, source, displayName, settings, choices, alerts);
    if (!reader) return 1;
    moduleSource = true;
  } else {
    // The file is opened before the reader gets it, so that a failure can be reported by its code;
    // the reader then owns it.
    auto file = std::make_unique<FileByteSource>();
    const int16_t error = file->Open(source);
    if (error) {
      ReportImportFileError(error, displayName, alerts, &diskFullReported);
      return 1;
    }
    reader->Open(std::move(file));
  }
  ImportCounts counts;
  if (!reader->Count(&counts)) {
    alerts.Alert(kAlertSourceUnreadable, displayName);
    return 1;
  }
  // A module's field names, as the mapping dialog lists them.
  if (moduleSource)
    for (const std::string& name : reader->ReadFieldNames()) std::printf("source field %s\n", name.c_str());
  // A shared file's records are locked through its host, as the program
  // locks them: a record another user holds is left alone (2002).
  CoreImportTarget target(document, DocIsLocal(document) ? kSetDirect : 0);
  if (!target.ready()) return Fail("no record set free");
  // Null unless the source is a database file, whose document is then the origin of the values.
  target.SetValueOrigin(containerOrigin);
  ImportRun run(target, *reader, alerts, displayName, type, true);
  // The switch can only add splitting to the stored options; leaving it out does not turn off a
  // stored one.
  const uint8_t options = uint8_t(stored.options | (splitRepetitions ? kSplitRepetitionsOption : 0));
  const ImportOutcome outcome = run.Run(order, ImportAction(action), options);
  std::printf("records %u\nadded %u\nupdated %u\ncut %u\njoined %u\nreplaced %u\n", outcome.records, outcome.added,
              outcome.updated, outcome.valuesCut, outcome.valuesJoined, outcome.charactersReplaced);
  return outcome.ran ? 0 : 1;
}

}  // namespace tqdb
