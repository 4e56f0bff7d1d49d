// QVRDAJ.QVX's only export: the host calls QVExternCallProc with its call
// block at start, at idle time and at shut-down. The listener and the
// requests are RemoteDataAccess's; this file gives it the host's services
// over the block of the call in progress and the module's alerts.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "call_block_web_host.h"
#include "plugin_call_block.h"
#include "remote_data_access.h"

namespace {

using tabulo::web::RemoteDataAccess;

constexpr int kNetworkErrorTitle = 23003;
constexpr int kNetworkErrorText = 23004;
constexpr int kPortConflictTitle = 23005;
constexpr int kPortConflictText = 23006;

PlugInCallBlock* gBlock = nullptr;
HINSTANCE gModule = nullptr;
std::unique_ptr<RemoteDataAccess> gRemote;
// The host's thread gets one wake-up message until it has served: a burst
// of requests costs one idle pass, and no request waits for the next tick.
DWORD gHostThread = 0;
UINT gWakeUpMessage = 0;
std::atomic<bool> gWakeUpPosted{false};

tabulo::web::CallBlockWebHost& HostServices() {
  static tabulo::web::CallBlockWebHost host(nullptr);
  host.SetBlock(gBlock);
  return host;
}

std::string ModuleString(int number) {
  char text[512];
  const int length = ::LoadStringA(gModule, UINT(number), text, sizeof text);
  return std::string(text, length > 0 ? size_t(length) : 0);
}

// Kind 0: a network error with its code; kind 1: a port conflict with the port.
void ShowAlert(int kind, long number) {
  const std::string title = ModuleString(kind == 0 ? kNetworkErrorTitle : kPortConflictTitle);
  const std::string format = ModuleString(kind == 0 ? kNetworkErrorText : kPortConflictText);
  char text[768];
  ::wsprintfA(text, format.c_str(), number);
  ::MessageBoxA(nullptr, text, title.c_str(), MB_OK | MB_TASKMODAL);
}

intptr_t Init(PlugInCallBlock* block) {
  if (block->version < 13 || block->version > 255) return tabulo::web::kDataAccessRefused;
  gModule = static_cast<HINSTANCE>(block->moduleHandle);
  gRemote = std::make_unique<RemoteDataAccess>(HostServices(), ShowAlert);
  gHostThread = ::GetCurrentThreadId();
  gWakeUpMessage = ::RegisterWindowMessageA(kPlugInWakeUpMessageName);
  gRemote->SetWakeUp([] {
    if (gWakeUpMessage != 0 && !gWakeUpPosted.exchange(true)) ::PostThreadMessageA(gHostThread, gWakeUpMessage, 0, 0);
  });
  const intptr_t answer = gRemote->Start(tabulo::web::kRemoteDataAccessPort);
  if (answer != tabulo::web::kDataAccessReady) gRemote.reset();
  return answer;
}

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  gBlock = block;
  switch (block->selector) {
    case kPlugInInit:
      block->result = Init(block);
      break;
    case kPlugInIdle:
      HostServices();
      if (block->idleLevel == 0) gWakeUpPosted = false;
      if (gRemote) gRemote->Idle(block->idleLevel);
      break;
    case kPlugInShutdown:
      gRemote.reset();
      break;
    default:
      break;
  }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
