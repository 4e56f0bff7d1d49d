// WEBADJCT.QVX's only export: the host calls QVExternCallProc with its call
// block for start, idle time, external functions, shut-down and
// configuration. The module's own library entry does nothing more.
#include <windows.h>

#include <string>

#include "plugin_call_block.h"
#include "plugin_http_server.h"
#include "web_plugin.h"

namespace {

using SetHandleSizeProc = int(QV_SERVICE_CALL*)(char**, int32_t);
using GetHandleSizeProc = int32_t(QV_SERVICE_CALL*)(char**);

// The call block of the call in progress: every host service goes through it.
PlugInCallBlock* gBlock = nullptr;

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

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  gBlock = block;
  switch (block->selector) {
    case kPlugInInit:
      tabulo::web::InstallPluginHttpServer();
      block->result = tabulo::web::InitWebPlugin(int16_t(block->version), block->moduleHandle);
      break;
    case kPlugInIdle:
      tabulo::web::IdleWebPlugin(block->idleLevel);
      break;
    case kPlugInExternalFunction:
      CallExternalFunction();
      break;
    case kPlugInShutdown:
      tabulo::web::ShutDownWebPlugin();
      break;
    case kPlugInConfigure:
      // The configuration dialog comes with the address filter's settings.
      break;
    default:
      break;
  }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
