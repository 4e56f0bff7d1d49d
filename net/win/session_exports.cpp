// Exported entry points every transport module answers alike: freeing a
// block it returned, and the session calls the shared session layer carries
// out whatever the wire below it.
#include "node_list.h"
#include "session_exports.h"
#include "session_layer.h"
#include "transport_exports.h"

using namespace tabulo::net;

extern "C" {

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
