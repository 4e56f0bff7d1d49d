// QVLDAJ.QVX's only export: the host calls QVExternCallProc with its call
// block at start and at shut-down; the DDE server serves in between, on the
// host's thread, over the host's services of the block given at start.
#include <windows.h>

#include <memory>

#include "call_block_web_host.h"
#include "local_data_access.h"
#include "plugin_call_block.h"
#include "remote_data_access.h"

namespace {

// The host's services: the DDE callbacks come between the host's calls,
// so they use the block the host gave at start.
tabulo::web::CallBlockWebHost gHost(nullptr);
std::unique_ptr<tabulo::web::LocalDataAccess> gLocal;

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  switch (block->selector) {
    case kPlugInInit:
      if (block->version < 13 || block->version > 255) {
        block->result = tabulo::web::kDataAccessRefused;
        break;
      }
      gHost.SetBlock(block);
      gLocal = std::make_unique<tabulo::web::LocalDataAccess>(gHost);
      // Without the service the plug-in stays on; no driver finds it.
      (void)gLocal->Start();
      block->result = tabulo::web::kDataAccessReady;
      break;
    case kPlugInShutdown:
      gLocal.reset();
      break;
    default:
      break;
  }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
