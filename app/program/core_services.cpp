// The program's core services. Relationships are the file's own table
// (portals show related records) and reach other files through the
// program's document windows; the record display redraws the windows of
// the documents whose records changed.
#include "core_services.h"

#include <algorithm>
#include <cstring>

#include "alert_wiring.h"
#include "calc/calc_record_source.h"
#include "catalog/container_uses.h"
#include "document_windows.h"
#include "plugin_wiring.h"
#include "program_record_display.h"
#include "records/record_core.h"
#include "subsystem_seams.h"
#include "relations/relationships.h"
#include "rules/field_rules.h"
#include "sharing/network_session.h"
#include "sorting/summary_values.h"
#include "value_list_items.h"
#include "xresource.h"

namespace tabulo::app {
namespace {
constexpr int16_t kIndexLanguageMap = 1000;

// The core's numbered alerts (the storage alert when a host is lost or no
// slot is free, the host lock table's) are the user's to see: through the
// program's alert dialogs, not the tools' stderr.
void ShowCoreAlert(int16_t alertId, int32_t number) { Alerts().AlertWithNumber(alertId, number); }
}  // namespace

tabulo::core::CoreServices ProgramCoreServices() {
  using namespace tabulo::core;
  static const ShellServices shell = [] {
    ShellServices own = StandInShellServices();
    own.alertWithNumber = ShowCoreAlert;
    return own;
  }();
  CoreServices services;
  services.shell = &shell;
  services.registry = &PlatformAppRegistry();
  // The languages the resource library offers; without its map every
  // language counts as offered.
  static uint8_t languageMap[256];
  XGetMapResource(languageMap, kIndexLanguageMap);
  services.indexLanguageMap = languageMap[0] >= 2 ? languageMap : EveryIndexLanguage();
  services.relationships = &TableRelationships();
  // Container values written or replaced keep their catalog objects' use counts.
  services.containerUses = &CatalogContainerUseHooks();
  // A guest keeps uses of the objects its global container values name.
  static const RecordStateHooks recordState = {GlobalValueContainerUses};
  services.recordState = &recordState;
  services.plugInNotices = &ProgramPlugInNotices();
  services.recordDisplay = &ProgramRecordDisplay();
  // Files other copies host are reached over the sharing side's requests
  // once the network runs; until then a hosted slot's request is refused.
  services.network = &core::sharing::SharingNetworkHooks();
  services.hostedRequests = core::sharing::SlotRequestProc;
  services.documentFiles = &ProgramDocumentFiles();
  // Summary fields total the window's found set; a committed change forgets
  // the totals kept in the document's cache (see CoreFieldStore::Store).
  services.summaryValues = ReadSummaryValue;
  // Every sort by a value list follows the list's order from start-up: the
  // Sort dialog's, a portal's sorted related list's and a plug-in's alike.
  services.valueListItems = valuelists::ReadValueListValues;
  return services;
}

void InstallProgramFieldRules(const std::string& userName) {
  uint8_t name[256] = {uint8_t(std::min<size_t>(userName.size(), 255))};
  std::memcpy(name + 1, userName.data(), name[0]);
  tabulo::core::InstallFieldRules(name);
  // Unstored calculations are worked out whenever their value is read.
  tabulo::core::InstallCalcEvaluator();
}

void RemoveProgramFieldRules() { tabulo::core::RemoveFieldRules(); }

}  // namespace tabulo::app
