// The one place a program puts a working core together. The core calls out
// to the program for its shell (alerts, progress, the fatal exit), its
// settings registry, the index language map, relationships (one interface
// for related record sets, formulas, and deleting and walking related
// records), the document
// files relationships reach, summary values, the catalog's container use
// counts and its part in opening documents, plug-in notices, the record
// display, the network (its idle and shut-down hooks and the hosted
// request transport) and the value lists sorting orders by. Every program -- tqdb, the application, the
// plug-in host, the tests -- names all of them in one CoreServices and starts
// the core with StartCore, which refuses to start when one is missing: a
// program that has no network or no plug-ins says so with the explicit "none"
// services below rather than getting a silent default.
#pragma once
#include <cstdint>

#include "app_registry.h"
#include "document_files.h"
#include "editing/container_value_uses.h"
#include "editing/plugin_notices.h"
#include "editing/record_display.h"
#include "hosted_requests.h"
#include "records/record_core.h"
#include "records/record_relations.h"
#include "sorting/value_list_order.h"
#include "shell_services.h"
#include "storage_engine.h"
#include "values/field_value_read.h"

namespace tabulo::core {

struct CoreServices {
  const ShellServices* shell = nullptr;
  AppRegistry* registry = nullptr;
  const uint8_t* indexLanguageMap = nullptr;  // the language map (length-prefixed)
  Relationships* relationships = nullptr;
  const ContainerUseHooks* containerUses = nullptr;
  const RecordStateHooks* recordState = nullptr;
  PlugInNotices* plugInNotices = nullptr;
  RecordDisplay* recordDisplay = nullptr;
  const NetworkHooks* network = nullptr;
  HostedRequestProc hostedRequests = nullptr;
  const DocumentFiles* documentFiles = nullptr;
  SummaryValueReader summaryValues = nullptr;
  ValueListItemsProc valueListItems = nullptr;  // the order a sort by a value list follows
};

// The services by name, for the start-up error.
enum class CoreService : uint8_t {
  kNone = 0,
  kShell,
  kRegistry,
  kIndexLanguageMap,
  kRelationships,
  kContainerUses,
  kRecordState,
  kPlugInNotices,
  kRecordDisplay,
  kNetwork,
  kHostedRequests,
  kDocumentFiles,
  kSummaryValues,
  kValueListItems,
};
const char* CoreServiceName(CoreService service);

// StartCore's result: kEngineNoErr (0) with the storage engine and the record
// core running (only the storage engine for CoreParts::kStorage, which tests
// of the storage layer use); kErrServiceMissing naming the first missing service (nothing
// is started or changed); or the storage engine's start-up error.
constexpr int16_t kErrServiceMissing = -1850;
struct CoreStart {
  int16_t error = 0;
  CoreService missing = CoreService::kNone;
};
enum class CoreParts : uint8_t { kAll, kStorage };
CoreStart StartCore(const CoreServices& services, CoreParts parts = CoreParts::kAll);
// Stops the record core and the storage engine (closing every file) and
// leaves no service installed. Harmless when the core is not running.
void StopCore();
bool CoreRunning();

// The explicit "none" services for programs without the part they stand for.
// Without relationships every relationship is unknown and no record has
// related records; without container uses no use counts are kept; without a
// network the idle and shut-down hooks do nothing and hosted requests get a
// cleared reply; without document files only documents whose relationships
// are loaded are known; without summary values a summary field reads empty;
// without value lists a sort by a value list keeps the values' own order.
Relationships& NoRelationships();
const ContainerUseHooks& NoContainerUses();
const RecordStateHooks& NoRecordStateHooks();
PlugInNotices& NoPlugInNotices();
RecordDisplay& NoRecordDisplay();
const NetworkHooks& NoNetwork();
HostedRequestProc NoHostedRequests();
const DocumentFiles& NoDocumentFiles();
SummaryValueReader NoSummaryValues();
ValueListItemsProc NoValueLists();
// The map that offers every index language, language 0 the default.
const uint8_t* EveryIndexLanguage();

}  // namespace tabulo::core
