// Assembling the core: checking that a program named every service, handing
// each to the part of the core that calls it, and starting the storage engine
// and the record core; stopping takes everything down again.
#include "core_assembly.h"
#include "core_service_setters.h"

#include "conversion/language_map.h"
#include "storage_facade.h"

namespace tabulo::core {
namespace {

bool gCoreRunning = false;

class NoNotices : public PlugInNotices {
 public:
  void NotifyPlugIns(uint8_t, DocRecord*, const uint8_t*) override {}
};

class NoDisplay : public RecordDisplay {
 public:
  void InvalDocRect(DocRecord*) override {}
  void RedrawFieldDependents(DocRecord*) override {}
  void RefreshRelatedDisplays(DocRecord*) override {}
};

HostedReply ClearedReply(const HostedRequest&) { return HostedReply{}; }
int16_t EmptySummary(RecordSet*, const FieldRef*, FieldValue*) { return 0; }
bool NoListItems(DocRecord*, const uint8_t*, std::vector<std::string>*) { return false; }

// The first service left out, in the order of CoreService.
CoreService FirstMissing(const CoreServices& services) {
  if (!services.shell) return CoreService::kShell;
  if (!services.registry) return CoreService::kRegistry;
  if (!services.indexLanguageMap) return CoreService::kIndexLanguageMap;
  if (!services.relationships) return CoreService::kRelationships;
  if (!services.containerUses) return CoreService::kContainerUses;
  if (!services.recordState) return CoreService::kRecordState;
  if (!services.plugInNotices) return CoreService::kPlugInNotices;
  if (!services.recordDisplay) return CoreService::kRecordDisplay;
  if (!services.network) return CoreService::kNetwork;
  if (!services.hostedRequests) return CoreService::kHostedRequests;
  if (!services.documentFiles) return CoreService::kDocumentFiles;
  if (!services.summaryValues) return CoreService::kSummaryValues;
  if (!services.valueListItems) return CoreService::kValueListItems;
  return CoreService::kNone;
}

// The parts of the core take "none" as no installed service at all, which
// is what the explicit none services mean.
template <typename Service>
Service* Installed(Service* given, const void* none) {
  return static_cast<const void*>(given) == none ? nullptr : given;
}

void Install(const CoreServices* services) {
  SetShellServices(services ? services->shell : nullptr);
  SetAppRegistry(services ? services->registry : nullptr);
  SetIndexLanguageMap(services ? Installed(services->indexLanguageMap, EveryIndexLanguage()) : nullptr);
  SetRelationships(services ? Installed(services->relationships, &NoRelationships()) : nullptr);
  SetContainerUseHooks(services ? Installed(services->containerUses, &NoContainerUses()) : nullptr);
  SetRecordStateHooks(services ? Installed(services->recordState, &NoRecordStateHooks()) : nullptr);
  SetPlugInNotices(services ? Installed(services->plugInNotices, &NoPlugInNotices()) : nullptr);
  SetRecordDisplay(services ? Installed(services->recordDisplay, &NoRecordDisplay()) : nullptr);
  SetNetworkHooks(services ? services->network : nullptr);
  SetHostedRequestProc(services ? services->hostedRequests : nullptr);
  SetDocumentFiles(services ? Installed(services->documentFiles, &NoDocumentFiles()) : nullptr);
  // Function pointers do not convert to const void* with static_cast, so the two procs are
  // compared directly instead of through Installed.
  SummaryValueReader summaries = services ? services->summaryValues : nullptr;
  SetSummaryValueReader(summaries == NoSummaryValues() ? nullptr : summaries);
  ValueListItemsProc valueLists = services ? services->valueListItems : nullptr;
  SetValueListItems(valueLists == NoValueLists() ? nullptr : valueLists);
}

}  // namespace

const char* CoreServiceName(CoreService service) {
  // Indexed by the enum's value, so the order must follow CoreService: kNetwork is 9 and finds
  // "network".
  static const char* const kNames[] = {
      "none",          "shell",           "registry",       "index language map", "relationships",
      "container uses", "record state",   "plug-in notices", "record display",    "network",
      "hosted requests", "document files", "summary values", "value lists",
  };
  return kNames[int(service)];
}

CoreStart StartCore(const CoreServices& services, CoreParts parts) {
  CoreStart result;
  // Checked before anything is touched, so an incomplete set leaves a running core as it was.
  result.missing = FirstMissing(services);
  if (result.missing != CoreService::kNone) {
    result.error = kErrServiceMissing;
    return result;
  }
  StopCore();  // a second start begins afresh
  Install(&services);
  result.error = StoreStartEngine();
  if (result.error != 0) {
    // gCoreRunning is still false here, so a later StopCore would do nothing; the engine and the
    // services have to be taken back on the spot.
    StopStorageEngine();
    Install(nullptr);
    return result;
  }
  if (parts == CoreParts::kAll) StartRecordCore();
  gCoreRunning = true;
  return result;
}

void StopCore() {
  if (!gCoreRunning) return;
  gCoreRunning = false;
  // The record core goes before the storage engine, the reverse of the start. The parts chosen at
  // the start are not remembered, so this call is also made after a kStorage start.
  StopRecordCore();
  StopStorageEngine();
  Install(nullptr);
}

bool CoreRunning() { return gCoreRunning; }

Relationships& NoRelationships() {
  // The interface's own answers are those of a program without relationships.
  static Relationships none;
  return none;
}

const ContainerUseHooks& NoContainerUses() {
  // A function-local static keeps one address for the whole run, which the comparison in Install
  // depends on.
  static const ContainerUseHooks none = {nullptr, nullptr, nullptr};
  return none;
}

const RecordStateHooks& NoRecordStateHooks() {
  static const RecordStateHooks none = {nullptr};
  return none;
}

PlugInNotices& NoPlugInNotices() {
  static NoNotices none;
  return none;
}

RecordDisplay& NoRecordDisplay() {
  static NoDisplay none;
  return none;
}

const NetworkHooks& NoNetwork() {
  static const NetworkHooks none = {nullptr, nullptr, nullptr};
  return none;
}

HostedRequestProc NoHostedRequests() { return ClearedReply; }

const DocumentFiles& NoDocumentFiles() {
  static const DocumentFiles none = {nullptr, nullptr};
  return none;
}

SummaryValueReader NoSummaryValues() { return EmptySummary; }
ValueListItemsProc NoValueLists() { return NoListItems; }

const uint8_t* EveryIndexLanguage() {
  // Stands for no map at all, which offers every language (see Install).
  static const uint8_t kEvery[2] = {1, 0};
  // Install must recognize this pointer: read as a map, the two bytes hold a default but no
  // entries, and so would list no language.
  return kEvery;
}

}  // namespace tabulo::core
