// Starting the engine for tqdb and the small conversions its commands share.
#include "tqdb_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/container_uses.h"
#include "core_assembly.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "os/native_files.h"
#include "relations/relationships.h"
#include "rules/field_rules.h"
#include "sorting/summary_values.h"
#include "startup/engine_callbacks.h"
#include "tqdb_documents.h"
#include "value_list_items.h"

namespace tqdb {
namespace {

constexpr int kEngineErrorStatus = 3;

// The engine retries a failed read or write after its error procedure
// returns; a tool has no user to fix the disk, so it stops as a host does when
// its user chooses to quit.
tabulo::core::EngineErrorChoice StopOnEngineError(int16_t message, const QVFS* file) {
  std::string name = file ? std::string(reinterpret_cast<const char*>(file->name), file->nameLength) : "";
  std::fprintf(stderr, "tqdb: %s%s%s (engine message %d)\n", EngineErrorText(message), name.empty() ? "" : ": ",
               name.c_str(), message);
  std::exit(kEngineErrorStatus);
}

// The name creator and modifier stamps enter: the login of whoever runs the tool.
const uint8_t* LoginName() {
  static uint8_t name[32] = {};
  const char* login = std::getenv("USER");
  if (!login || !*login) login = std::getenv("USERNAME");
  if (!login || !*login) login = "tqdb";
  name[0] = uint8_t(std::min<size_t>(std::strlen(login), sizeof name - 1));
  std::memcpy(name + 1, login, name[0]);
  return name;
}

void AlertOnStderr(int16_t alert, int32_t number) {
  std::fprintf(stderr, "tqdb: alert %d (%d)\n", alert, int(number));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

tabulo::core::CoreServices ToolCoreServices(const tabulo::core::ShellServices* shell) {
  using namespace tabulo::core;
  CoreServices services;
  services.shell = shell;
  services.registry = &PlatformAppRegistry();
  services.indexLanguageMap = EveryIndexLanguage();
  // Relationships answer from the tables of the documents a command opens,
  // and reach related files through the command's document session.
  services.relationships = &TableRelationships();
  services.documentFiles = &SessionFiles();
  services.summaryValues = ReadSummaryValue;
  // A sort by a value list follows the list's order.
  services.valueListItems = tabulo::valuelists::ReadValueListValues;
  // Container values written or replaced keep their catalog objects' use counts.
  services.containerUses = &CatalogContainerUseHooks();
  services.recordState = &NoRecordStateHooks();
  services.plugInNotices = &NoPlugInNotices();
  services.recordDisplay = &NoRecordDisplay();
  services.network = &NoNetwork();
  services.hostedRequests = NoHostedRequests();
  return services;
}

bool StartEngine() {
  static tabulo::core::ShellServices shell = tabulo::core::StandInShellServices();
  shell.showEngineError = StopOnEngineError;
  shell.alertWithNumber = AlertOnStderr;
  tabulo::core::CoreStart start = tabulo::core::StartCore(ToolCoreServices(&shell));
  if (start.error == tabulo::core::kErrServiceMissing)
    std::fprintf(stderr, "tqdb: no %s for the core\n", tabulo::core::CoreServiceName(start.missing));
  if (start.error != 0) return false;
  // Every record edit converts and validates what it enters, fields follow
  // the fields they depend on, and opening a file finishes a change of its
  // field definitions that a run left unfinished.
  tabulo::core::InstallFieldRules(LoginName());
  return true;
}

void StopEngine() {
  tabulo::core::RemoveFieldRules();
  tabulo::core::StopCore();
}

std::string ErrorText(int16_t error) {
  return std::string(EngineErrorText(error)) + " (error " + std::to_string(error) + ")";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tqdb: %s\n", message.c_str());
  return 1;
}

namespace {
bool gACloseFailed = false;  // the one command of the process met a failed close
}  // namespace

void NoteCloseResult(int16_t error) {
  if (error == kEngineNoErr) return;
  Fail("the file could not be closed: " + ErrorText(error));
  gACloseFailed = true;
}

int ExitStatus(int status) { return status == 0 && gACloseFailed ? 1 : status; }

bool SpecFromPath(const std::string& path, QVFS* spec) {
  memset(spec, 0, sizeof *spec);
  size_t separator = path.find_last_of(std::string("/") + tabulo::engine::NativeSeparator());
  std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.empty() || name.size() > 255 || folder.size() >= sizeof spec->folder) return false;
  spec->nameLength = uint8_t(name.size());
  memcpy(spec->name, name.data(), name.size());
  memcpy(spec->folder, folder.data(), folder.size());
  return true;
}

OpenDatabase::~OpenDatabase() {
  if (id_) LocalFreeId(id_);
}

int16_t OpenDatabase::Create(const std::string& path) {
  if (!SpecFromPath(path, &spec_)) return kErrBadName;
  LocalGetNewId(&id_);
  return LocalCreate(id_, &spec_, &file_);
}

int16_t OpenDatabase::Close() {
  if (!id_) return kEngineNoErr;
  int16_t error = LocalClose(id_);
  LocalFreeId(id_);
  id_ = 0;
  return error;
}

int16_t OpenDatabase::Open(const std::string& path, bool readOnly) {
  if (!SpecFromPath(path, &spec_)) return kErrBadName;
  LocalGetNewId(&id_);
  return LocalOpen(id_, &spec_, &file_, readOnly);
}

std::string ToHex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

bool FromHex(const std::string& text, std::string* bytes) {
  if (text.size() % 2) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    *bytes += char(high * 16 + low);
  }
  return true;
}

bool PathFromHex(const std::string& text, std::string* path) {
  std::string encoded(1, '\0');
  size_t start = 0;
  for (;;) {
    size_t end = text.find('/', start);
    std::string segment;
    if (!FromHex(text.substr(start, end == std::string::npos ? std::string::npos : end - start), &segment) ||
        segment.empty() || segment.size() > 63)
      return false;
    encoded += char(segment.size());
    encoded += segment;
    if (encoded.size() > 126) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  encoded[0] = char(encoded.size() - 1);
  *path = encoded;
  return true;
}

}  // namespace tqdb
