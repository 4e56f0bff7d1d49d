// WEBADJCT.QVX's only export: the host calls QVExternCallProc with its call
// block for start, idle time, external functions, shut-down and
// configuration. The module's own library entry does nothing more.
#include <windows.h>

#include <memory>
#include <string>

#include "call_block_layout_host.h"
#include "call_block_web_host.h"
#include "layout_object_formatter.h"
#include "tag_table.h"
#include "plugin_call_block.h"
#include "plugin_http_server.h"
#include "web_plugin.h"

namespace {

using SetHandleSizeProc = int(QV_SERVICE_CALL*)(char**, int32_t);
using GetHandleSizeProc = int32_t(QV_SERVICE_CALL*)(char**);
using FindOpenDocumentByNameProc = void*(QV_SERVICE_CALL*)(const uint8_t*);
constexpr int kFindOpenDocumentByName = 748;

// The call block of the call in progress: every host service goes through it.
PlugInCallBlock* gBlock = nullptr;

// The web core's host services, over the block of the call in progress.
tabulo::web::CallBlockWebHost& WebHostServices() {
  static tabulo::web::CallBlockWebHost host(nullptr);
  host.SetBlock(gBlock);
  return host;
}

// The layout page writer's host services, over the same block.
tabulo::web::CallBlockLayoutHost& LayoutHostServices() {
  static tabulo::web::CallBlockLayoutHost host(WebHostServices());
  return host;
}

// Format files reach the layout page composer by its tag.
void InstallLayoutObjectsTag() {
  tabulo::web::TagTable::InstallHostedCreator(
      std::make_shared<tabulo::web::layout::LayoutObjectsCreator>(WebHostServices(), LayoutHostServices()),
      tabulo::web::layout::kLayoutObjectsTag);
}

void GiveHostToApplication() {
  if (tabulo::web::Tether* application = tabulo::web::WebApplication()) application->SetHost(&WebHostServices());
}

template <typename Proc>
Proc Service(int offset) {
  return reinterpret_cast<Proc>(gBlock->services[PlugInServiceSlot(offset)]);
}

void CallExternalFunction() {
  tabulo::web::Tether* application = tabulo::web::WebApplication();
  char** parameter = reinterpret_cast<char**>(gBlock->parameter2);
  char** result = reinterpret_cast<char**>(gBlock->result);
  if (!application || !result) return;
  const int32_t length = parameter ? Service<GetHandleSizeProc>(40)(parameter) : 0;
  const std::string text = length > 0 ? std::string(*parameter, size_t(length)) : std::string();
  const std::string answer = application->CallExternalFunction(int(gBlock->parameter1), text);
  // An empty answer leaves the host's empty handle as it is.
  if (answer.empty() || !Service<SetHandleSizeProc>(36)(result, int32_t(answer.size()))) return;
  answer.copy(*result, answer.size());
}

// Whether the host has a database of that name open: the name goes to the
// host length-prefixed.
bool IsDatabaseOpen(const std::string& name) {
  if (!gBlock || name.empty() || name.size() > 255) return false;
  const std::string counted = std::string(1, char(name.size())) + name;
  return Service<FindOpenDocumentByNameProc>(kFindOpenDocumentByName)(
             reinterpret_cast<const uint8_t*>(counted.data())) != nullptr;
}

void Configure() {
  tabulo::web::Tether* application = tabulo::web::WebApplication();
  if (!application) return;
  application->isDatabaseOpen = IsDatabaseOpen;
  application->ShowConfigDialog();
}

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  gBlock = block;
  switch (block->selector) {
    case kPlugInInit:
      tabulo::web::InstallPluginHttpServer();
      InstallLayoutObjectsTag();
      block->result = tabulo::web::InitWebPlugin(int16_t(block->version), block->moduleHandle);
      GiveHostToApplication();
      break;
    case kPlugInIdle:
      GiveHostToApplication();
      tabulo::web::IdleWebPlugin(block->idleLevel);
      break;
    case kPlugInExternalFunction:
      CallExternalFunction();
      break;
    case kPlugInShutdown:
      tabulo::web::ShutDownWebPlugin();
      break;
    case kPlugInConfigure:
      Configure();
      break;
    default:
      break;
  }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
