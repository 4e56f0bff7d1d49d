// The conversion over a new file made as the program makes one.
#include "tqdb_convert.h"

#include <sys/stat.h>

#include <cstdio>

#include "foreign_database.h"
#include "foreign_names.h"
#include "import_reader.h"
#include "xresource.h"
#include "string_kit.h"
#include "tqdb_core.h"
#include "tqdb_engine.h"
#include "tqdb_filter_modules.h"
#include "tqdb_printed_alerts.h"
#include "tqdb_record_file.h"

namespace tqdb {
namespace {

using namespace tabulo::exchange;

// Whatever stat can reach counts, a folder as much as a file, so neither is taken as the name of a
// new database.
bool Exists(const std::string& path) {
  struct stat facts {};
  return stat(path.c_str(), &facts) == 0;
}

// The text comes back with its length in byte 0. The zeroed buffer makes the result an empty
// string if the call writes nothing.
std::string ListText(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, item);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

}  // namespace

int ConvertForeignFile(const std::string& source, const std::vector<std::string>& arguments) {
  const char* usage = "newfrom SOURCE TYPE [NEWFILE] [--sheet NAME] [--names]";
  if (arguments.empty() || arguments[0].size() != 4) return Fail(usage);
  const std::string& t = arguments[0];
  // Packs the four characters with the first in the highest byte: "TABS" gives 0x54414253. The
  // uint8_t casts keep a character above 0x7F from spreading its sign over the other bytes.
  const FileTypeCode type = uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
                            uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
  std::string path;
  ModuleChoices choices;
  // A "--sheet" in last place has no value and falls through to the usage failure, as do a second
  // file name and an unknown option.
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--sheet" && i + 1 < arguments.size()) choices.sheet = arguments[++i];
    else if (arguments[i] == "--names") choices.firstRowNames = true;
    else if (path.empty() && arguments[i].rfind("--", 0) != 0) path = arguments[i];
    else return Fail(usage);
  }
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  // Either separator ends the folder: "in/data.txt" gives the folder "in/" and the name
  // "data.txt". With no separator the folder is empty and the whole source is the name.
  const size_t slash = source.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
  const std::string displayName = source.substr(slash == std::string::npos ? 0 : slash + 1);
  if (path.empty()) {
    tabulo::shell::FileNameVolume volume;
    volume.folder = folder;
    volume.maxComponentLength = 255;
    volume.exists = Exists;
    path = folder + tabulo::shell::MakeUniqueFileName(ProposedDatabaseName(displayName, ".TQ5"), "", volume);
  }
  // Tested for a given name and a proposed one alike, before the source is opened.
  if (Exists(path)) return Fail(path + " exists");

  PrintedAlerts alerts;
  ImportReaderSettings settings;
  settings.characters = ResetExchangeCharacters(1);
  settings.characterSet = SourceCharacterSet(type, settings.characterSet);
  // No reader means the type is not a built-in one, and the filter module opens the source by its
  // path. A built-in reader is handed an opened byte source instead.
  auto reader = CreateImportReader(type, settings);
  if (!reader) {
    // A type a filter module reads, asking nothing: the choices given.
    reader = OpenModuleSource(type, source, displayName, settings, choices, alerts, true);
    if (!reader) return 1;
  } else {
    auto file = std::make_unique<FileByteSource>();
    if (const int16_t error = file->Open(source)) {
      bool diskFullReported = false;
      ReportImportFileError(error, displayName, alerts, &diskFullReported);
      return 1;
    }
    // Ownership of the byte source moves to the reader; file is empty afterwards.
    reader->Open(std::move(file));
  }
  ImportCounts counts;
  // A source that is not of its type makes no file.
  if (!reader->Count(&counts)) {
    alerts.Alert(kAlertSourceUnreadable, displayName);
    return 1;
  }
  // Creates the file and closes it again; the RecordFile below then opens it anew. The counts
  // taken above become the facts for the fill.
  if (NewReleaseDatabase(path) != 0) return Fail("cannot create " + path);
  std::printf("database %s\n", path.c_str());
  ForeignConversionOutcome outcome;
  {
    // Lives in its own block, so the database is closed before the outcome is printed.
    RecordFile database(path, false);
    if (!database.open()) return Fail("cannot open " + path);
    ForeignSourceFacts facts;
    facts.type = type;
    facts.displayName = displayName;
    facts.fieldCount = counts.fields;
    facts.recordCount = counts.records;
    facts.genericName = ListText(1600, kGenericFieldNameItem);
    facts.layoutPrefix = "Layout #";
    facts.valueListPrefix = ListText(1950, 5);
    facts.valueListSuffix = ListText(1950, 6);
    outcome = FillDatabaseFromSource(database.document(), *reader, facts, alerts);
  }
  // Printed before the error is looked at, so the fields that were made are listed even when the
  // conversion then fails.
  for (const std::string& name : outcome.fieldNames) std::printf("field %s\n", name.c_str());
  std::printf("records %u\n", outcome.import.records);
  if (outcome.error != 0) return Fail("the new file refused its fields or layout (" + std::to_string(outcome.error) + ")");
  // An import that did not run gives status 1 even though the file and its fields were made
  // without an error.
  return outcome.import.ran ? 0 : 1;
}

}  // namespace tqdb
