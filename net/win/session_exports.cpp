// Exported entry points every transport module answers alike: its entry
// point, freeing a block it returned, and the session calls the shared
// session layer carries out whatever the wire below it.
// Windows' headers come first: they rename YieldProcessor, which the
// session layer's socket operations declare.
#include "winsock_module.h"

#include "node_list.h"
#include "session_layer.h"
#include "transport_exports.h"

using namespace tabulo::net;

namespace {
SessionLayer* ModuleSessions() { return TransportModule().sessions; }
}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) TransportModule().instance = instance;
  // Nothing is stopped on detach: the host calls NS_NetworkStop before it
  // unloads, and waiting for a module's threads here, under the loader's
  // lock, could never end.
  return TRUE;
}

void NS_FreeBlock(void* block) { FreeTransportBlock(block); }

void NS_CloseSession(uint32_t session) {
  if (ModuleSessions() != nullptr) ModuleSessions()->CloseSessionRecord(static_cast<uint16_t>(session));
}

void NS_CloseRemoteSession(uint32_t session) { NS_CloseSession(session); }

int16_t NS_SendAttn(uint32_t session, const uint8_t* bytes, int32_t length, NSIdleProc idle, intptr_t userData) {
  if (ModuleSessions() == nullptr) return kErrNoSession;
  return ModuleSessions()->SendAttention(static_cast<uint16_t>(session), bytes, static_cast<int16_t>(length), idle,
                                         userData);
}

void NS_AttnReceived(uint8_t* buffer, int32_t size, NSAttnProc proc, NSIdleProc idle, intptr_t userData) {
  if (ModuleSessions() != nullptr) {
    ModuleSessions()->DeliverAttentions(buffer, static_cast<int16_t>(size), proc, idle, userData);
  }
}

int16_t NS_CallRemoteSession(uint32_t session, uint8_t* buffer, uint16_t* length, NSIdleProc idle,
                             intptr_t userData) {
  if (ModuleSessions() == nullptr) return kErrNoSession;
  return ModuleSessions()->CallRemote(static_cast<uint16_t>(session), buffer, length, idle, userData);
}

void NS_OpenSessionReceived(NSOpenSessionProc proc) {
  if (ModuleSessions() != nullptr) ModuleSessions()->ReportOpenedSession(proc);
}

int16_t NS_CallSessionReceived(uint32_t session, NSCallProc proc) {
  if (ModuleSessions() == nullptr) return kErrNoSession;
  return ModuleSessions()->CallReceived(static_cast<uint16_t>(session), proc);
}

}  // extern "C"
