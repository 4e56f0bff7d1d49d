// The plug-in host in the program; see plugin_wiring.h. The parts of the
// program the host services ask about (documents, windows, layouts, scripts,
// passwords) answer through ProgramHostApplication, which says "none" until
// those parts give their answers.
#include "plugin_wiring.h"

#include <windows.h>

#include "plugin_call_block.h"
#include "plugin_core_seams.h"
#include "plugin_modules_win.h"
#include "plugin_services.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// Holds the one plug-in host of the process and forwards loading, idling, unloading and notices to
// it. The application object handed to the services answers "none" to questions about documents
// and layouts, but keeps the alert mode and reads the disabled plug-ins from the registry. Loading
// first fills the services table, then passes it to the host.
class ProgramHostApplication : public hosts::HostApplication {
 public:
  core::DocRecord* NextOpenDocument(core::DocRecord*) override { return nullptr; }
  core::DocRecord* FindOpenDocumentByName(const uint8_t*) override { return nullptr; }
  bool DocumentFacts(core::DocRecord*, const uint8_t*, hosts::HostDocumentFacts*) override { return false; }
  uint8_t AlertMode() override { return alertMode_; }
  void SetAlertMode(uint8_t mode) override { alertMode_ = mode; }
  bool FirstMenuLayout(core::DocRecord*, uint8_t*) override { return false; }
  std::optional<std::string> ReadDisabledPlugIns() override { return hosts::ReadDisabledPlugInsFromRegistry(); }
  intptr_t Service(int, intptr_t, intptr_t, intptr_t, intptr_t) override { return 0; }

 private:
  uint8_t alertMode_ = 0;
};

// Declaration order matters: members are built top down, and the host is constructed from modules,
// then the notice sender from the host.
struct ProgramPlugIns {
  hosts::WindowsPlugInModules modules;
  hosts::PlugInHost host{modules, hosts::ReadDisabledPlugInsFromRegistry};
  hosts::PlugInNoticeSender notices{host};
  ProgramHostApplication application;
  void* services[kPlugInServiceCount] = {};
};

ProgramPlugIns& PlugIns() {
  // Built on the first call, so the notices can be handed out before LoadPlugIns has run.
  static ProgramPlugIns plugIns;
  return plugIns;
}

}  // namespace

tabulo::core::PlugInNotices& ProgramPlugInNotices() { return PlugIns().notices; }

void LoadPlugIns() {
  ProgramPlugIns& plugIns = PlugIns();
  hosts::BuildPlugInServices(&plugIns.application, &plugIns.host, plugIns.services);
  plugIns.host.LoadPlugIns(hosts::PlugInFolderBesideProgram(), plugIns.services);
}

void UnloadPlugIns() { PlugIns().host.UnloadPlugIns(); }

std::vector<std::pair<std::string, std::vector<std::string>>> EnabledPlugInFunctions() {
  std::vector<std::pair<std::string, std::vector<std::string>>> offered;
  hosts::PlugInHost& host = PlugIns().host;
  for (size_t index = 0; index < host.records().size(); ++index) {
    const hosts::PlugInRecord& record = host.records()[index];
    // The index ties a record to its functions; disabled plug-ins and those offering no function
    // are left out.
    if (record.enabled && record.functionCount > 0) offered.emplace_back(record.name, host.FunctionsOf(index));
  }
  return offered;
}

void IdlePlugIns(int level) { PlugIns().host.IdlePlugIns(uint8_t(level)); }

unsigned PlugInWakeUpMessage() {
  // Windows gives the same number for the same name throughout a session, so one registration is
  // enough.
  static const UINT message = ::RegisterWindowMessageA(kPlugInWakeUpMessageName);
  return message;
}

}  // namespace tabulo::app
